#pragma once

class QWidget;

namespace platform {

// The application's main window: the owner of dialogs and message boxes that
// are given no parent.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace platform
