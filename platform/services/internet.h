#pragma once

// The Internet layer: an HTTP client that fetches a URL by GET and hands its
// body out in blocking pull reads. Requests go through the proxy that the
// environment names (http_proxy, with no_proxy listing the hosts reached
// directly) and follow redirects. Every failure raises NetworkError with
// libcurl's code (CURLcode; 1000 + CURLMcode for a failure of its multi
// interface) and libcurl's text for that code.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/env.h"
#include "platform/services/errors.h"

namespace platform {

class InternetSession;
class InternetPage;

// An open Internet session: the user agent and the timeouts of the pages
// opened through it. A default-constructed session is closed; moving leaves
// the source closed.
class InternetSession {
public:
    InternetSession() noexcept;
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;
    InternetSession(InternetSession&& other) noexcept;
    InternetSession& operator=(InternetSession&& other) noexcept;

    bool IsOpen() const noexcept { return state_ != nullptr; }

private:
    friend class Env;
    friend InternetSession InternetOpenA(const std::string& userAgent, Env& env);
    friend InternetPage InternetOpenUrlA(InternetSession& session, const std::string& url);
    friend bool InternetCloseHandle(InternetSession& session) noexcept;
    struct State;
    std::unique_ptr<State> state_;
    Env* env_ = nullptr;
};

// An open page: a response whose headers have arrived and whose body is read
// with InternetReadFile. Closing it, or destroying it, drops the rest of the
// body unread. A default-constructed page is closed; moving leaves the source
// closed.
class InternetPage {
public:
    InternetPage() noexcept;
    ~InternetPage();
    InternetPage(const InternetPage&) = delete;
    InternetPage& operator=(const InternetPage&) = delete;
    InternetPage(InternetPage&& other) noexcept;
    InternetPage& operator=(InternetPage&& other) noexcept;

    bool IsOpen() const noexcept { return state_ != nullptr; }
    // The URL the page was opened for; empty for a closed page.
    const std::string& url() const noexcept;

private:
    friend class Env;
    friend InternetPage InternetOpenUrlA(InternetSession& session, const std::string& url);
    friend std::size_t InternetReadFile(InternetPage& page, void* buffer, std::size_t size);
    friend bool InternetCloseHandle(InternetPage& page) noexcept;
    friend InternetPage InternetPageFromBody(const std::string& url, std::string body);
    struct State;
    std::unique_ptr<State> state_;
    Env* env_ = nullptr;
};

// Opens a session whose requests carry `userAgent` as their User-Agent, with
// the timeouts that `env` gives. The session and the pages opened through it
// do their work through `env`.
InternetSession InternetOpenA(const std::string& userAgent, Env& env = Env::Default());

// Sends a GET for the full "http://" (or "https://") `url` and returns once
// the final response's headers have arrived, whatever its status code;
// redirects are followed. Raises NetworkError when the host or proxy cannot
// be resolved or reached, the request cannot be sent, or no response arrives
// within the timeouts. REQUIRES: `session` is open.
InternetPage InternetOpenUrlA(InternetSession& session, const std::string& url);

// Blocks until body bytes are available, copies up to `size` of them to
// `buffer` and returns how many; 0 means the body has ended. Raises
// NetworkError when the transfer fails (a connection closed before the body
// was complete, no bytes within the receive timeout). REQUIRES: `page` is
// open and `size` > 0.
std::size_t InternetReadFile(InternetPage& page, void* buffer, std::size_t size);

// Closes a page or a session; closing a closed one does nothing. The handle
// is released whatever happens; the result says whether the close succeeded
// (the real system never fails it), and callers are free to ignore
// it.
bool InternetCloseHandle(InternetPage& page) noexcept;
bool InternetCloseHandle(InternetSession& session) noexcept;

// How many sessions and pages are open in the process: each open session and
// each open page counts one, until it is closed or destroyed.
int InternetHandleCount() noexcept;

// An open page whose whole body is `body`, for `url`, with no connection
// behind it: what an Env that serves a host inside the program hands out.
// It reads and closes like any other page.
InternetPage InternetPageFromBody(const std::string& url, std::string body);

// The error the layer raises for libcurl's code `code`, with libcurl's text.
NetworkError InternetError(int code);

}  // namespace platform
