#pragma once

// The controls of a dialog template, built as widgets.

#include <utility>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units.h"

class QWidget;

namespace platform {

class Dialog;

// A control of a built dialog: its id and its widget.
using DialogItems = std::vector<std::pair<int, QWidget*>>;

// Creates the template's controls as children of `dialog`, in template order,
// placed by `base`; tab stops chain in that order, a push button's click runs
// the dialog's command for its id, and group boxes lie beneath the controls.
DialogItems CreateTemplateControls(Dialog& dialog, const DialogTemplate& tmpl, BaseUnits base);

}  // namespace platform
