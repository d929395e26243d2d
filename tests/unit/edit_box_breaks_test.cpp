// Line breaks in an edit box the user edits: each edit is made as the user
// makes it (keys, the clipboard) on the real box, and what the box gives back
// is compared with a model of the text worked out apart from the box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/ui/edit_box.h"

namespace {

// The text as the box counts positions: each character, each line break and
// each join of two pieces of a long line (16,384 characters each) takes one.
// A break keeps the bytes it had when the text was set; a break an edit adds
// is CR LF; a join has no bytes. Texts here are ASCII.
class BreakModel {
public:
    explicit BreakModel(std::string_view bytes) {
        std::size_t run = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                const bool crLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
                items_.emplace_back(bytes.substr(i, crLf ? 2 : 1));
                i += crLf ? 1 : 0;
                run = 0;
                continue;
            }
            if (run == 16384) {
                items_.emplace_back();
                run = 0;
            }
            items_.emplace_back(1, bytes[i]);
            ++run;
        }
    }
    void Insert(std::size_t at, std::string_view text) {
        std::vector<std::string> added;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                added.emplace_back("\r\n");
            } else {
                added.emplace_back(1, text[i]);
            }
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    }
    void Remove(std::size_t from, std::size_t to) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from),
                     items_.begin() + static_cast<std::ptrdiff_t>(to));
    }
    std::size_t size() const { return items_.size(); }
    std::string Bytes() const {
        std::string bytes;
        for (const std::string& item : items_) bytes += item;
        return bytes;
    }

private:
    std::vector<std::string> items_;
};

enum class Action { kTypeBreak, kPaste, kBackspace, kDelete, kUndo };

struct Step {
    Action action;
    int at;                 // cursor position; -1: the end of the text
    int to = -2;            // the other end of a selection; -1: the end, -2: none
    const char* text = "";  // pasted
};

struct EditCase {
    const char* name;
    std::vector<Step> steps;
};

struct Base {
    const char* name;
    std::string text;
};

// Applies `steps` to the box as the user would and to the model.
void Apply(platform::EditBox& box, BreakModel& model, const std::vector<Step>& steps) {
    std::vector<BreakModel> history;
    for (const Step& step : steps) {
        const int end = static_cast<int>(model.size());
        const int at = step.at < 0 ? end : step.at;
        const int to = step.to == -1 ? end : step.to;
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(at);
        if (to >= 0) cursor.setPosition(to, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        const std::size_t from = static_cast<std::size_t>(to >= 0 ? std::min(at, to) : at);
        const std::size_t upTo = static_cast<std::size_t>(to >= 0 ? std::max(at, to) : at);
        if (step.action != Action::kUndo) history.push_back(model);
        switch (step.action) {
            case Action::kTypeBreak:
                // The source box leaves Enter to the dialog; Ctrl+Enter breaks.
                QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
                model.Remove(from, upTo);
                model.Insert(from, "\n");
                break;
            case Action::kPaste:
                QGuiApplication::clipboard()->setText(QString::fromLatin1(step.text));
                box.paste();
                model.Remove(from, upTo);
                model.Insert(from, step.text);
                break;
            case Action::kBackspace:
            case Action::kDelete:
                QTest::keyClick(
                    &box, step.action == Action::kDelete ? Qt::Key_Delete : Qt::Key_Backspace);
                if (from != upTo) {
                    model.Remove(from, upTo);
                } else if (step.action == Action::kDelete) {
                    model.Remove(from, from + 1);
                } else {
                    model.Remove(from - 1, from);
                }
                break;
            case Action::kUndo:
                box.undo();
                model = history.back();
                history.pop_back();
                break;
        }
    }
}

// Equal bytes, or where they first differ: the long texts are too long to
// print whole.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t from = at < 20 ? 0 : at - 20;
    return ::testing::AssertionFailure()
           << "first difference at byte " << at << " of " << got.size() << " (want " << want.size()
           << "): got \"" << got.substr(from, 40) << "\", want \"" << want.substr(from, 40) << "\"";
}

using Param = std::tuple<Base, EditCase>;

class EditedBreaks : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }

    void Check() {
        const auto& [base, edit] = GetParam();
        platform::EditBox box(false);
        box.SetBytes(base.text);
        BreakModel model(base.text);
        ASSERT_EQ(box.document()->characterCount(), static_cast<int>(model.size()) + 1);
        Apply(box, model, edit.steps);
        EXPECT_TRUE(SameBytes(box.GetBytes(), model.Bytes()));
    }

    static std::unique_ptr<QApplication> app_;
};
std::unique_ptr<QApplication> EditedBreaks::app_;

