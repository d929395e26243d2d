#pragma once

#include <string>

namespace platform {
class SystemMenu;
}

// Appends the About entry to a system menu: a separator and `text` with the
// command value IDM_ABOUT, or nothing at all when `text` is empty or there is
// no menu.
void AppendAboutEntry(platform::SystemMenu* menu, const std::string& text);
