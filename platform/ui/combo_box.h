#pragma once

#include <string>
#include <string_view>

class QComboBox;

namespace platform {

// A drop-down list bound to a combo box control by the data exchange. Works on
// byte texts; an unbound list is empty and ignores changes.
class ComboBox {
public:
    void Attach(QComboBox* control) { control_ = control; }
    QComboBox* control() const { return control_; }
    int GetCount() const;
    int GetCurSel() const;  // -1 when nothing is selected
    void SetCurSel(int index);
    int AddString(std::string_view text);  // returns the new entry's index
    void ResetContent();
    std::string GetLBText(int index) const;

private:
    QComboBox* control_ = nullptr;
};

}  // namespace platform
