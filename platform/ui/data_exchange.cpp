/*
 * Moves data for the dialog's data exchange. Controls are looked up by id in the dialog. A missing
 * control, or one of the wrong type, leaves the member unchanged.
 */
#include "platform/ui/data_exchange.h"

#include <QComboBox>

#include "platform/ui/dialog.h"
#include "platform/ui/edit_box.h"

namespace platform {

void DDX_Control(DataExchange& dx, int id, ComboBox& combo) {
    // Binds only the first time, so later exchanges keep the control already attached.
    if (combo.control() == nullptr)
        combo.Attach(qobject_cast<QComboBox*>(dx.dialog().GetDlgItem(id)));
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    auto* edit = qobject_cast<EditBox*>(dx.dialog().GetDlgItem(id));
    if (edit == nullptr) return;
    if (dx.saving()) {
        value = edit->GetBytes();
    } else {
        edit->SetBytes(value);
    }
}

}  // namespace platform
