#pragma once

// Test names for the rows of a case table. GoogleTest takes letters, digits
// and underscores only, and the tables name their rows in plain words.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

// "end marker in mid-line" becomes "end_marker_in_mid_line": every run of
// other characters is one underscore, and there is none at either end.
inline std::string CaseName(std::string_view words) {
    std::string name;
    bool gap = false;
    for (const char c : words) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        name += c;
        gap = false;
    }
    // GoogleTest refuses an empty name; two rows of the same name it reports
    // as an error of the suite.
    return name.empty() ? "_" : name;
}

// The name generator for a table whose rows have a `name`:
// INSTANTIATE_TEST_SUITE_P(Table, Suite, ::testing::ValuesIn(kCases), RowName()).
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace testsupport
