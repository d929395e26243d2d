/*
 * Turns a dialog template's control list into Qt widgets parented to the dialog. Each control's
 * dialog-unit rectangle is mapped to pixels and its style bits become widget settings. One pass in
 * template order creates and places the widgets and chains the tab stops; a final pass lowers the
 * collected group boxes. The returned list pairs each id with its widget in that same order.
 */
#include "platform/ui/template_controls.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "platform/ui/dialog.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/icon.h"

namespace platform {

namespace {

// A null caption gives an empty text; captions are read as Latin-1.
QString Caption(const char* text) {
    return QString::fromLatin1(text ? text : "");
}

}  // namespace

DialogItems CreateTemplateControls(Dialog& dialog, const DialogTemplate& tmpl, BaseUnits base) {
    DialogItems items;
    QWidget* previousTabStop = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& c : tmpl.controls) {
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::kPushButton: {
                auto* button = new QPushButton(Caption(c.caption), &dialog);
                button->setAutoDefault(true);
                button->setDefault(c.style & kDefaultButton);
                const int id = c.id;
                QObject::connect(button, &QPushButton::clicked, &dialog,
                                 [&dialog, id] { dialog.OnCommand(id); });
                widget = button;
                break;
            }
            case ControlKind::kEdit: {
                // The kWantReturn bit goes to the EditBox. Read-only and both scroll policies
                // follow the style bits, with each scroll bar either always on or always off.
                auto* edit = new EditBox(c.style & kWantReturn, &dialog);
                edit->setReadOnly(c.style & kReadOnly);
                edit->setVerticalScrollBarPolicy((c.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
                edit->setHorizontalScrollBarPolicy((c.style & kHScroll) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
                // kAutoHScroll turns wrapping off, so long lines scroll sideways; without it,
                // lines wrap at the widget's width.
                edit->setLineWrapMode((c.style & kAutoHScroll) ? QPlainTextEdit::NoWrap
                                                               : QPlainTextEdit::WidgetWidth);
                widget = edit;
                break;
            }
            case ControlKind::kComboBox: {
                auto* combo = new QComboBox(&dialog);
                combo->setEditable(false);
                widget = combo;
                break;
            }
            case ControlKind::kGroupBox: {
                auto* group = new QGroupBox(Caption(c.caption), &dialog);
                group->setAlignment((c.style & kCentre) ? Qt::AlignHCenter : Qt::AlignLeft);
                // A group box only frames the controls around it: clicks go
                // through it to the dialog.
                group->setAttribute(Qt::WA_TransparentForMouseEvents);
                groupBoxes.push_back(group);
                widget = group;
                break;
            }
            case ControlKind::kStatic: {
                auto* label = new QLabel(Caption(c.caption), &dialog);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(((c.style & kCentre) ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    Qt::AlignTop);
                widget = label;
                break;
            }
            case ControlKind::kIcon: {
                auto* label = new QLabel(&dialog);
                if (c.icon != nullptr) label->setPixmap(MakeIcon(*c.icon).pixmap(32, 32));
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                widget = label;
                break;
            }
            case ControlKind::kRule: {
                auto* frame = new QFrame(&dialog);
                frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                widget = frame;
                break;
            }
        }
        // Names take the form control<position>_<id>, with position counting from 1: the third
        // control with id 1002 becomes control3_1002.
        widget->setObjectName(QStringLiteral("control%1_%2").arg(items.size() + 1).arg(c.id));
        QRect rect = MapDialogRect(QRect(c.x, c.y, c.cx, c.cy), base);
        if (c.kind == ControlKind::kComboBox) {
            // The template's height includes the dropped-down list.
            auto* combo = static_cast<QComboBox*>(widget);
            // Example: a 100-pixel template height, a 22-pixel size hint and a 13-pixel font give
            // closed = 22, an item height of 15 and (100 - 22) / 15 = 5 visible items; the
            // std::max calls keep both values at least 1.
            const int closed = std::min(rect.height(), combo->sizeHint().height());
            const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
            combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
            rect.setHeight(closed);
        }
        if (c.kind == ControlKind::kIcon) {
            rect.setSize(QSize(32, 32));  // an icon is shown at its own size
        }
        widget->setGeometry(rect);
        // Only tab stops take focus. Each is chained after the previous one, so Tab follows
        // template order, and a control without kTabStop gets no focus at all, not even from a
        // click.
        if (c.style & kTabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        // Controls without an id all share kNoId, so the ids in this list need not be unique.
        items.emplace_back(c.id, widget);
    }
    // Group boxes are drawn beneath the controls they frame.
    for (QWidget* group : groupBoxes) group->lower();
    return items;
}

}  // namespace platform
