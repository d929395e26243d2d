/*
 * Stores the main window pointer for MainWindow to return; it is null until SetMainWindow runs.
 */
#include "platform/ui/main_window.h"

namespace platform {

namespace {
QWidget* g_mainWindow = nullptr;
}

void SetMainWindow(QWidget* window) {
    g_mainWindow = window;
}

QWidget* MainWindow() {
    return g_mainWindow;
}

}  // namespace platform
