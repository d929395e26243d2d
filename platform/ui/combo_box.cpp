/*
 * Wraps an attached combo box and converts texts through the code page one byte per character.
 * Every call checks for a missing control first and then returns an empty result.
 */
#include "platform/ui/combo_box.h"

#include <QComboBox>

#include "platform/ui/codepage.h"

namespace platform {

int ComboBox::GetCount() const {
    return control_ ? control_->count() : 0;
}

int ComboBox::GetCurSel() const {
    return control_ ? control_->currentIndex() : -1;
}

void ComboBox::SetCurSel(int index) {
    if (control_) control_->setCurrentIndex(index);
}

int ComboBox::AddString(std::string_view text) {
    if (!control_) return -1;
    control_->addItem(BytesToQString(text));
    // The item is appended at the end, so its index is the count less one.
    return control_->count() - 1;
}

void ComboBox::ResetContent() {
    if (control_) control_->clear();
}

std::string ComboBox::GetLBText(int index) const {
    // An index out of range gives an empty text rather than an error.
    if (!control_ || index < 0 || index >= control_->count()) return {};
    return QStringToBytes(control_->itemText(index));
}

}  // namespace platform
