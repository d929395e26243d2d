#pragma once

// A whole byte text as an edit box shows it and back, one line, no breaks:
// the box's two conversions (ReadShownChar and AppendTextBytes) on their own,
// for the conversion tables and the fuzz target.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/codepage.h"

namespace testsupport {

// The text shown, with the marks of the characters that stand for a lone
// byte (empty when there are none).
struct ShownText {
    QString text;
    std::vector<bool> lone;
};

inline ShownText BytesToText(std::string_view bytes) {
    ShownText shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const platform::ShownChar c = platform::ReadShownChar(bytes.substr(i));
        if (c.lone) {
            shown.lone.resize(static_cast<std::size_t>(shown.text.size()) + 1);
            shown.lone.back() = true;
        }
        if (c.ch > 0xFFFF) {
            shown.text.append(QChar::highSurrogate(c.ch));
            shown.text.append(QChar::lowSurrogate(c.ch));
        } else {
            shown.text.append(QChar(static_cast<char16_t>(c.ch)));
        }
        i += c.length;
    }
    if (!shown.lone.empty()) shown.lone.resize(static_cast<std::size_t>(shown.text.size()));
    return shown;
}

// The bytes of a shown text: `lone` as BytesToText left it gives back the
// bytes exactly; without it, the text in UTF-8.
inline std::string TextToBytes(QStringView text, const std::vector<bool>& lone = {}) {
    std::string out;
    platform::AppendTextBytes(text, out, lone.empty() ? nullptr : &lone);
    return out;
}

}  // namespace testsupport
