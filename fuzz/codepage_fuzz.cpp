// Bytes of any value as the edit boxes show them and back, as a message text
// travels between the source member and its box; and any UTF-16 text, as
// the user may type or paste it, to bytes and back.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/qt_app.h"
#include "platform/ui/codepage.h"
#include "platform/ui/edit_box.h"
#include "tests/support/shown_text.h"

namespace {

platform::EditBox* g_box = nullptr;

void CheckBytes(std::string_view bytes) {
    // Untouched, the text gives back its bytes exactly.
    const testsupport::ShownText shown = testsupport::BytesToText(bytes);
    FUZZ_CHECK(static_cast<std::size_t>(shown.text.size()) <= bytes.size());
    FUZZ_CHECK(testsupport::TextToBytes(shown.text, shown.lone) == bytes);
    // Edited, it is written in UTF-8, which reads back as the same text.
    const std::string edited = testsupport::TextToBytes(shown.text);
    const testsupport::ShownText again = testsupport::BytesToText(edited);
    FUZZ_CHECK(again.text == shown.text);
    FUZZ_CHECK(again.lone.empty());

    g_box->SetBytes(bytes);
    FUZZ_CHECK(g_box->GetBytes() == bytes);
    FUZZ_CHECK(g_box->Shows(bytes));
}

// The same input read as UTF-16. Valid Unicode goes to UTF-8 and reads back
// as the same text; a lone surrogate, which is no character, reads back as
// U+FFFD. The three characters that end a paragraph in the box's document
// never stand in its text, so they are left out.
void CheckUnicode(const std::uint8_t* data, std::size_t size) {
    QString text;
    for (std::size_t k = 0; k + 1 < size; k += 2) {
        const auto unit = static_cast<char16_t>(data[k] | data[k + 1] << 8);
        if (unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1) continue;
        text.append(QChar(unit));
    }
    QString expected = text;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].isHighSurrogate() && i + 1 < expected.size() &&
            expected[i + 1].isLowSurrogate()) {
            ++i;
        } else if (expected[i].isSurrogate()) {
            expected[i] = QChar(0xFFFD);
        }
    }
    const std::string bytes = testsupport::TextToBytes(text);
    FUZZ_CHECK(bytes == expected.toStdString());
    const testsupport::ShownText shown = testsupport::BytesToText(bytes);
    FUZZ_CHECK(shown.text == expected);
    FUZZ_CHECK(shown.lone.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartOffscreenApplication();
    g_box = new platform::EditBox(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckUnicode(data, size);
    return 0;
}
