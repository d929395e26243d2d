#include "platform/ui/edit_box.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstddef>
#include <vector>

#include "platform/ui/codepage.h"

namespace platform {

namespace {

// The line break that ends a block, kept in the block's user state; the last
// block has none. A block in state kSoft is one piece of a long line, which
// the next block continues. The toolkit gives every block it creates state
// kFresh, which OnContentsChange replaces at once.
enum LineBreak { kFresh = -1, kCrLf = 1, kLf = 2, kCr = 3, kSoft = 4 };

// Lines longer than this many UTF-16 units are shown in pieces of at most
// this many, one under another. The toolkit lays out a whole line at once, at
// some tens of bytes for each character, so a single line of many megabytes
// would take gigabytes and minutes to show.
constexpr qsizetype kLongestShownLine = 16384;

// Reads `bytes` as the box shows them: hands `sink` each character,
// sink.Char(ch, lone) (see ReadShownChar), and the end of each shown line but
// the last, sink.End(break). A piece of a long line ends before a character
// that would make it too long, never inside one. Stops early, returning
// false, when a call returns false.
template <class Sink>
bool ReadShownLines(std::string_view bytes, Sink& sink) {
    qsizetype units = 0;  // in the current shown line
    for (std::size_t i = 0; i < bytes.size();) {
        const char byte = bytes[i];
        if (byte == '\n' || byte == '\r') {
            LineBreak end = kLf;
            if (byte == '\r') end = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? kCrLf : kCr;
            if (!sink.End(end)) return false;
            units = 0;
            i += end == kCrLf ? 2 : 1;
            continue;
        }
        const ShownChar c = ReadShownChar(bytes.substr(i));
        const qsizetype width = c.ch > 0xFFFF ? 2 : 1;
        if (units + width > kLongestShownLine) {
            if (!sink.End(kSoft)) return false;
            units = 0;
        }
        if (!sink.Char(c.ch, c.lone)) return false;
        units += width;
        i += c.length;
    }
    return true;
}

bool SameBreak(int state, LineBreak end) {
    // A break the user added is CR LF.
    return state == end || (state == kFresh && end == kCrLf);
}

}  // namespace

EditBox::EditBox(bool wantReturn, QWidget* parent)
    : QPlainTextEdit(parent), wantReturn_(wantReturn) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(true);
    connect(document(), &QTextDocument::contentsChange, this, &EditBox::OnContentsChange);
}

void EditBox::SetBytes(std::string_view bytes) {
    // Setting the text the box already shows, untouched, would change
    // nothing but cost as much as the first time; a dialog's data exchange
    // often sets the same large text again.
    if (Untouched() && Shows(bytes)) return;

    // The whole text in one string, each line break as it is (the document
    // takes CR LF, LF and CR alike, and keeps a text of CR LF lines in less
    // memory so), each join of pieces as LF; the breaks' bytes are given to
    // the blocks after. A break is one position in the document, so a
    // character's position is counted apart from its place in the string.
    struct Builder {
        char16_t* out;
        std::size_t size = 0;
        std::size_t position = 0;
        std::vector<bool>& lone;
        std::size_t capacity;
        std::vector<signed char> ends;
        bool Char(char32_t ch, bool isLone) {
            if (isLone) {
                if (lone.empty()) lone.resize(capacity);
                lone[position] = true;
            }
            if (ch > 0xFFFF) {
                out[size++] = QChar::highSurrogate(ch);
                out[size++] = QChar::lowSurrogate(ch);
                position += 2;
            } else {
                out[size++] = static_cast<char16_t>(ch);
                position += 1;
            }
            return true;
        }
        bool End(LineBreak end) {
            if (end == kCrLf || end == kCr) out[size++] = u'\r';
            if (end != kCr) out[size++] = u'\n';
            position += 1;
            ends.push_back(static_cast<signed char>(end));
            return true;
        }
    };
    // No character takes more UTF-16 units than it has bytes, nor a line
    // break; each piece of a long line adds one.
    const std::size_t capacity = bytes.size() + bytes.size() / kLongestShownLine + 1;
    QString text(static_cast<qsizetype>(capacity), Qt::Uninitialized);
    std::vector<bool>().swap(lone_);
    Builder builder{reinterpret_cast<char16_t*>(text.data()), 0, 0, lone_, capacity, {}};
    ReadShownLines(bytes, builder);
    text.truncate(static_cast<qsizetype>(builder.size));
    if (!lone_.empty()) lone_.resize(builder.position);

    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
    text = QString();
    QTextBlock block = document()->firstBlock();
    for (const signed char end : builder.ends) {
        block.setUserState(end);
        block = block.next();
    }
    // The last line has no break; its state only tells it from a fresh block.
    block.setUserState(kCrLf);
    setRevision_ = document()->revision();
}

