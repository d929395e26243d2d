#pragma once

// The results page reader's file side: the results file read back into the
// contact domain and the results text.

#include <string>

#include "platform/services/env.h"

struct ParsedResults {
    std::string contact;  // "@" and the domain, or empty (see ExtractContactDomain)
    std::string results;  // the owner record as text (see ExtractResultsText)
};

// Reads the results file in the current directory whole through `env` (a
// symbolic link under its name is not followed), closes it and deletes it,
// and only then reads its page text (up to its first zero byte). When the
// file cannot be opened both texts are empty and nothing is raised. Raises
// FileError when taking the length, reading, closing or deleting fails (the
// file then stays), and std::bad_alloc when the page does not fit in memory.
ParsedResults ReadResultsFile(platform::Env& env);
