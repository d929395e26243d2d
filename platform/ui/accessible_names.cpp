/*
 * Gives each control of a dialog template an accessible name: its own caption without mnemonic
 * marks, or for an uncaptioned edit or combo box a static label just left of it, else the smallest
 * group box around it; an icon takes the window title and a rule a fixed word. items is indexed in
 * step with tmpl.controls.
 */
#include "platform/ui/accessible_names.h"

#include <QRect>
#include <QWidget>

namespace platform {

namespace {

// A caption as a screen reader should say it: without the mnemonic marks.
QString SpokenCaption(const ControlTemplate& c) {
    QString text = QString::fromLatin1(c.caption ? c.caption : "");
    if (!(c.style & kNoPrefix) && c.kind != ControlKind::kGroupBox) {
        // A doubled && is parked as \x01 so removing single marks keeps one literal &: "Save &&
        // E&xit" becomes "Save & Exit".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    return text;
}

}  // namespace

void NameControlsForAccessibility(const DialogTemplate& tmpl, const DialogItems& items,
                                  const QString& windowTitle) {
    const auto& controls = tmpl.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& c = controls[i];
        QWidget* widget = items[i].second;
        QString name = SpokenCaption(c);
        if (name.isEmpty() && (c.kind == ControlKind::kEdit || c.kind == ControlKind::kComboBox)) {
            // A control without a caption is named by its label: a static text
            // on its row that ends just left of it, else the group box around it.
            constexpr int kLabelGap = 8;
            // A combo box counts as 14 units tall, whatever its template height.
            const QRect self(c.x, c.y, c.cx, c.kind == ControlKind::kComboBox ? 14 : c.cy);
            int best = -1;
            for (size_t j = 0; j < controls.size(); ++j) {
                const ControlTemplate& l = controls[j];
                if (l.kind != ControlKind::kStatic || l.x + l.cx > c.x) continue;
                // The label's right edge may lie at most 8 units left of the control: ending at x
                // 42 fits a control at 50, ending at 41 does not.
                if (c.x - (l.x + l.cx) > kLabelGap) continue;
                if (l.y + l.cy <= self.top() || l.y > self.bottom()) continue;
                // Among fitting labels the rightmost one wins.
                if (best < 0 || l.x > controls[static_cast<size_t>(best)].x)
                    best = static_cast<int>(j);
            }
            if (best < 0) {
                long long bestArea = 0;
                for (size_t j = 0; j < controls.size(); ++j) {
                    const ControlTemplate& g = controls[j];
                    if (g.kind != ControlKind::kGroupBox) continue;
                    const QRect frame(g.x, g.y, g.cx, g.cy);
                    const long long area = static_cast<long long>(g.cx) * g.cy;
                    // The smallest enclosing group box is the innermost one.
                    if (frame.contains(self) && (best < 0 || area < bestArea)) {
                        best = static_cast<int>(j);
                        bestArea = area;
                    }
                }
            }
            if (best >= 0) name = SpokenCaption(controls[static_cast<size_t>(best)]);
        }
        if (name.isEmpty() && c.kind == ControlKind::kIcon) name = windowTitle;
        if (name.isEmpty() && c.kind == ControlKind::kRule) name = QStringLiteral("Separator");
        widget->setAccessibleName(name);
    }
}

}  // namespace platform
