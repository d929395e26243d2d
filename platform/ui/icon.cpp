/*
 * Builds a QIcon from every XPM image of an icon resource, one pixmap each.
 */
#include "platform/ui/icon.h"

#include <QPixmap>

namespace platform {

QIcon MakeIcon(const IconResource& icon) {
    QIcon result;
    for (const char* const* xpm : icon.images) result.addPixmap(QPixmap(xpm));
    return result;
}

}  // namespace platform
