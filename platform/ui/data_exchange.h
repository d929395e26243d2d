#pragma once

// The data exchange: moving texts between a dialog's members and its controls.

#include <string>

#include "platform/ui/combo_box.h"

namespace platform {

class Dialog;

// One run of the data exchange: direction and dialog.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}
    bool saving() const { return save_; }
    Dialog& dialog() const { return dialog_; }

private:
    Dialog& dialog_;
    bool save_;
};

// Binds `combo` to the combo box control `id` (both directions; no data moves).
void DDX_Control(DataExchange& dx, int id, ComboBox& combo);
// Moves the byte text between `value` and the edit box `id`.
void DDX_Text(DataExchange& dx, int id, std::string& value);

}  // namespace platform
