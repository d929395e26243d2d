#pragma once

#include <string>

#include "platform/services/env.h"

namespace platform {

inline constexpr unsigned HELP_CONTEXT = 1;

// The classic help engine, done by `env` (Env::ShowHelp): shows topic `data`
// of `helpFile`. On the real system the help file goes to the desktop shell
// when it exists. When it does not, a HELP_CONTEXT request is answered by the
// installed help: the page that the program registered for context `data`
// (see RegisterHelpTopics), found in the first of Env::HelpFolders that holds
// it, goes to the desktop shell. Returns false when there is neither or it
// cannot be handed over.
bool WinHelp(const std::string& helpFile, unsigned command, unsigned long data,
             Env& env = Env::Default());

// The real system's answer (what Env::ShowHelp does), through `env`.
bool ShowHelpOnDesktop(const std::string& helpFile, unsigned command, unsigned long data, Env& env);

}  // namespace platform
