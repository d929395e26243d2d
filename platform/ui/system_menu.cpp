/*
 * Builds a dialog's own system menu as a QMenu whose entries carry command values in their data.
 * Choosing any entry, built-in or appended, passes that value to the dialog's SendSysCommand.
 */
#include "platform/ui/system_menu.h"

#include <QMenu>

#include "platform/ui/codepage.h"
#include "platform/ui/dialog.h"

namespace platform {

SystemMenu::SystemMenu(Dialog& owner) : menu_(new QMenu(&owner)) {
    const bool minimizable = owner.windowFlags() & Qt::WindowMinimizeButtonHint;
    auto add = [&](const char* text, unsigned id) {
        QAction* action = menu_->addAction(QString::fromLatin1(text));
        action->setData(id);
        return action;
    };
    QAction* restore = minimizable ? add("&Restore", SC_RESTORE) : nullptr;
    QAction* move = add("&Move", SC_MOVE);
    QAction* minimize = minimizable ? add("Mi&nimize", SC_MINIMIZE) : nullptr;
    menu_->addSeparator();
    add("&Close", SC_CLOSE)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Restore and Minimize exist only when the owner shows a minimize button. Each time the menu
    // opens, their enabled state follows whether the dialog is minimized.
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [&owner, restore, move, minimize] {
        const bool minimized = owner.isMinimized();
        if (restore) restore->setEnabled(minimized);
        move->setEnabled(!minimized);
        if (minimize) minimize->setEnabled(!minimized);
    });
    QObject::connect(menu_, &QMenu::triggered, menu_,
                     [&owner](QAction* action) { owner.SendSysCommand(action->data().toUInt()); });
}

// menu_ is a child of the owner dialog, which deletes it, so nothing is freed here.
SystemMenu::~SystemMenu() = default;

void SystemMenu::AppendSeparator() {
    menu_->addSeparator();
}

void SystemMenu::AppendItem(unsigned id, const std::string& text) {
    menu_->addAction(BytesToQString(text))->setData(id);
}

}  // namespace platform
