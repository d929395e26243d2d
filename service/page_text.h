#pragma once

// Text from a registry or a request made safe to stand in an owner page.

#include <cstddef>
#include <string>
#include <string_view>

namespace service {

// Longest run of outside text one page field shows; longer text is cut at a
// character boundary and ends in "...".
inline constexpr std::size_t kMaxFieldBytes = 2000;

// `text` as page data, never markup: control bytes (CR and LF among them)
// become spaces; "&", "<", ">" and '"' become entities; and the colon of
// "mailto:", "Name Servers:" and "Information Source:" becomes "&#58;", so
// that the program's reader (a plain byte search) finds none of its markers
// in it. `text` must be valid UTF-8 (the JSON reader sees to that); it is
// cut to kMaxFieldBytes first.
std::string EscapeText(std::string_view text);

}  // namespace service
