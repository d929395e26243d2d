/*
 * Checks how raw bytes turn into text shown in an edit box and back. The code page maps each byte
 * to one UTF-16 unit and back. `BytesToText` shows well-formed UTF-8 as characters and any other
 * byte through the code page, and its `lone` record lets `TextToBytes` rebuild the exact input,
 * while text without it is written as UTF-8. `EditBox` tests check that `SetBytes` then `GetBytes`
 * return every byte, including each kind of line break. They also check that long lines are split
 * into blocks that join again and that setting the shown text again changes nothing.
 * `AppNameFromPath` is checked at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/services/app_name.h"
#include "platform/ui/codepage.h"
#include "platform/ui/edit_box.h"
#include "tests/support/case_names.h"
#include "tests/support/shown_text.h"

namespace {

// Builds bytes 1 to 255 in order, leaving out zero, then CR LF, bare LF, bare CR, runs of each,
// byte 0xA0 and a tab, and ends on a bare CR, so one string covers every byte and every line-break
// mix.
std::string EveryByteWithAllLineBreaks() {
    std::string text;
    for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
    text += "\r\nCRLF\nLF\rCR\r\n\r\n\n\n\r\r\xA0 no-break\tend\r";
    return text;
}

TEST(CodePage, EveryByteMapsToOneCharacterAndBack) {
    const std::string bytes = EveryByteWithAllLineBreaks();
    const QString text = platform::BytesToQString(bytes);
    // Each byte must become exactly one UTF-16 unit, even 0x80, whose U+20AC fits in one unit, so
    // the sizes match.
    EXPECT_EQ(text.size(), static_cast<qsizetype>(bytes.size()));
    EXPECT_EQ(platform::QStringToBytes(text), bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(text[static_cast<qsizetype>(i)].unicode(),
                  platform::CodePageToUnicode(static_cast<unsigned char>(bytes[i])))
            << "byte " << i;
    }
    // 0x80 and 0x9F map to characters, while 0x81, which has none in Windows-1252, keeps its own
    // value as a control character.
    EXPECT_EQ(platform::CodePageToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(platform::CodePageToUnicode(0x81), u'\u0081');
    EXPECT_EQ(platform::CodePageToUnicode(0x9F), u'\u0178');
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeOneQuestionMark) {
    // U+4E2D is one UTF-16 unit and U+1F600 is a surrogate pair, yet each becomes a single '?',
    // not one per unit.
    EXPECT_EQ(platform::QStringToBytes(QString::fromUtf8("a\u4E2Db\U0001F600c")), "a?b?c");
}

// How bytes show, and what an edited box writes for them: the text in UTF-8.
struct ShownCase {
    const char* name;
    std::string bytes;
    const char* shown;  // in UTF-8
};

class ShownBytes : public ::testing::TestWithParam<ShownCase> {};

// Passing `lone` must rebuild the original bytes; without it the shown text is written as UTF-8,
// so "J\xFCrgen" shown as "Jürgen" comes back as C3 BC for the ü.
TEST_P(ShownBytes, ShowAsUtf8OrByByteAndGoBackExactly) {
    const ShownCase& c = GetParam();
    const testsupport::ShownText shown = testsupport::BytesToText(c.bytes);
    EXPECT_EQ(shown.text, QString::fromUtf8(c.shown));
    EXPECT_EQ(testsupport::TextToBytes(shown.text, shown.lone), c.bytes) << "untouched";
    EXPECT_EQ(testsupport::TextToBytes(shown.text), c.shown) << "edited";
}

// Sequences accepted by `Utf8SequenceLength` show as one character each; overlong, surrogate, past
// U+10FFFF or cut-short sequences fall back to one code-page character per byte, e.g. E0 80 AF
// shows as à, € and ¯. The paragraph-ending sequences are well formed yet shown byte by byte,
// while U+2028 stays one character.
INSTANTIATE_TEST_SUITE_P(
    CodePage, ShownBytes,
    ::testing::Values(
        ShownCase{"Ascii", "Received: [192.0.2.1]\r\n", "Received: [192.0.2.1]\r\n"},
        ShownCase{"TwoBytes", "J\xC3\xBCrgen M\xC3\xBCller", "J\u00FCrgen M\u00FCller"},
        ShownCase{"ThreeBytes", "\xE2\x82\xAC \xE4\xB8\xAD", "\u20AC \u4E2D"},
        ShownCase{"FourBytes", "\xF0\x9F\x98\x80!", "\U0001F600!"},
        ShownCase{"EachLengthsFirstAndLast",
                  "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                  "\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        ShownCase{"Latin1", "J\xFCrgen M\xFCller", "J\u00FCrgen M\u00FCller"},
        ShownCase{"MixedEncodings", "\xC3\xBC\xFC\x80\xE2\x82\xAC", "\u00FC\u00FC\u20AC\u20AC"},
        ShownCase{"OverlongTwoBytes", "\xC0\xAF\xC1\xBF", "\u00C0\u00AF\u00C1\u00BF"},
        ShownCase{"OverlongThreeBytes", "\xE0\x80\xAF", "\u00E0\u20AC\u00AF"},
        ShownCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", "\u00F0\u008F\u00BF\u00BF"},
        ShownCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF", "\u00ED\u00A0\u20AC\u00ED\u00BF\u00BF"},
        ShownCase{"PastU10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80",
                  "\u00F4\u0090\u20AC\u20AC\u00F5\u20AC\u20AC\u20AC"},
        ShownCase{"TruncatedAtTheEnd", "a\xF0\x9F\x98", "a\u00F0\u0178\u02DC"},
        ShownCase{"TruncatedBeforeALineBreak", "\xC3\r\n\xE2\x82\n\xF0\x9F\r",
                  "\u00C3\r\n\u00E2\u201A\n\u00F0\u0178\r"},
        ShownCase{"LoneContinuationBytes", "\x80x\xBF\xC3\xBC\xBC", "\u20ACx\u00BF\u00FC\u00BC"},
        ShownCase{"UndefinedInWindows1252", "\x81\x8D\x8F\x90\x9D",
                  "\u0081\u008D\u008F\u0090\u009D"},
        // The text document would end a paragraph at these.
        ShownCase{"ParagraphEnds", "\xE2\x80\xA9\xEF\xB7\x90\xEF\xB7\x91",
                  "\u00E2\u20AC\u00A9\u00EF\u00B7\u0090\u00EF\u00B7\u2018"},
        ShownCase{"LineSeparator", "a\xE2\x80\xA8z", "a\u2028z"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// A byte alone is either ASCII or an incomplete sequence, so it must always fall back to its
// code-page character and return unchanged through `lone`.
TEST(CodePage, EveryByteAloneShowsAsItsCodePageCharacter) {
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const testsupport::ShownText shown = testsupport::BytesToText(byte);
        ASSERT_EQ(shown.text.size(), 1) << b;
        EXPECT_EQ(shown.text[0].unicode(),
                  platform::CodePageToUnicode(static_cast<unsigned char>(b)))
            << b;
        EXPECT_EQ(testsupport::TextToBytes(shown.text, shown.lone), byte) << b;
    }
}

// Text the user wrote has no lone bytes, so its UTF-8 form round-trips and `lone` stays empty.
TEST(CodePage, TextTheUserWroteIsUtf8) {
    const QString text = QStringLiteral("\u0416\u0443\u043A \u4E2D\u6587 \U0001F600 \u00E9\u20AC");
    const std::string bytes = testsupport::TextToBytes(text);
    EXPECT_EQ(bytes, text.toStdString());
    EXPECT_EQ(testsupport::BytesToText(bytes).text, text);
    EXPECT_TRUE(testsupport::BytesToText(bytes).lone.empty());
    // A lone surrogate is no character; it cannot be written as one.
    EXPECT_EQ(testsupport::TextToBytes(QStringView(u"a\xD800z")), "a\xEF\xBF\xBDz");
}

// A box of its own in an application of its own, for each case.
class EditBoxTest : public ::testing::Test {
protected:
    // `QApplication` keeps a reference to `argc` and `argv`, so they are members declared before
    // it and live as long as it; the box is declared after the application because Qt widgets need
    // one to exist.
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    platform::EditBox box{false};
};

// Joins the fixture with a parameter row, so each row gets a fresh application and box.
template <class Row>
class EditBoxCases : public EditBoxTest, public ::testing::WithParamInterface<Row> {};

struct BytesCase {
    const char* name;
    std::string text;
};

std::vector<BytesCase> GivenBytes() {
    return {{"every byte with all line breaks", EveryByteWithAllLineBreaks()},
            {"empty", std::string()},
            {"CR LF", std::string("\r\n")},
            {"LF", std::string("\n")},
            {"CR", std::string("\r")},
            {"letter and CR LF", std::string("a\r\n")}};
}

using GivenBytesBack = EditBoxCases<BytesCase>;

// The document shows CR LF and a bare CR as plain line breaks, yet `GetBytes` must still return
// which break each one was.
TEST_P(GivenBytesBack, GivesBackExactlyTheBytesItWasGiven) {
    box.SetBytes(GetParam().text);
    EXPECT_EQ(box.GetBytes(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(EditBox, GivenBytesBack, ::testing::ValuesIn(GivenBytes()),
                         testsupport::RowName());

TEST_F(EditBoxTest, ShowsABareLfAsALineBreak) {
    box.SetBytes("one\ntwo");
    EXPECT_EQ(box.document()->blockCount(), 2) << "a bare LF shows as a line break";
}

// A line too long to lay out at once is shown in pieces, which join again.
struct LongLineCase {
    const char* name;
    std::string text;
    int blocks;
};

// Each piece is 16384 characters. Three million '[' fill 183 whole blocks (2,998,272 characters)
// and a 184th with the other 1,728, and "\n]" adds block 185. In the mixed row, "a", three pieces,
// one piece, "z" and the empty line after LF make 7 blocks.
std::vector<LongLineCase> LongLines() {
    const std::string piece(16384, 'x');
    return {
        {"one piece", piece, 1},
        {"one piece and CR LF", piece + "\r\n", 2},
        {"one piece and a letter", piece + "y", 2},
        {"pieces among line breaks", "a\r\n" + piece + piece + piece + "\r" + piece + "z\n", 7},
        {"three million brackets", std::string(3'000'000, '[') + "\n]", 185},
    };
}

using LongLine = EditBoxCases<LongLineCase>;

// `Shows` must still recognise the text even though it is split across several blocks.
TEST_P(LongLine, IsShownInPiecesThatJoinAgain) {
    const LongLineCase& c = GetParam();
    box.SetBytes(c.text);
    EXPECT_EQ(box.GetBytes(), c.text);
    EXPECT_EQ(box.document()->blockCount(), c.blocks);
    EXPECT_TRUE(box.Shows(c.text));
}

INSTANTIATE_TEST_SUITE_P(EditBox, LongLine, ::testing::ValuesIn(LongLines()),
                         testsupport::RowName());

// Uses all three line breaks and ends on one, so the last, empty line also counts.
const std::string kShownText = "one\r\ntwo\nthree\rfour\r\n";

// Setting equal bytes must leave the document revision unchanged. After a typed character, the box
// must not count as showing the text even with '?' standing for that character, so the next
// `SetBytes` rewrites it in full.
TEST_F(EditBoxTest, SettingTheTextItShowsChangesNothing) {
    box.SetBytes(kShownText);
    const int revision = box.document()->revision();
    box.SetBytes(kShownText);
    EXPECT_EQ(box.document()->revision(), revision) << "the text was set again";

    // A character typed by the user is taken away again.
    box.moveCursor(QTextCursor::Start);
    box.insertPlainText(QStringLiteral("\u4E2D"));
    EXPECT_FALSE(box.Shows("?" + kShownText));
    box.SetBytes(kShownText);
    EXPECT_EQ(box.GetBytes(), kShownText);
}

// The same characters with other line breaks, fewer or more lines, or a
// changed character are another text.
std::vector<BytesCase> OtherTexts() {
    // "one more byte" adds 0x80, which shows as a lone code-page character.
    return {{"other line breaks", std::string("one\ntwo\nthree\rfour\r\n")},
            {"no last line break", std::string("one\r\ntwo\nthree\rfour")},
            {"one more line", kShownText + "\r\n"},
            {"one character changed", std::string("one\r\ntwo\nthree\rfous\r\n")},
            {"one more byte", std::string("one\r\ntwo\nthree\rfour\r\n\x80")}};
}

using OtherText = EditBoxCases<BytesCase>;

// After `Shows` says no, `SetBytes` must replace everything, leaving no part of the first text
// behind.
TEST_P(OtherText, IsNotTheTextShownAndIsSetInFull) {
    const std::string& other = GetParam().text;
    box.SetBytes(kShownText);
    EXPECT_FALSE(box.Shows(other)) << other;
    box.SetBytes(other);
    EXPECT_EQ(box.GetBytes(), other);
}

INSTANTIATE_TEST_SUITE_P(EditBox, OtherText, ::testing::ValuesIn(OtherTexts()),
                         testsupport::RowName());

// The second text differs from the first only in its line breaks or one
// character, or not at all.
struct TwoTexts {
    const char* name;
    std::string first, second;
};

// In the last two rows both texts show as the same ü, so only their bytes differ and `GetBytes`
// must still return the second.
const TwoTexts kTwoTexts[] = {
    {"the same", "one\r\ntwo\nthree\rfour", "one\r\ntwo\nthree\rfour"},
    {"CR LF to LF", "a\r\nb", "a\nb"},
    {"CR to CR LF", "a\rb", "a\r\nb"},
    {"LF to CR", "a\nb", "a\rb"},
    {"CR LF to CR CR LF", "a\r\nb", "a\r\r\nb"},
    {"CR added at the end", "ab", "ab\r"},
    {"CR taken from the end", "a\r", "a"},
    {"empty to a letter", "", "x"},
    {"a letter to empty", "x", ""},
    {"one byte to another", "\x80", "\x81"},
    // The same character from a lone byte and from UTF-8.
    {"lone byte to UTF-8", "\xFC", "\xC3\xBC"},
    {"UTF-8 to lone byte", "\xC3\xBC", "\xFC"},
};

using SettingAgain = EditBoxCases<TwoTexts>;

TEST_P(SettingAgain, LeavesTheSecondText) {
    box.SetBytes(GetParam().first);
    box.SetBytes(GetParam().second);
    EXPECT_EQ(box.GetBytes(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(EditBox, SettingAgain, ::testing::ValuesIn(kTwoTexts),
                         testsupport::RowName());

// What the user did to the text since is undone, the cursor goes back to
// the start and nothing is left to undo.
TEST_F(EditBoxTest, SettingATextAgainLeavesTheBoxAsTheFirstSettingDid) {
    // Reaching the end before each resetting call checks that `SetBytes` puts the cursor back at 0
    // even when the bytes are unchanged, and that a typed word is dropped along with its undo
    // history.
    const std::string text = "first line\r\nsecond line\r\n";
    box.SetBytes(text);
    QTextCursor cursor = box.textCursor();
    cursor.movePosition(QTextCursor::End);
    box.setTextCursor(cursor);
    box.SetBytes(text);
    EXPECT_EQ(box.textCursor().position(), 0) << "after a cursor move";
    box.setTextCursor(cursor);
    box.insertPlainText("typed");
    box.SetBytes(text);
    EXPECT_EQ(box.GetBytes(), text);
    EXPECT_EQ(box.textCursor().position(), 0) << "after an edit";
    EXPECT_FALSE(box.document()->isUndoAvailable());
}

TEST(EditBox, ShowsUtf8AsCharactersAndWritesEditsInUtf8) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::EditBox box(false);
    const std::string text = "From: J\xC3\xBCrgen\nTo: J\xFCrgen\r\n";
    box.SetBytes(text);
    // CR LF shows as one "\n", and both the UTF-8 ü and the lone 0xFC show as the same ü.
    EXPECT_EQ(box.document()->toPlainText(),
              QString::fromUtf8("From: J\u00FCrgen\nTo: J\u00FCrgen\n"));
    EXPECT_EQ(box.GetBytes(), text);
    // This text looks the same on screen but differs in its bytes, so it must not count as shown.
    EXPECT_FALSE(box.Shows("From: J\xC3\xBCrgen\nTo: J\xC3\xBCrgen\r\n"));

    box.moveCursor(QTextCursor::End);
    // After an edit the whole text is written in UTF-8: 0xFC becomes C3 BC, and Ж, 中 and 😀 become
    // D0 96, E4 B8 AD and F0 9F 98 80.
    box.insertPlainText(QStringLiteral("\u0416\u4E2D\U0001F600"));
    EXPECT_EQ(box.GetBytes(),
              "From: J\xC3\xBCrgen\nTo: J\xC3\xBCrgen\r\n\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(EditBox, CutsALongLineBetweenCharacters) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::EditBox box(false);
    // A four-byte character, two UTF-16 units, where the first piece ends.
    const std::string smiley = "\xF0\x9F\x98\x80";
    // With 16383 'x', the smiley's surrogate pair would span units 16383 and 16384, so the first
    // piece must stop one unit early rather than split the pair.
    const std::string text = std::string(16383, 'x') + smiley + "\xE4\xB8\xAD" + "\n";
    box.SetBytes(text);
    EXPECT_EQ(box.GetBytes(), text);
    // Three blocks: the 16383 'x', the smiley with 中, and the empty line after LF.
    ASSERT_EQ(box.document()->blockCount(), 3);
    EXPECT_EQ(box.document()->firstBlock().text().size(), 16383);
    EXPECT_EQ(box.document()->firstBlock().next().text(),
              QString::fromUtf8(smiley + "\xE4\xB8\xAD"));
    // Edited, each character is still whole.
    box.moveCursor(QTextCursor::End);
    box.insertPlainText(QStringLiteral("!"));
    // Written again as UTF-8 after an edit, the pieces join with no added break, so only "!" is
    // new.
    EXPECT_EQ(box.GetBytes(), text + "!");
}

// Only the folder and the last extension are removed, so a dot in a folder name is ignored and
// "tool.v2.bin" keeps "v2"; a name starting with a dot is kept whole.
TEST(AppName, IsTheFileNameWithoutFolderAndExtension) {
    EXPECT_EQ(platform::AppNameFromPath("/usr/bin/Brindle"), "Brindle");
    EXPECT_EQ(platform::AppNameFromPath("/opt/Brindle.EXE"), "Brindle");
    EXPECT_EQ(platform::AppNameFromPath("/a.b/tool.v2.bin"), "tool.v2");
    EXPECT_EQ(platform::AppNameFromPath("Brindle"), "Brindle");
    EXPECT_EQ(platform::AppNameFromPath("/x/.hidden"), ".hidden");
}

}  // namespace
