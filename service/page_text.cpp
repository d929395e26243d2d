/*
 * Turns outside text into page data in three steps: it cuts the text to kMaxFieldBytes at a UTF-8
 * character start, turns control bytes into spaces, then writes HTML entities for markup
 * characters and for the colon of each reader marker.
 */
#include "service/page_text.h"

#include <array>

namespace service {

std::string EscapeText(std::string_view text) {
    bool cut = false;
    if (text.size() > kMaxFieldBytes) {
        std::size_t end = kMaxFieldBytes;
        // Back to the start of a character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        plain += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    // "..." is added after the cut, so the result can be three bytes past kMaxFieldBytes before
    // escaping grows it further.
    if (cut) plain += "...";

    // Markers the reader looks for by their colon; the colon is the byte
    // that is written differently.
    static constexpr std::array<std::string_view, 3> kMarkers{
        "mailto:", "Name Servers:", "Information Source:"};
    std::string out;
    // Reserves an eighth extra for entities, which are longer than the bytes they replace.
    out.reserve(plain.size() + plain.size() / 8);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            default:
                break;
        }
        // Matching runs on the unescaped text, so "mailto:x" becomes "mailto&#58;x"; the stem must
        // match byte for byte, case included.
        if (c == ':') {
            bool marker = false;
            for (const std::string_view m : kMarkers) {
                // The stem is the marker without its colon; the i >= stem test keeps the look-back
                // inside the string.
                const std::size_t stem = m.size() - 1;
                if (i >= stem &&
                    std::string_view(plain).substr(i - stem, stem) == m.substr(0, stem)) {
                    marker = true;
                }
            }
            if (marker) {
                out += "&#58;";
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace service
