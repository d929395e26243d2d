/*
 * Adds the About command under a separator; the guard comes first so that a separator is never
 * left without an item below it.
 */
#include "app/about_menu.h"

#include "platform/ui/system_menu.h"
#include "res/resource.h"

void AppendAboutEntry(platform::SystemMenu* menu, const std::string& text) {
    if (menu == nullptr || text.empty()) return;
    menu->AppendSeparator();
    menu->AppendItem(IDM_ABOUT, text);
}
