#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A multi-line edit box that holds a byte text. Characters show as
// ReadShownChar reads them: UTF-8 where the bytes are UTF-8, the code page
// elsewhere. The box shows each line break (CR LF, a bare LF or a bare CR) as
// a line break and remembers, in the block it ends, which one it was: a text
// the user has not changed comes back exactly as it was set, and once the
// user edits, every break the user did not touch keeps its bytes wherever it
// has moved, a break the user adds is CR LF, and the text is UTF-8.
class EditBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditBox(bool wantReturn, QWidget* parent = nullptr);

    // Shows `bytes`, the cursor at the start, with no undo history. Does
    // nothing when the box already shows them so, untouched.
    void SetBytes(std::string_view bytes);
    std::string GetBytes() const;
    // True when the box shows exactly what SetBytes(bytes) would show, line
    // breaks included.
    bool Shows(std::string_view bytes) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when nothing was edited since SetBytes and the cursor (at the
    // start, nothing selected) and the view (at the top) are where it left them.
    bool Untouched() const;
    // Keeps each block's line break where it belongs after an edit.
    void OnContentsChange(int position, int removed, int added);

    bool wantReturn_;
    int setRevision_ = -1;  // the document's revision when SetBytes ended
    bool settingText_ = false;
    // By document position, the characters that stand for a lone byte, as
    // SetBytes found them; empty when there are none or the box was edited.
    std::vector<bool> lone_;
};

}  // namespace platform
