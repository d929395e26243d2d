#pragma once

// The program's help as HTML pages in a folder of their own, installed with
// the program. They stand in for the compiled help file and the classic help
// file when neither is at hand: the desktop's browser shows them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the help folder of the program file `modulePath` called `appName`
// may be, in the order to look: "help" beside the program (a build tree),
// then "<prefix>/share/<appName in lower case>/help" for a program installed
// in "<prefix>/<folder>". Both are independent of the current directory,
// which "Open" changes.
std::vector<std::string> HelpFoldersFor(std::string_view modulePath, std::string_view appName);

// The full path of `page` in the first of `folders` that holds it as a
// regular file. Nothing when no folder does, or when `page` is not a plain
// relative path (empty, absolute, or with an empty, "." or ".." part): a
// page name never leads out of the help folder.
std::optional<std::string> FindHelpPage(const std::vector<std::string>& folders,
                                        std::string_view page);

// The page that a compiled-help target names: "Brindle.chm::/step1.htm" gives
// "step1.htm"; a target without a topic ("Brindle.chm", "Brindle.chm::/")
// gives the contents page, "index.htm". A window name (">main") after the
// topic is dropped.
std::string HelpPageOfTarget(std::string_view target);

// Whether `name` ends with ".chm" in any case: a compiled help file.
bool IsCompiledHelpName(std::string_view name);

// The program says which page answers each help context (what F1 asks for)
// once, before the first dialog opens; later entries for a context replace
// earlier ones.
void RegisterHelpTopics(const std::map<unsigned long, std::string>& pages);

// The page registered for help context `context`, if any.
std::optional<std::string> HelpTopicPage(unsigned long context);

}  // namespace platform
