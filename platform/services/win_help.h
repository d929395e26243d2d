#pragma once

#include <string>

#include "platform/services/env.h"

namespace platform {

inline constexpr unsigned HELP_CONTEXT = 1;

// The classic help engine, done by `env` (Env::ShowHelp): shows topic `data`
// of `helpFile`. On the real system the help file goes to the desktop shell
// when it exists; returns false when the file is missing or cannot be handed
// over.
bool WinHelp(const std::string& helpFile, unsigned command, unsigned long data,
             Env& env = Env::Default());

}  // namespace platform
