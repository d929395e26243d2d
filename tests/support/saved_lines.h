#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "lookup/fetch_results.h"

namespace testsupport {

// What the download's copying step (SavePageLines) saves of a page `body`
// that arrives whole, kept in memory instead of the results file.
inline std::string SavedLines(std::string_view body) {
    std::size_t at = 0;
    std::string saved;
    SavePageLines(
        [&](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, body.size() - at);
            body.copy(buffer, n, at);
            at += n;
            return n;
        },
        [&](std::string_view lines) { saved += lines; });
    return saved;
}

}  // namespace testsupport
