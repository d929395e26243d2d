#pragma once

// Reading JSON from a registry without trusting it: bounded nesting, and
// bytes that are not UTF-8 repaired rather than refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace service {

// Deepest nesting of arrays and objects accepted. RDAP records nest a few
// levels; anything far deeper is hostile or broken.
inline constexpr int kMaxJsonDepth = 64;

// True when `bytes` nest arrays and objects (outside strings) deeper than
// `limit`. One pass, no recursion, no allocation.
bool NestsDeeperThan(std::string_view bytes, int limit);

// `bytes` with every byte that does not belong to a well-formed UTF-8
// sequence (stray continuation bytes, overlong forms, surrogates, values
// beyond U+10FFFF, cut sequences) replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// The document of `bytes`, or nothing when they nest deeper than
// kMaxJsonDepth or are not JSON. Bytes that are not UTF-8 are repaired
// first: a registry that writes a name in another encoding still answers.
std::optional<nlohmann::json> ReadJson(std::string_view bytes);

}  // namespace service
