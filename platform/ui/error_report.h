#pragma once

// The one place where the platform's errors become message boxes. Commands
// never catch: the dialog's dispatch runs each command through here.

#include <functional>

#include "platform/ui/message_box.h"

namespace platform {

// Runs `body` and reports any error it raises in a message box:
// - memory exhaustion: "Out of memory.", exclamation mark, system-modal;
// - FileError: the text for its cause with its path, icon `icon`;
// - NetworkError: the layer's text, or "Internal application error." without one;
// - any other exception: its own text, or `fallbackText` when it has none.
// Returns false when an error was reported.
bool RunReportingErrors(const std::function<void()>& body, MessageIcon icon,
                        const char* fallbackText);

}  // namespace platform
