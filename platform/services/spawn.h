#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts the program at `program` with `args` (argv[0] first) detached: in a
// session of its own, in `directory` (empty: the current directory), with
// standard input from /dev/null, standard output and error inherited and no
// other descriptor of this program, default signal handling and an empty
// signal mask. It outlives this program and is never waited for; no zombie
// is left behind. Returns false when it could not be started (the directory
// cannot be entered, the program cannot be executed).
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory);

// Starts `program` with `args` as SpawnDetached does, and when it cannot be
// executed or ends with a status other than 0 (a signal included), starts
// `fallback` with `fallbackArgs` in its place (nothing when there is no
// fallback). A watcher process of its own session waits for the program
// meanwhile; it holds no descriptor of this program but the standard output
// and error, and is never waited for either. Returns false when not even the
// watcher could start (the directory cannot be entered); a program that
// cannot be executed is answered by the fallback.
bool SpawnDetachedWithFallback(const std::string& program, const std::vector<std::string>& args,
                               const std::optional<std::string>& fallback,
                               const std::vector<std::string>& fallbackArgs,
                               const std::string& directory);

// The full path of the executable regular file `name` in an absolute folder
// of PATH. Relative and empty folders of PATH are skipped, so a document in
// the current directory is never taken for a program; a name holding "/" is
// never looked up.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace platform
