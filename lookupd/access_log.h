#pragma once

// One line per request on standard error: when, which client, what came of
// it, which address was looked up and whether the cache answered, and how
// long it took. Nothing else about the client is written.

#include <chrono>
#include <string>

namespace lookupd {

struct LogEntry {
    std::chrono::system_clock::time_point when;  // the request's first byte
    std::string client;                          // the peer's address
    std::string method = "-";                    // "-" when unreadable
    int status = 0;                              // 0: dropped without a reply
    std::string page = "-";                      // "lookup", "upgrade", "other", "-"
    std::string address = "-";                   // the query's domain, as sent
    std::string cache = "-";  // "hit", "miss", "shared" (joined a running lookup), "-"
    std::chrono::microseconds duration{0};
};

// "2025-01-31T12:00:00.123Z client=127.0.0.1 method=GET status=200
// page=lookup address=192.0.2.1 cache=miss ms=12.3" (one line). Bytes of
// the address that could break the line or its fields are %-escaped, and a
// long one is cut.
std::string FormatLogLine(const LogEntry& entry);

// Writes `line` and a line end to standard error in one write, so lines of
// concurrent requests never mix.
void WriteLogLine(const std::string& line);

}  // namespace lookupd
