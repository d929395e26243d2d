#pragma once

#include <QIcon>

#include "platform/ui/dialog_template.h"

namespace platform {

// The icon of an icon resource, with each of its images.
QIcon MakeIcon(const IconResource& icon);

}  // namespace platform
