#pragma once

#include <string>

#include "platform/services/env.h"

namespace platform {

inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;

// The desktop shell's open action, done by `env` (Env::Launch). On the real
// system: `operation` must be "open" or empty; any other verb starts nothing.
//
// - A URL (a scheme followed by "://") goes to xdg-open.
// - A bare name (no "/") of an executable regular file found in an absolute
//   folder of PATH is started as a program with `parameters` split as a
//   command line (see SplitCommandLine); no shell is involved.
// - "hh.exe", when no such program is on PATH: the compiled help file named
//   before "::" in the first parameter goes to xdg-open. When that file does
//   not exist, nothing is started.
// - Anything else is a document and goes to xdg-open; its parameters are not
//   used.
//
// The process starts detached (see SpawnDetached) in `directory` (empty: the
// current directory). `showCommand` is accepted for the callers' sake; the
// desktop offers no way to pass a window state to the started program, so it
// is not used.
//
// Returns whether a process was started: false when the verb, the target or
// the parameters cannot be handled, when the program (or xdg-open) is not
// found, or when the working directory cannot be entered or the program
// cannot be executed. Callers are free to ignore it.
bool ShellExecute(const std::string& operation, const std::string& file,
                  const std::string& parameters, const std::string& directory, int showCommand,
                  Env& env = Env::Default());

}  // namespace platform
