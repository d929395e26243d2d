#pragma once

// Dialog units: templates give positions and sizes in quarters of the dialog
// font's average character width and eighths of its height.

#include <QFont>
#include <QRect>

#include "platform/ui/dialog_template.h"

namespace platform {

// The dialog font's base units in pixels: the average character width and
// the character height.
struct BaseUnits {
    int x;
    int y;
};
BaseUnits DialogBaseUnits(const QFont& font);

// Dialog units to pixels, rounded as the platform's MulDiv rounds.
QRect MapDialogRect(const QRect& units, BaseUnits base);

// The font a template asks for; a family that is not installed becomes the
// system's sans-serif at the same size.
QFont TemplateFont(const DialogTemplate& tmpl);

}  // namespace platform
