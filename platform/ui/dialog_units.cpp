/*
 * Turns dialog units into pixels. Base units come from the template font's metrics, and rectangles
 * are scaled with integer rounding. A font family that is not installed is replaced.
 */
#include "platform/ui/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    // Halves round away from zero: 7 * 6 / 4 = 10.5 gives 11, and -10.5 gives -11.
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

BaseUnits DialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width of 52 letters divided by 26 is twice the average width, and (w + 1) / 2 rounds it;
    // a width of 312 gives 12, then 6.
    return {(width / 26 + 1) / 2, fm.height()};
}

QRect MapDialogRect(const QRect& units, BaseUnits base) {
    const int left = MulDiv(units.x(), base.x, 4);
    const int top = MulDiv(units.y(), base.y, 8);
    // The edges are mapped one by one and then subtracted, so rectangles that touch in units still
    // touch in pixels.
    const int right = MulDiv(units.x() + units.width(), base.x, 4);
    const int bottom = MulDiv(units.y() + units.height(), base.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

QFont TemplateFont(const DialogTemplate& tmpl) {
    const QString family = QString::fromLatin1(tmpl.fontName ? tmpl.fontName : "");
    QFont font(family, tmpl.pointSize);
    // The family name is compared ignoring case.
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        font = QFont(QStringLiteral("Sans Serif"), tmpl.pointSize);
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

}  // namespace platform
