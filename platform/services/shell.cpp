#include "platform/services/shell.h"

#include <sys/stat.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/services/command_line.h"
#include "platform/services/errors.h"
#include "platform/services/file.h"
#include "platform/services/help_pages.h"
#include "platform/services/mail_draft.h"
#include "platform/services/spawn.h"
#include "text/ascii.h"

namespace platform {

namespace {

// A scheme (a letter, then letters, digits, "+", "-" or ".") followed by "://".
bool IsUrl(std::string_view text) {
    if (text.empty() || !text::ascii::IsLetter(text[0])) return false;
    size_t i = 1;
    while (i < text.size() && (text::ascii::IsLetterOrDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    return text.substr(i, 3) == "://";
}

// A relative name that starts with "-" would read as an option to xdg-open.
std::string AsOperand(const std::string& name) {
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

// `name` as seen from `directory` (empty: the current directory).
std::string InFolder(const std::string& name, const std::string& directory) {
    if (name[0] == '/' || directory.empty()) return name;
    return directory + "/" + name;
}

// Whether anything goes by `path`; a symbolic link counts, wherever it leads.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenWithDesktop(const std::string& document, const std::string& directory) {
    const std::optional<std::string> opener = FindProgram("xdg-open");
    if (!opener) return false;
    return SpawnDetached(*opener, {"xdg-open", AsOperand(document)}, directory);
}

// The installed help's page for a compiled-help target, in the browser.
bool OpenInstalledHelp(const std::string& target, const std::string& directory, Env& env) {
    const std::optional<std::string> page =
        FindHelpPage(env.HelpFolders(), HelpPageOfTarget(target));
    return page && OpenWithDesktop(*page, directory);
}

// The compose arguments for the message file `path`, or nothing when it
// cannot be read or composed from (see ParseMailDraft, ComposeArguments).
std::optional<std::vector<std::string>> ComposeArgumentsForFile(const std::string& path, Env& env) {
    try {
        File file(env);
        if (!file.Open(path, File::Mode::kRead)) return std::nullopt;
        // A file that long cannot fit the limit: it is not read.
        const std::uint64_t length = file.GetLength();
        if (length > 2 * kComposeArgumentLimit) return std::nullopt;
        std::string text = file.AllocateBuffer(length);
        text.resize(file.Read(text.data(), text.size()));
        file.Close();
        const std::optional<MailDraft> draft = ParseMailDraft(text);
        if (!draft) return std::nullopt;
        return ComposeArguments(*draft);
    } catch (const FileError&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// A message file: a new message composed from it in the user's mail program,
// or, when that cannot be, the file itself opened by the desktop.
bool OpenMessage(const std::string& document, const std::string& directory, Env& env) {
    const std::optional<std::string> composer = FindProgram("xdg-email");
    std::optional<std::vector<std::string>> args;
    if (composer) args = ComposeArgumentsForFile(InFolder(document, directory), env);
    if (!args) return OpenWithDesktop(document, directory);
    return SpawnDetachedWithFallback(*composer, *args, FindProgram("xdg-open"),
                                     {"xdg-open", AsOperand(document)}, directory);
}

}  // namespace

bool ShellExecute(const std::string& operation, const std::string& file,
                  const std::string& parameters, const std::string& directory, int showCommand,
                  Env& env) {
    return env.Launch({operation, file, parameters, directory, showCommand});
}

bool Env::Launch(const ShellRequest& request) {
    return LaunchOnDesktop(request, *this);
}

bool LaunchOnDesktop(const ShellRequest& request, Env& env) {
    const std::string& operation = request.operation;
    const std::string& file = request.file;
    const std::string& parameters = request.parameters;
    const std::string& directory = request.directory;

    if (!operation.empty() && operation != "open") return false;
    if (file.empty()) return false;
    if (IsUrl(file)) return OpenWithDesktop(file, directory);

    // A name in the folder is a document there, whatever PATH holds.
    const bool inFolder = Exists(InFolder(file, directory));
    if (!inFolder && text::ascii::EqualNoCase(file, "hh.exe")) {
        std::optional<std::vector<std::string>> args = SplitCommandLine(parameters);
        if (!args || args->empty()) return false;
        const std::string& target = args->front();
        const std::string helpFile = target.substr(0, target.find("::"));
        if (helpFile.empty()) return false;
        if (IsRegularFile(InFolder(helpFile, directory))) {
            // The help file that is there goes to the viewer, or without one
            // to the desktop, which opens it at its default page.
            if (std::optional<std::string> viewer = FindProgram(file)) {
                args->insert(args->begin(), file);
                return SpawnDetached(*viewer, *args, directory);
            }
            return OpenWithDesktop(helpFile, directory);
        }
        if (!IsCompiledHelpName(helpFile)) return false;
        return OpenInstalledHelp(target, directory, env);
    }
    if (!inFolder) {
        if (std::optional<std::string> program = FindProgram(file)) {
            std::optional<std::vector<std::string>> args = SplitCommandLine(parameters);
            if (!args) return false;
            args->insert(args->begin(), file);
            return SpawnDetached(*program, *args, directory);
        }
        const std::string helpFile = file.substr(0, file.find("::"));
        if (IsCompiledHelpName(helpFile) && !Exists(InFolder(helpFile, directory))) {
            return OpenInstalledHelp(file, directory, env);
        }
    }
    if (text::ascii::EndsWithNoCase(file, ".eml") && IsRegularFile(InFolder(file, directory))) {
        return OpenMessage(file, directory, env);
    }
    return OpenWithDesktop(file, directory);
}

}  // namespace platform
