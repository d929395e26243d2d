/*
 * Keeps the current application object in a file-wide pointer. Each constructor saves the previous
 * one and takes its place, and the destructor puts it back. The help command is built from the
 * program file's path.
 */
#include "platform/ui/application.h"

#include "platform/services/app_name.h"
#include "platform/services/win_help.h"
#include "platform/ui/message_box.h"

namespace platform {

namespace {

Application* g_application = nullptr;

}  // namespace

Application::Application(Env& env) : env_(env), previous_(g_application) {
    g_application = this;
}

Application::~Application() {
    // An object destroyed while it is not the current one leaves the pointer as it is.
    if (g_application == this) g_application = previous_;
}

Application* Application::Instance() {
    return g_application;
}

void Application::OnHelp(unsigned long contextId) {
    if (!WinHelp(HelpFilePath(), HELP_CONTEXT, contextId, env_)) {
        MessageBox("Failed to launch help.");
    }
}

std::string Application::HelpFilePath() {
    std::string path = ModulePath();
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // The extension is cut only when the dot lies after the last slash and is not the name's first
    // character: "/usr/bin/mail.exe" gives "/usr/bin/mail.HLP", while "/x/.hidden" gives
    // "/x/.hidden.HLP".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        path.erase(dot);
    }
    return path + ".HLP";
}

}  // namespace platform
