#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into arguments as a POSIX shell splits words, without
// expanding anything: blanks (space, tab, line feed) separate arguments; text
// in single quotes is taken as it is; in double quotes a backslash escapes
// only $ ` " \ and a line feed; elsewhere a backslash escapes any character;
// a backslash before a line feed removes both. Quotes make an argument even
// when it is empty (''). Returns nothing for an unterminated quote or a
// trailing backslash.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line);

}  // namespace platform
