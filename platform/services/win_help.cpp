/*
 * Answers classic help requests through the desktop: WinHelp goes to Env::ShowHelp, whose default
 * is ShowHelpOnDesktop. An existing regular help file opens through ShellExecute with the same
 * Env; otherwise the page registered for a HELP_CONTEXT topic is sought in the help folders.
 */
#include "platform/services/win_help.h"

#include <sys/stat.h>

#include "platform/services/help_pages.h"
#include "platform/services/shell.h"

namespace platform {

bool WinHelp(const std::string& helpFile, unsigned command, unsigned long data, Env& env) {
    return env.ShowHelp(helpFile, command, data);
}

bool Env::ShowHelp(const std::string& helpFile, unsigned command, unsigned long data) {
    return ShowHelpOnDesktop(helpFile, command, data, *this);
}

bool ShowHelpOnDesktop(const std::string& helpFile, unsigned command, unsigned long data,
                       Env& env) {
    struct stat st {};
    if (stat(helpFile.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The desktop's viewer cannot be told a topic; it opens the file itself.
        return ShellExecute("open", helpFile, "", "", SW_SHOWNORMAL, env);
    }
    // Without the file, only a context number maps to a page; any other command starts nothing.
    if (command != HELP_CONTEXT) return false;
    const std::optional<std::string> topic = HelpTopicPage(data);
    if (!topic) return false;
    const std::optional<std::string> page = FindHelpPage(env.HelpFolders(), *topic);
    return page && ShellExecute("open", *page, "", "", SW_SHOWNORMAL, env);
}

}  // namespace platform
