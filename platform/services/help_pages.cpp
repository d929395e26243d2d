/*
 * Works out where the program's HTML help pages live, maps a compiled-help target to a page name,
 * and keeps the program's table from help contexts to pages. HelpFoldersFor derives candidate
 * folders from the program file's path. FindHelpPage first rejects page names that could climb out
 * of a folder, then probes the folders in order for a regular file. The context table is one
 * process-wide static, filled by RegisterHelpTopics and read by HelpTopicPage, with no locking.
 */
#include "platform/services/help_pages.h"

#include <sys/stat.h>

#include "platform/services/app_name.h"
#include "platform/services/env.h"
#include "text/ascii.h"

namespace platform {

namespace {

// The folder part of `path` without its trailing slash: "/usr/bin/x" gives
// "/usr/bin", "/x" gives "" (the root), and a bare name gives ".".
std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return path.substr(0, slash);
}

// Splits `page` at each '/' and rejects any empty, "." or ".." part, so "a//b", "a/" and "../x"
// all fail. The loop runs while start <= size, so a trailing slash yields a final empty part: for
// "a/", the part "a" ends at 1, start becomes 2, and the empty part from 2 fails.
bool IsPlainRelativePath(std::string_view page) {
    if (page.empty() || page.front() == '/') return false;
    size_t start = 0;
    while (start <= page.size()) {
        size_t end = page.find('/', start);
        if (end == std::string_view::npos) end = page.size();
        const std::string_view part = page.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// A function-local static, so the map is built on first use and shared by every caller in the
// process.
std::map<unsigned long, std::string>& Topics() {
    static std::map<unsigned long, std::string> topics;
    return topics;
}

}  // namespace

std::vector<std::string> HelpFoldersFor(std::string_view modulePath, std::string_view appName) {
    const std::string_view folder = FolderOf(modulePath);
    const std::string name = text::ascii::Lower(appName);
    // For "/usr/bin/app" the folder is "/usr/bin", giving "/usr/bin/help" first and, with prefix
    // "/usr", "/usr/share/app/help" second. For a bare "app" they are "./help" and
    // "../share/app/help". For "/app" they are "/help" and "/share/app/help".
    std::vector<std::string> folders = {std::string(folder) + "/help"};
    // The prefix is the program folder's parent; the root's parent is itself.
    const std::string_view prefix = folder.empty() || folder == "." ? folder : FolderOf(folder);
    if (!name.empty()) {
        // An empty application name adds no second folder; a name such as "Brindle" is looked for
        // as "brindle".
        folders.push_back(std::string(prefix == "." ? ".." : prefix) + "/share/" + name + "/help");
    }
    return folders;
}

std::optional<std::string> FindHelpPage(const std::vector<std::string>& folders,
                                        std::string_view page) {
    if (!IsPlainRelativePath(page)) return std::nullopt;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string path = folder;
        // Empty folder entries are skipped, and a folder that already ends in '/' gets no second
        // slash.
        if (path.back() != '/') path += '/';
        path += page;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file is accepted.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return std::nullopt;
}

std::string HelpPageOfTarget(std::string_view target) {
    const size_t colons = target.find("::");
    std::string_view page = colons == std::string_view::npos ? "" : target.substr(colons + 2);
    // find returns npos when there is no '>', and substr then keeps the whole rest.
    // "Brindle.chm::/step1.htm>main" becomes "/step1.htm" here and "step1.htm" once the slashes
    // are stripped.
    page = page.substr(0, page.find('>'));
    while (!page.empty() && page.front() == '/') page.remove_prefix(1);
    return page.empty() ? "index.htm" : std::string(page);
}

bool IsCompiledHelpName(std::string_view name) {
    return text::ascii::EndsWithNoCase(name, ".chm");
}

std::vector<std::string> Env::HelpFolders() const {
    return HelpFoldersFor(ModulePath(), AppName());
}

void RegisterHelpTopics(const std::map<unsigned long, std::string>& pages) {
    for (const auto& [context, page] : pages) Topics()[context] = page;
}

std::optional<std::string> HelpTopicPage(unsigned long context) {
    const auto it = Topics().find(context);
    if (it == Topics().end()) return std::nullopt;
    // Returns a copy of the page, so later registrations do not change a result already handed
    // out.
    return it->second;
}

}  // namespace platform
