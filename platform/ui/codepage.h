#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace platform {

// The single-byte code page in which the program's texts are held: Windows-1252,
// with its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the C1
// control characters of the same value, so that every byte has a character and
// back again.
char16_t CodePageToUnicode(unsigned char byte);

// The byte for a character, or '?' when the code page has none for it.
char UnicodeToCodePage(char16_t ch);

// One byte, one character, through the code page alone: for short texts of the
// program's own, such as list entries and menu items.
QString BytesToQString(std::string_view bytes);
std::string QStringToBytes(const QString& text);

// Texts the user reads and edits (the edit boxes) are mostly mail, which on
// this system is UTF-8 but may be in a single-byte code page, or a mixture.
// Such a text is shown character by character: a well-formed UTF-8 sequence
// as its character, any other byte as its code page character. Which
// characters stand for a byte of their own is kept beside the text, so that
// the same bytes can be given back.

struct ShownChar {
    char32_t ch;
    std::uint8_t length;  // bytes read
    bool lone;            // a byte >= 0x80 that is not part of a UTF-8 sequence
};

// The character shown for the bytes at the start of `bytes` (not empty).
// The three characters a text document takes for the end of a paragraph
// (U+2029, U+FDD0, U+FDD1) cannot be shown as characters; their bytes show
// one by one.
inline ShownChar ReadShownChar(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1, false};
    const std::size_t length = text::Utf8SequenceLength(bytes);
    if (length == 0) return {CodePageToUnicode(lead), 1, true};
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(bytes[i] & 0x3F); };
    char32_t ch = 0;
    if (length == 2) {
        ch = static_cast<char32_t>(lead & 0x1F) << 6 | at(1);
    } else if (length == 3) {
        ch = static_cast<char32_t>(lead & 0x0F) << 12 | at(1) << 6 | at(2);
        if (ch == 0x2029 || ch == 0xFDD0 || ch == 0xFDD1) return {CodePageToUnicode(lead), 1, true};
    } else {
        ch = static_cast<char32_t>(lead & 0x07) << 18 | at(1) << 12 | at(2) << 6 | at(3);
    }
    return {ch, static_cast<std::uint8_t>(length), false};
}

// Appends the UTF-8 form of `text`. A lone surrogate, which is no
// character, becomes U+FFFD. When `lone` is given, the characters it marks
// from index `first` on (text[i] at lone[first + i]) are written as their
// code page byte instead.
void AppendTextBytes(QStringView text, std::string& out, const std::vector<bool>* lone = nullptr,
                     std::size_t first = 0);

}  // namespace platform