void EditBox::OnContentsChange(int position, int /*removed*/, int added) {
    if (settingText_) return;
    // Once edited, the text is written in UTF-8 throughout (see GetBytes), and
    // the marks, kept by document position, would no longer match it.
    std::vector<bool>().swap(lone_);

    // Where the user adds line breaks the toolkit splits a block: the first
    // part keeps the block's state, and each part after a new break is a
    // fresh block. So the break that ended the line, still on the first
    // part, belongs to the last part, and each new break is CR LF. Where
    // breaks are deleted, the block that keeps its ending break keeps its
    // state, as it should. Blocks outside the change are left alone, so an
    // untouched break keeps its bytes.
    const int end = position + added;
    QTextBlock owner;  // the block that holds the state of the line being split
    for (QTextBlock block = document()->findBlock(position);
         block.isValid() && (block.position() <= end || block.userState() == kFresh);
         block = block.next()) {
        if (block.userState() != kFresh) {
            owner = block;
            continue;
        }
        if (owner.isValid()) {
            block.setUserState(owner.userState());
            owner.setUserState(kCrLf);
        } else {
            block.setUserState(kCrLf);
        }
        owner = block;
    }
}

bool EditBox::Untouched() const {
    // No edit since SetBytes, and the cursor and view where it left them.
    if (setRevision_ < 0 || document()->revision() != setRevision_) return false;
    const QTextCursor cursor = textCursor();
    if (cursor.position() != 0 || cursor.hasSelection()) return false;
    if (verticalScrollBar()->value() != 0 || horizontalScrollBar()->value() != 0) return false;
    return !document()->isUndoAvailable() && !document()->isRedoAvailable();
}

bool EditBox::Shows(std::string_view bytes) const {
    struct Comparer {
        QTextBlock block;
        QString text;
        qsizetype at = 0;
        const std::vector<bool>& lone;
        bool Char(char32_t ch, bool isLone) {
            const bool marked =
                !lone.empty() && lone[static_cast<std::size_t>(block.position() + at)];
            if (isLone != marked) return false;
            if (ch > 0xFFFF) {
                if (at + 1 >= text.size() || text[at] != QChar::highSurrogate(ch) ||
                    text[at + 1] != QChar::lowSurrogate(ch)) {
                    return false;
                }
                at += 2;
                return true;
            }
            if (at >= text.size() || text[at].unicode() != ch) return false;
            ++at;
            return true;
        }
        bool End(LineBreak end) {
            if (at != text.size() || !SameBreak(block.userState(), end)) return false;
            block = block.next();
            if (!block.isValid()) return false;
            text = block.text();
            at = 0;
            return true;
        }
    };
    Comparer comparer{document()->firstBlock(), document()->firstBlock().text(), 0, lone_};
    return ReadShownLines(bytes, comparer) && comparer.at == comparer.text.size() &&
           !comparer.block.next().isValid();
}

std::string EditBox::GetBytes() const {
    std::string out;
    // Most characters give one byte, and each line break at most two.
    out.reserve(static_cast<std::size_t>(document()->characterCount() + document()->blockCount()));
    // Untouched since SetBytes, the characters that stood for a byte of their
    // own give it back, and the text its exact bytes. Once the user has
    // edited the box, every character is written in UTF-8, the system's
    // encoding: what the user typed or pasted keeps every character, and the
    // bytes read back show just what the box showed. Keeping some lone bytes
    // among the user's UTF-8 would not: a lone byte put next to another by
    // an edit may read back as one UTF-8 character, and a text in two
    // encodings at once is one that no mail program shows right.
    const std::vector<bool>* lone = lone_.empty() ? nullptr : &lone_;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        // QTextBlock::text() keeps every character as stored; the document's
        // plain text would turn no-break spaces into spaces.
        AppendTextBytes(block.text(), out, lone, static_cast<std::size_t>(block.position()));
        if (!block.next().isValid()) break;
        switch (block.userState()) {
            case kLf:
                out += '\n';
                break;
            case kCr:
                out += '\r';
                break;
            case kSoft:
                break;
            default:
                out += "\r\n";
                break;
        }
    }
    return out;
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !wantReturn_) {
        // Ctrl+Enter still breaks the line; plain Enter belongs to the dialog,
        // which presses its default button.
        if (event->modifiers() & Qt::ControlModifier) {
            if (!isReadOnly()) insertPlainText(QStringLiteral("\n"));
            return;
        }
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace platform
