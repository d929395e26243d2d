#pragma once

// The one rule for well-formed UTF-8, shared by the edit boxes (which show
// such sequences as characters) and the lookup service (which repairs
// registry text before parsing it). Header only and free of any library, so
// that every layer may use it.

#include <cstddef>
#include <string_view>

namespace text {

// Length of the well-formed UTF-8 sequence of 2 to 4 bytes that starts
// `bytes` (shortest form, no surrogate, at most U+10FFFF), or 0.
inline std::size_t Utf8SequenceLength(std::string_view bytes) {
    const std::size_t size = bytes.size();
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto tail = [&](std::size_t i) { return i < size && (at(i) & 0xC0) == 0x80; };
    const unsigned char lead = size > 0 ? at(0) : 0;
    if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if (lead == 0xE0 && at(1) < 0xA0) return 0;   // over-long
        if (lead == 0xED && at(1) >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if (lead == 0xF0 && at(1) < 0x90) return 0;   // over-long
        if (lead == 0xF4 && at(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace text
