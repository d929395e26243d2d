#pragma once

// The command line of brindle-lookupd.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace lookupd {

struct Options {
    std::string host = "127.0.0.1";  // without the brackets of an IPv6 address
    int port = 8080;                 // 0: any free port, reported when bound
    std::string bootstrapFile;       // empty: the service's default
    std::string upgradeNoticeFile;   // empty: the service's "no upgrade" page
    std::size_t cacheEntries = 10'000;
    unsigned ratePerMinute = 120;  // per client address; 0: no limit
    std::size_t maxConnections = 256;
    // How long a client may take to send a request head, to read the reply,
    // or to send the next request on a kept-alive connection.
    std::chrono::seconds timeout{10};
};

struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kError };
    Action action = Action::kRun;
    Options options;
    std::string error;  // one line, for kError
};

// Reads the arguments after the program's name. Each option takes its
// value as the next argument or after "=".
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

// "ADDRESS:PORT" for printing: "[::1]:8080" for an IPv6 address.
std::string FormatListen(const std::string& host, int port);

}  // namespace lookupd
