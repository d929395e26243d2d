#include "service/json_read.h"

#include "text/utf8.h"

namespace service {

bool NestsDeeperThan(std::string_view bytes, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped byte cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

namespace {

// The length of the character at `i`: 1 for ASCII, that of a well-formed
// UTF-8 sequence, or 0 when the byte there starts none.
std::size_t SequenceAt(std::string_view bytes, std::size_t i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) return 1;
    return text::Utf8SequenceLength(bytes.substr(i));
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceAt(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceAt(bytes, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::optional<nlohmann::json> ReadJson(std::string_view bytes) {
    if (NestsDeeperThan(bytes, kMaxJsonDepth)) return std::nullopt;
    // Most answers are UTF-8 already and are parsed where they lie.
    std::string repaired;
    if (!IsValidUtf8(bytes)) {
        repaired = ValidUtf8(bytes);
        bytes = repaired;
    }
    nlohmann::json document =
        nlohmann::json::parse(bytes, /*cb=*/nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

}  // namespace service