std::string Name(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// "one", "two", "three" and "end" at positions 0, 4, 8 and 14, each line
// but the last ended by the break under test.
std::vector<Base> ShortTexts() {
    std::vector<Base> texts;
    for (const auto& [name, brk] : {std::pair{"CrLf", "\r\n"}, {"Lf", "\n"}, {"Cr", "\r"}}) {
        texts.push_back({name, std::string("one") + brk + "two" + brk + "three" + brk + "end"});
    }
    texts.push_back({"Mixed", "one\ntwo\r\nthree\rend"});
    return texts;
}

using A = Action;

TEST_P(EditedBreaks, OldBreaksKeepTheirBytesAndNewOnesAreCrLf) {
    Check();
}

INSTANTIATE_TEST_SUITE_P(
    ShortLines, EditedBreaks,
    ::testing::Combine(
        ::testing::ValuesIn(ShortTexts()),
        ::testing::Values(
            EditCase{"BreakAtTextStart", {{A::kTypeBreak, 0}}},
            EditCase{"BreakAtLineStart", {{A::kTypeBreak, 4}}},
            EditCase{"BreakMidLine", {{A::kTypeBreak, 5}}},
            EditCase{"BreakAtLineEnd", {{A::kTypeBreak, 7}}},
            EditCase{"BreakAtTextEnd", {{A::kTypeBreak, -1}}},
            EditCase{"TwoBreaksInALine", {{A::kTypeBreak, 9}, {A::kTypeBreak, 11}}},
            EditCase{"PasteBreaksMidLine", {{A::kPaste, 5, -2, "x\ny\r\nz\rw"}}},
            EditCase{"PasteBreaksAtLineStart", {{A::kPaste, 4, -2, "\nX-Note: pasted\n"}}},
            EditCase{"PasteOverBreaks", {{A::kPaste, 2, 9, "A\nB"}}},
            EditCase{"BackspaceABreak", {{A::kBackspace, 4}}},
            EditCase{"DeleteABreak", {{A::kDelete, 7}}},
            EditCase{"DeleteTwoBreaks", {{A::kDelete, 2, 10}}},
            EditCase{"DeleteABreakAndTypeOne", {{A::kBackspace, 4}, {A::kTypeBreak, 3}}},
            EditCase{"UndoATypedBreak", {{A::kTypeBreak, 5}, {A::kUndo, 0}}},
            EditCase{"SelectAllAndPaste", {{A::kPaste, 0, -1, "a\nb\r\nc"}}})),
    Name);

// A line of 20,000 characters, shown in two pieces: the join is at 16384,
// the second piece starts at 16385, and the line's break is at 20001.
std::vector<Base> LongTexts() {
    std::vector<Base> texts;
    for (const auto& [name, brk] : {std::pair{"CrLf", "\r\n"}, {"Lf", "\n"}, {"Cr", "\r"}}) {
        texts.push_back({name, "a" + std::string(19998, 'x') + "z" + brk + "tail" + brk + "end"});
    }
    return texts;
}

INSTANTIATE_TEST_SUITE_P(
    LongLine, EditedBreaks,
    ::testing::Combine(
        ::testing::ValuesIn(LongTexts()),
        ::testing::Values(EditCase{"BreakNearTheStart", {{A::kTypeBreak, 5}}},
                          EditCase{"BreakBeforeTheJoin", {{A::kTypeBreak, 16384}}},
                          EditCase{"BreakAfterTheJoin", {{A::kTypeBreak, 16385}}},
                          EditCase{"BreaksInBothPieces",
                                   {{A::kTypeBreak, 17000}, {A::kTypeBreak, 5}}},
                          EditCase{"BreakAtLineEnd", {{A::kTypeBreak, 20001}}},
                          EditCase{"PasteBreaks", {{A::kPaste, 17000, -2, "p\nq\r"}}},
                          EditCase{"DeleteTheJoin", {{A::kDelete, 16384}}},
                          EditCase{"DeleteOverTheJoin", {{A::kDelete, 16000, 17000}}},
                          EditCase{"DeleteTheBreak", {{A::kDelete, 20001}}},
                          EditCase{"UndoATypedBreak", {{A::kTypeBreak, 5}, {A::kUndo, 0}}},
                          EditCase{"SelectAllAndPaste", {{A::kPaste, 0, -1, "a\nb"}}})),
    Name);

// The issue as reported: a bare-LF message, a pasted line after "hi".
TEST(EditBoxBreaks, APastedLineInABareLfMessageLeavesTheOldBreaksAlone) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::EditBox box(false);
    box.SetBytes("Received: [192.0.2.1]\nSubject: hi\nbody\n");
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(
        static_cast<int>(std::string_view("Received: [192.0.2.1]\nSubject: hi").size()));
    box.setTextCursor(cursor);
    box.insertPlainText(QStringLiteral("\nX-Note: pasted"));
    EXPECT_EQ(box.GetBytes(), "Received: [192.0.2.1]\nSubject: hi\r\nX-Note: pasted\nbody\n");
}

}  // namespace
