#pragma once

#include <QString>

#include "platform/ui/template_controls.h"

namespace platform {

// Gives every control of a built dialog the name a screen reader says: its
// caption without mnemonic marks; for an edit box or a list without one, the
// static text that labels it on its row, else the group box around it; the
// dialog's title for an icon, "Separator" for a rule. `items` are the
// template's controls in template order.
void NameControlsForAccessibility(const DialogTemplate& tmpl, const DialogItems& items,
                                  const QString& windowTitle);

}  // namespace platform
