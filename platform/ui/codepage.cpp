/*
 * Converts between the code page's bytes and Unicode. Bytes below 0x80 and from 0xA0 on keep their
 * value as a code point, and the 32 bytes in between go through a table, which the reverse
 * direction searches linearly. The byte-string pair maps one byte to one character.
 * AppendTextBytes writes UTF-8, with optional per-character marks that send single bytes back
 * unchanged.
 */
#include "platform/ui/codepage.h"

#include <array>

namespace platform {

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t CodePageToUnicode(unsigned char byte) {
    // The table is indexed from 0x80, so byte 0x85 reads entry 5.
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80u];
    return byte;
}

char UnicodeToCodePage(char16_t ch) {
    // A character in 0x80-0x9F is never passed straight through; it gets a byte only if the loop
    // below finds it in the table.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == ch) return static_cast<char>(0x80 + i);
    }
    return '?';
}

QString BytesToQString(std::string_view bytes) {
    // Latin-1 gives every byte but 0x80-0x9F its character, and Qt converts
    // it fast; those 32 are then put right.
    QString out = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QChar* dst = nullptr;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0) {
            // The writable pointer is fetched only when a byte needs correcting, so a text without
            // such bytes is returned without being written to. Index i matches because Latin-1
            // gives one character per byte.
            if (dst == nullptr) dst = out.data();
            dst[i] = QChar(kHigh[b - 0x80u]);
        }
    }
    return out;
}

std::string QStringToBytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one character, so one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.push_back(UnicodeToCodePage(text[i].unicode()));
    }
    return out;
}

void AppendTextBytes(QStringView text, std::string& out, const std::vector<bool>* lone,
                     std::size_t first) {
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        // The marks are indexed by position in the whole document, hence the offset `first`.
        if (lone != nullptr && (*lone)[first + static_cast<std::size_t>(i)]) {
            out.push_back(UnicodeToCodePage(unit));
            continue;
        }
        char32_t ch = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ch = QChar::surrogateToUcs4(unit, units[++i]);
        } else if (QChar::isSurrogate(unit)) {
            ch = 0xFFFD;
        }
        // For example, U+00E9 gives 0xC0 | 3 = 0xC3 here and 0x80 | 0x29 = 0xA9 below.
        if (ch < 0x800) {
            out.push_back(static_cast<char>(0xC0 | ch >> 6));
        } else if (ch < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | ch >> 12));
            out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | ch >> 18));
            out.push_back(static_cast<char>(0x80 | (ch >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
        }
        // The last continuation byte is common to the two-, three- and four-byte forms.
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace platform
