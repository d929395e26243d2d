#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service {

// The value of the first `key` in the query string `query` (the part after
// "?", pairs joined by "&"), with "%XX" and "+" decoded; a key without "="
// has an empty value. Nothing when `query` has no such key.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

}  // namespace service
