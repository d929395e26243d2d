#pragma once

#include <string>
#include <vector>

namespace lookupd {

// The whole program: reads the command line, serves until SIGTERM or
// SIGINT, and returns the exit status. Errors go to standard error as one
// line each.
int RunDaemon(const std::vector<std::string>& args);

}  // namespace lookupd
