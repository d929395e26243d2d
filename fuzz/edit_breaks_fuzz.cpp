// Edits at any place of a source box: the input picks a text (lines of
// ASCII, a lone Latin-1 byte, UTF-8 of two and four bytes, CR LF, LF and CR
// breaks, lines long enough to be shown in pieces) and a run of edits
// (breaks and texts put in, ranges and single characters taken out). What
// the box gives back must match a model kept beside it: an untouched text
// its exact bytes; once edited, every character in UTF-8, each old break
// with its own bytes, each new one CR LF, and no bytes for the joins
// between the pieces of a long line.
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/qt_app.h"
#include "platform/ui/edit_box.h"

namespace {

platform::EditBox* g_box = nullptr;

constexpr int kPiece = 16384;  // UTF-16 units in each piece of a long line

struct Token {
    std::string bytes;  // as set
    std::string utf8;   // as written once edited; empty for a break
    int width;          // UTF-16 units
};

const Token kTokens[] = {
    {"a", "a", 1},
    {"b", "b", 1},
    {"\xE9", "\xC3\xA9", 1},  // never followed by a continuation byte here
    {"\xC3\xA9", "\xC3\xA9", 1},
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 2},
    {"\r\n", "", 1},
    {"\n", "", 1},
    {"\r", "", 1},
};

// One position or pair of positions of the document.
struct Item {
    std::string bytes;  // a character's or a break's bytes; empty for a join
    std::string utf8;
    int width;
    bool isBreak;
};

class Model {
public:
    void Append(const Token& token) {
        const bool isBreak = token.utf8.empty();
        if (token.bytes == "\n" && !items_.empty() && items_.back().bytes == "\r") {
            items_.back().bytes = "\r\n";  // a CR and an LF set side by side are one break
            bytes_ += token.bytes;
            return;
        }
        if (isBreak) {
            run_ = 0;
        } else if (run_ + token.width > kPiece) {
            items_.push_back({"", "", 1, true});
            run_ = 0;
        }
        items_.push_back({token.bytes, token.utf8, token.width, isBreak});
        if (!isBreak) run_ += token.width;
        bytes_ += token.bytes;
    }
    void Insert(std::size_t at, const std::vector<const Token*>& tokens) {
        std::vector<Item> added;
        for (const Token* token : tokens) {
            if (token->utf8.empty()) {
                added.push_back({"\r\n", "", 1, true});
            } else {
                added.push_back({token->utf8, token->utf8, token->width, false});
            }
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        edited_ = edited_ || !added.empty();
    }
    void Remove(std::size_t from, std::size_t to) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from),
                     items_.begin() + static_cast<std::ptrdiff_t>(to));
        edited_ = edited_ || from != to;
    }
    std::size_t size() const { return items_.size(); }
    int Position(std::size_t index) const {
        int position = 0;
        for (std::size_t i = 0; i < index; ++i) position += items_[i].width;
        return position;
    }
    const std::string& SetBytes() const { return bytes_; }
    std::string Bytes() const {
        if (!edited_) return bytes_;
        std::string out;
        for (const Item& item : items_) out += item.isBreak ? item.bytes : item.utf8;
        return out;
    }

private:
    std::vector<Item> items_;
    std::string bytes_;
    int run_ = 0;
    bool edited_ = false;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Word() {
        const unsigned high = Byte();
        return high << 8 | Byte();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartOffscreenApplication();
    g_box = new platform::EditBox(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    // The text: tokens up to a byte 0xFF; 0xFE stands for a run of 8,000
    // letters, so that long lines need no long inputs.
    Model model;
    int runs = 0;
    for (unsigned b = in.Byte(); in.more() && b != 0xFF; b = in.Byte()) {
        if (b == 0xFE) {
            if (++runs > 6) continue;
            for (int i = 0; i < 8000; ++i) model.Append(kTokens[0]);
        } else {
            model.Append(kTokens[b % std::size(kTokens)]);
        }
    }
    g_box->SetBytes(model.SetBytes());
    FUZZ_CHECK(g_box->GetBytes() == model.Bytes());
    FUZZ_CHECK(g_box->document()->characterCount() == model.Position(model.size()) + 1);

    // The edits, through the document as typing and pasting make them.
    for (int edits = 0; in.more() && edits < 16; ++edits) {
        const unsigned op = in.Byte() % 4;
        const std::size_t at = in.Word() % (model.size() + 1);
        QTextCursor cursor(g_box->document());
        cursor.setPosition(model.Position(at));
        switch (op) {
            case 0: {  // a line break typed
                cursor.insertText(QStringLiteral("\n"));
                model.Insert(at, {&kTokens[5]});
                break;
            }
            case 1: {  // a text pasted over a selection
                const std::size_t to = std::min<std::size_t>(model.size(), at + in.Byte() % 4);
                std::vector<const Token*> tokens;
                std::string text;
                for (unsigned n = in.Byte() % 6; n > 0; --n) {
                    tokens.push_back(&kTokens[in.Byte() % std::size(kTokens)]);
                    // A bare CR before an LF would make one break of two.
                    const Token& token = *tokens.back();
                    text += token.bytes == "\r"  ? "\r\n"
                            : token.utf8.empty() ? token.bytes
                                                 : token.utf8;
                }
                cursor.setPosition(model.Position(to), QTextCursor::KeepAnchor);
                cursor.insertText(QString::fromStdString(text));
                model.Remove(at, to);
                model.Insert(at, tokens);
                break;
            }
            case 2: {  // a range cut
                const std::size_t to = std::min(model.size(), at + in.Word() % 20000);
                cursor.setPosition(model.Position(to), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                model.Remove(at, to);
                break;
            }
            default: {  // Delete: the character or break after the cursor
                if (at == model.size()) break;
                cursor.deleteChar();
                model.Remove(at, at + 1);
                break;
            }
        }
        FUZZ_CHECK(g_box->document()->characterCount() == model.Position(model.size()) + 1);
    }
    FUZZ_CHECK(g_box->GetBytes() == model.Bytes());
    return 0;
}
