/*
 * Finds one key in a URL query string and decodes its value, with "+" as a space and "%XX" as a
 * byte.
 */
#include "service/query.h"

namespace service {

namespace {

// Returns -1 for any non-hex character, which the caller uses to leave a "%" sequence undecoded.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query value with "%XX" and "+" decoded.
std::string Decode(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // "a+b%2Ec" decodes to "a b.c"; a "%" without two hex digits after it, as in "%4g" or a
        // trailing "%4", is kept literally.
        if (value[i] == '+') {
            out += ' ';
        } else if (value[i] == '%' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 &&
                   HexValue(value[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // The key is compared raw, before decoding, and the first matching pair wins; empty pairs
        // from "&&" simply match nothing.
        if (pair.substr(0, eq) == key) {
            // A pair without "=" is compared whole against the key and yields an empty value.
            return Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace service
