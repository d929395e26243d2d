#include "platform/services/shell.h"

#include <sys/stat.h>

#include "platform/services/command_line.h"
#include "platform/services/spawn.h"

namespace platform {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A scheme (a letter, then letters, digits, "+", "-" or ".") followed by "://".
bool IsUrl(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text[0])) return false;
    size_t i = 1;
    while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    return text.substr(i, 3) == "://";
}

// A relative name that starts with "-" would read as an option to xdg-open.
std::string AsOperand(const std::string& name) {
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

}  // namespace

bool ShellExecute(const std::string& operation, const std::string& file,
                  const std::string& parameters, const std::string& directory, int showCommand,
                  Env& env) {
    return env.Launch({operation, file, parameters, directory, showCommand});
}

bool Env::Launch(const ShellRequest& request) {
    const std::string& operation = request.operation;
    const std::string& file = request.file;
    const std::string& parameters = request.parameters;
    const std::string& directory = request.directory;

    if (!operation.empty() && operation != "open") return false;
    if (file.empty()) return false;

    std::string document = file;
    if (!IsUrl(file)) {
        if (std::optional<std::string> program = FindProgram(file)) {
            std::optional<std::vector<std::string>> args = SplitCommandLine(parameters);
            if (!args) return false;
            args->insert(args->begin(), file);
            return SpawnDetached(*program, *args, directory);
        }
        if (EqualsIgnoringCase(file, "hh.exe")) {
            // Without the help viewer, the help file itself goes to the
            // desktop, which opens it at its default page.
            std::optional<std::vector<std::string>> args = SplitCommandLine(parameters);
            if (!args || args->empty()) return false;
            document = args->front().substr(0, args->front().find("::"));
            if (document.empty()) return false;
            std::string where = document;
            if (where[0] != '/' && !directory.empty()) where = directory + "/" + where;
            struct stat st;
            if (stat(where.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        }
    }
    const std::optional<std::string> opener = FindProgram("xdg-open");
    if (!opener) return false;
    return SpawnDetached(*opener, {"xdg-open", AsOperand(document)}, directory);
}

}  // namespace platform
