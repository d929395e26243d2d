#pragma once

#include <string>

#include "platform/services/env.h"

namespace platform {

inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;

// The desktop shell's open action, done by `env` (Env::Launch). On the real
// system: `operation` must be "open" or empty; any other verb starts nothing.
// "The folder" below is `directory`, or the current directory when it is
// empty.
//
// - A URL (a scheme followed by "://") goes to xdg-open.
// - A name that exists in the folder is a document (below), whatever PATH
//   holds: a file called like a program is never run in its place.
// - "hh.exe" (the help viewer) with a compiled help target
//   ("Brindle.chm::/step1.htm", the first parameter): when the help file is
//   in the folder, the viewer on PATH is started with the parameters, or
//   without one xdg-open opens the help file. When it is not, and it is a
//   ".chm" file, the installed help's page for the topic (see
//   HelpPageOfTarget, Env::HelpFolders) goes to xdg-open. Otherwise nothing
//   is started.
// - A bare name (no "/") of an executable regular file found in an absolute
//   folder of PATH is started as a program with `parameters` split as a
//   command line (see SplitCommandLine); no shell is involved.
// - A ".chm" document that is not in the folder: the installed help's
//   contents page goes to xdg-open.
// - A ".eml" file in the folder: xdg-email composes a new message from its
//   To, CC, Subject and body (see ParseMailDraft, ComposeArguments). When
//   the file cannot be read or composed from, when the arguments would be too
//   long, or when xdg-email is missing, cannot be executed or ends with a
//   failure, xdg-open opens the file instead.
// - Anything else is a document and goes to xdg-open; its parameters are not
//   used.
//
// Every process starts detached (see SpawnDetached) in the folder.
// `showCommand` is accepted for the callers' sake; the desktop offers no way
// to pass a window state to the started program, so it is not used.
//
// Returns whether a process was started: false when the verb, the target or
// the parameters cannot be handled, when the program (or xdg-open) is not
// found, or when the working directory cannot be entered or the program
// cannot be executed. Callers are free to ignore it.
bool ShellExecute(const std::string& operation, const std::string& file,
                  const std::string& parameters, const std::string& directory, int showCommand,
                  Env& env = Env::Default());

// The real system's answer to `request` (what Env::Launch does), asking
// `env` where the help folders are and reading message files through it.
bool LaunchOnDesktop(const ShellRequest& request, Env& env);

}  // namespace platform
