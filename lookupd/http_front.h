#pragma once

// The HTTP side of brindle-lookupd. cpp-httplib parses requests and writes
// replies; the connections are this server's own: a thread for each open
// connection up to a maximum, a request head of at most 8 KiB that must
// arrive within the timeout, replies written whole or the client dropped,
// and one access-log line per request.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace lookupd {

class FrontDesk;

struct ServerLimits {
    std::size_t maxConnections = 256;
    std::chrono::seconds timeout{10};
    std::size_t maxHeadBytes = 8192;  // request line and headers
    int maxRequestsPerConnection = 1000;
};

class HttpFront {
public:
    HttpFront(FrontDesk& desk, ServerLimits limits);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds `host`:`port` (0: any free port). Returns the port, or -1 with a
    // one-line reason in `*error`.
    int Bind(const std::string& host, int port, std::string* error);

    // Serves until Stop(), then finishes the requests under way and returns.
    // False when listening failed.
    bool Run();

    // Stops taking connections; safe from any thread, at any time, more
    // than once.
    void Stop();

private:
    class Server;
    std::unique_ptr<Server> server_;
};

}  // namespace lookupd
