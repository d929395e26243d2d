#include "platform/services/win_help.h"

#include <sys/stat.h>

#include "platform/services/shell.h"

namespace platform {

bool WinHelp(const std::string& helpFile, unsigned command, unsigned long data, Env& env) {
    return env.ShowHelp(helpFile, command, data);
}

bool Env::ShowHelp(const std::string& helpFile, unsigned, unsigned long) {
    struct stat st {};
    if (stat(helpFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The desktop's viewer cannot be told a topic; it opens the file itself.
    return ShellExecute("open", helpFile, "", "", SW_SHOWNORMAL, *this);
}

}  // namespace platform
