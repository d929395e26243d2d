/*
 * Builds a dialog from its template once. It sets the window flags, font, base units, fixed size,
 * controls, accessible names and optional system menu, then calls OnInitDialog. DoModal adds an
 * owner and centring before exec. Button, key, system and help commands run inside
 * RunReportingErrors, so an exception becomes a message and the dialog stays open.
 */
#include "platform/ui/dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "platform/ui/accessible_names.h"
#include "platform/ui/application.h"
#include "platform/ui/error_report.h"
#include "platform/ui/main_window.h"

namespace platform {

// ---- Dialog -------------------------------------------------------------------

Dialog::Dialog(const DialogTemplate* tmpl, QWidget* parent) : QDialog(parent), tmpl_(tmpl) {}

Dialog::~Dialog() = default;

bool Dialog::Create() {
    // The flag is set before building, so a call to Create made while the dialog is being built
    // returns at once.
    if (created_) return true;
    if (tmpl_ == nullptr) return false;
    created_ = true;

    Qt::WindowFlags flags = (tmpl_->style & kAppWindow) ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint stops the platform's default decorations, so only the hints added below
    // appear.
    flags |= Qt::CustomizeWindowHint;
    if (tmpl_->style & kCaption) flags |= Qt::WindowTitleHint;
    if (tmpl_->style & kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tmpl_->style & kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (tmpl_->style & kMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromLatin1(tmpl_->caption ? tmpl_->caption : ""));
    setFont(TemplateFont(*tmpl_));
    base_ = DialogBaseUnits(font());
    // For example, cx 200 and cy 100 with base units (6, 13) give 300 by 163 pixels, because
    // 1300/8 = 162.5 rounds up.
    setFixedSize(MapDialogRect(QRect(0, 0, tmpl_->cx, tmpl_->cy), base_).size());

    items_ = CreateTemplateControls(*this, *tmpl_, base_);
    // Names are given after the controls exist and before OnInitDialog can change them.
    NameControlsForAccessibility(*tmpl_, items_, windowTitle());
    if (tmpl_->style & kSystemMenu) {
        systemMenu_ = std::make_unique<SystemMenu>(*this);
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
    }
    // Focus goes to the first item in items_ whose policy includes tab focus; returning false
    // leaves focus where the toolkit put it.
    if (OnInitDialog()) {
        for (const auto& [id, widget] : items_) {
            if (widget->focusPolicy() & Qt::TabFocus) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return true;
}

int Dialog::DoModal() {
    if (!Create()) return -1;
    QWidget* owner = parentWidget();
    if (owner == nullptr) {
        // A dialog without a parent belongs to the application's main window.
        owner = MainWindow();
        // The check stops the main window from becoming its own parent when it is this dialog.
        // Passing windowFlags() keeps the flags that setParent would otherwise reset.
        if (owner != nullptr && owner != this) {
            setParent(owner, windowFlags());
        }
    }
    QRect area;
    // A minimised owner has no useful frame, so the primary screen's free area is used instead.
    // With neither, the position is left as it is.
    if (parentWidget() != nullptr && !parentWidget()->isMinimized()) {
        area = parentWidget()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    return exec();
}

void Dialog::EndDialog(int result) {
    done(result);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    return RunReportingErrors(
        [&] {
            DataExchange dx(*this, saveAndValidate);
            DoDataExchange(dx);
        },
        MessageIcon::kExclamation, "Internal application error.");
}

QWidget* Dialog::GetDlgItem(int id) const {
    for (const auto& [itemId, widget] : items_) {
        if (itemId == id) return widget;
    }
    return nullptr;
}

void Dialog::OnCommand(int id) {
    // OK and Cancel always go to the virtual OnOK and OnCancel, so a table entry for either id is
    // never reached.
    if (id == kIdOk || id == kIdCancel) {
        RunReportingErrors([&] { id == kIdOk ? OnOK() : OnCancel(); }, MessageIcon::kStop,
                           "Internal application error.");
        return;
    }
    // An id with no table entry is ignored.
    for (const CommandEntry& entry : Commands()) {
        if (entry.id == id) {
            RunReportingErrors([&] { (this->*entry.handler)(); }, MessageIcon::kStop,
                               "Internal application error.");
            return;
        }
    }
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
    // A failed exchange keeps the dialog open for the user to correct.
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() {
    EndDialog(kIdCancel);
}

void Dialog::ShowSystemMenu(const QPoint& globalPos) {
    if (systemMenu_) systemMenu_->menu()->popup(globalPos);
}

void Dialog::SendSysCommand(unsigned id) {
    RunReportingErrors([&] { OnSysCommand(id); }, MessageIcon::kStop,
                       "Internal application error.");
}

void Dialog::OnSysCommand(unsigned id) {
    // The low four bits are masked off, so ids that differ only in them select the same case.
    switch (id & 0xFFF0u) {
        case SC_RESTORE:
            showNormal();
            break;
        case SC_MINIMIZE:
            showMinimized();
            break;
        case SC_CLOSE:
            close();
            break;
        case SC_MOVE:
            // The window manager carries out the move.
            if (QWindow* window = windowHandle()) window->startSystemMove();
            break;
        default:
            break;
    }
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    constexpr auto kChordKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // F1 with Shift, Ctrl or Alt held goes on to the base handler.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & kChordKeys)) {
        // The help command goes to the application object, for this dialog's topic.
        if (Application* app = Application::Instance()) {
            // The topic is 0x20000 plus the template id; for example, id 100 gives 0x20064, and a
            // dialog without a template gives 0x20000.
            const unsigned long topic =
                0x20000ul + static_cast<unsigned long>(tmpl_ ? tmpl_->id : 0);
            RunReportingErrors([&] { app->OnHelp(topic); }, MessageIcon::kStop, "Command failed.");
        }
        // Plain F1 is used up even when no application object exists.
        return;
    }
    QDialog::keyPressEvent(event);
}

void Dialog::mousePressEvent(QMouseEvent* event) {
    // Only a right click on the dialog's own surface opens the menu; a click on a child control
    // goes on as usual.
    if (event->button() == Qt::RightButton && systemMenu_ &&
        childAt(event->position().toPoint()) == nullptr) {
        ShowSystemMenu(event->globalPosition().toPoint());
        return;
    }
    QDialog::mousePressEvent(event);
}

// QDialog calls accept and reject itself (Escape calls reject), so they are routed through
// OnCommand to get the same validation and error reporting as the buttons.
void Dialog::accept() {
    OnCommand(kIdOk);
}

void Dialog::reject() {
    OnCommand(kIdCancel);
}

}  // namespace platform
