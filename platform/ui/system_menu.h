#pragma once

#include <string>

class QMenu;

namespace platform {

// Values of the system menu's own commands.
inline constexpr unsigned SC_MOVE = 0xF010;
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_RESTORE = 0xF120;

class Dialog;

// The window's system menu. Window managers keep their title-bar menus to
// themselves, so a dialog carries its own: the usual entries, acting through
// the window manager, and whatever the program appends. It opens on Alt+Space
// and on a right click on the dialog's free area. A chosen entry runs the
// dialog's OnSysCommand with the entry's value.
class SystemMenu {
public:
    explicit SystemMenu(Dialog& owner);
    ~SystemMenu();
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    void AppendSeparator();
    void AppendItem(unsigned id, const std::string& text);
    QMenu* menu() const { return menu_; }

private:
    QMenu* menu_;
};

}  // namespace platform
