/*
 * Implements the Internet layer on libcurl. Each page owns its own easy and multi handle, and the
 * caller's own thread advances the transfer only while it waits: first for the headers while
 * opening, then for body bytes in each read. libcurl's callbacks store header progress and body
 * bytes in the page's State, and Drive is the single loop that pumps the transfer and enforces the
 * deadlines. The public functions check the handle and pass the call to the Env the session or
 * page belongs to, and Env's methods here do the libcurl work. A global atomic counts the live
 * session and page states.
 */
#include "platform/services/internet.h"

#include "text/ascii.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Open sessions and pages, counted by their states.
std::atomic<int> g_liveHandles{0};

// Counts one live handle for as long as the State that holds it exists. Sessions and pages own
// their State through unique_ptr, so moving one keeps the count unchanged, and closing or
// destroying it gives the count back.
struct LiveHandle {
    LiveHandle() noexcept { ++g_liveHandles; }
    ~LiveHandle() { --g_liveHandles; }
    LiveHandle(const LiveHandle&) = delete;
    LiveHandle& operator=(const LiveHandle&) = delete;
};

[[noreturn]] void Raise(CURLcode code) {
    throw InternetError(static_cast<int>(code));
}

// Errors of the multi interface are reported apart from those of transfers.
constexpr int kMultiCodeBase = 1000;

// Multi codes are offset by kMultiCodeBase so they never collide with a CURLcode of the same
// number; a CURLMcode of 1 is raised as 1001.
[[noreturn]] void Raise(CURLMcode code) {
    const char* text = curl_multi_strerror(code);
    throw NetworkError(kMultiCodeBase + static_cast<int>(code), text != nullptr ? text : "");
}

void GlobalInit() {
    // curl_global_init must run before any other libcurl use; call_once runs it once for the
    // process.
    static std::once_flag once;
    // A failed initialisation raises and is tried again by the next session.
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) Raise(code);
    });
}

}  // namespace

// Copied into each page at opening, so closing the session afterwards does not affect pages
// already opened.
struct InternetSession::State {
    LiveHandle live;
    std::string userAgent;
    InternetTimeouts timeouts;
};

struct InternetPage::State {
    LiveHandle live;
    std::string url;
    // Both handles are owned by this State; `result` means something only once `done` is set from
    // the multi handle's completion message.
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
    InternetTimeouts timeouts;

    std::string body;                      // bytes received and not yet read, from readPos
    char errorText[CURL_ERROR_SIZE] = {};  // libcurl's detailed message
    std::size_t readPos = 0;
    bool sawLocation = false;  // the current response names a redirect target
    bool headersDone = false;  // the final response's headers have all arrived
    bool done = false;
    CURLcode result = CURLE_OK;
    Clock::time_point started;  // when the request was made
    Clock::time_point lastActivity;
    std::exception_ptr callbackError;  // raised inside a callback, rethrown outside

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The easy handle is taken out of the multi handle before either is cleaned up. Each step
    // checks what was set up, because OpenUrl may raise partway through.
    ~State() {
        if (added) curl_multi_remove_handle(multi, easy);
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    // libcurl calls this once per header line of every response, redirects and 1xx responses
    // included. Trace: "HTTP/1.1 302" clears sawLocation, "Location: /x" sets it, and the blank
    // line sees a 302 redirect, so headersDone stays false; the next "HTTP/1.1 200" and blank line
    // set it. A 3xx without Location counts as the final page, and a 100 stays below 200.
    // Returning any value other than `length` makes libcurl abort the transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<State*>(user);
        const std::size_t length = size * count;
        self->lastActivity = Clock::now();
        const std::string_view line(data, length);
        if (text::ascii::StartsWithNoCase(line, "http/")) {
            self->sawLocation = false;  // a new response begins
        } else if (text::ascii::StartsWithNoCase(line, "location:")) {
            self->sawLocation = true;
        } else if (line == "\r\n" || line == "\n") {
            // Informational responses and redirects that will be followed
            // are not the page.
            long status = 0;
            curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
            const bool redirect = status >= 300 && status < 400 && self->sawLocation;
            if (status >= 200 && !redirect) self->headersDone = true;
        }
        return length;
    }

    // Any exception from append, such as std::bad_alloc, is caught because it must not unwind
    // through libcurl's C code; it is stored for Drive to rethrow. Arriving body bytes also mark
    // the headers done.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<State*>(user);
        const std::size_t length = size * count;
        try {
            self->body.append(data, length);
        } catch (...) {
            self->callbackError = std::current_exception();
            return 0;  // ends the transfer
        }
        self->headersDone = true;
        self->lastActivity = Clock::now();
        return length;
    }

    // The transfer's failure, in libcurl's detailed words when it gave some
    // ("Failed to connect to 127.0.0.1 port 9 after 0 ms: Connection
    // refused"), else in its text for the code.
    [[noreturn]] void RaiseResult() const {
        // errorText is filled by libcurl through CURLOPT_ERRORBUFFER and stays empty when it had
        // nothing to add.
        if (errorText[0] != '\0') throw NetworkError(static_cast<int>(result), errorText);
        Raise(result);
    }

    // CURLINFO_REQUEST_SIZE stays 0 until the request has gone out. While it is 0, Drive keeps
    // resetting the idle clock, so resolving and connecting are bounded by libcurl's connect
    // timeout and the page deadline.
    bool RequestSent() const {
        long bytes = 0;
        return curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &bytes) == CURLE_OK && bytes > 0;
    }

    // Runs the transfer until `ready` holds or the transfer has ended. Raises
    // a timeout when nothing arrives for `idle`, or when the page has taken
    // longer than its timeouts allow since its request; while connecting,
    // libcurl's connect timeout applies instead of `idle`.
    void Drive(const std::function<bool()>& ready, std::chrono::milliseconds idle) {
        // The idle clock restarts at each Drive, so every read gets a full receive timeout, while
        // the page deadline counted from `started` keeps running.
        lastActivity = Clock::now();
        while (!ready() && !done) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            if (elapsed >= timeouts.page) Raise(CURLE_OPERATION_TIMEDOUT);
            if (!RequestSent()) lastActivity = Clock::now();
            int running = 0;
            CURLMcode mc = curl_multi_perform(multi, &running);
            // Rethrown before `mc` is checked, so a callback's own exception surfaces and not
            // libcurl's write error.
            if (callbackError) std::rethrow_exception(std::exchange(callbackError, nullptr));
            if (mc != CURLM_OK) Raise(mc);
            int queued = 0;
            // All queued messages are drained; with a single easy handle, only its completion
            // message matters.
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    done = true;
                    result = message->data.result;
                }
            }
            if (ready() || done) break;
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity);
            if (waited >= idle) Raise(CURLE_OPERATION_TIMEDOUT);
            const auto left = std::min(idle - waited, timeouts.page - elapsed);
            // Worked numbers: idle 30000 ms with 200 waited leaves 29800, and a page limit of
            // 60000 ms with 59500 elapsed leaves 500, so the poll waits 500 ms. The clamp to
            // between 1 and 1000 ms makes the loop recheck its deadlines at least once a second
            // and never poll with no wait.
            const auto wait = std::clamp<long long>(left.count(), 1, 1000);
            mc = curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
            if (mc != CURLM_OK) Raise(mc);
        }
    }
};

// ---- InternetSession --------------------------------------------------------

InternetSession::InternetSession() noexcept = default;
InternetSession::~InternetSession() = default;
InternetSession::InternetSession(InternetSession&& other) noexcept = default;
InternetSession& InternetSession::operator=(InternetSession&& other) noexcept = default;

InternetSession InternetOpenA(const std::string& userAgent, Env& env) {
    InternetSession session = env.OpenSession(userAgent);
    // Whatever opened it, the session's pages go through the Env it was asked of.
    session.env_ = &env;
    // The timeouts come from the Env the caller named, after OpenSession, and pages copy them at
    // opening.
    session.state_->timeouts = env.Timeouts();
    return session;
}

InternetSession Env::OpenSession(const std::string& userAgent) {
    // Initialises libcurl before the first session exists, so every later OpenUrl finds it ready.
    GlobalInit();
    InternetSession session;
    session.state_ = std::make_unique<InternetSession::State>();
    session.state_->userAgent = userAgent;
    return session;
}

bool InternetCloseHandle(InternetSession& session) noexcept {
    if (!session.IsOpen()) return true;
    return session.env_->CloseSession(session);
}

bool Env::CloseSession(InternetSession& session) noexcept {
    // Resetting the state releases the session's handle count.
    session.state_.reset();
    return true;
}

// ---- InternetPage -----------------------------------------------------------

InternetPage::InternetPage() noexcept = default;
InternetPage::~InternetPage() = default;
InternetPage::InternetPage(InternetPage&& other) noexcept = default;
InternetPage& InternetPage::operator=(InternetPage&& other) noexcept = default;

namespace {

template <class T>
void SetOption(CURL* easy, CURLoption option, T value) {
    const CURLcode code = curl_easy_setopt(easy, option, value);
    if (code != CURLE_OK) Raise(code);
}

}  // namespace

InternetPage InternetOpenUrlA(InternetSession& session, const std::string& url) {
    // A closed session raises before its Env is used.
    if (!session.IsOpen()) Raise(CURLE_BAD_FUNCTION_ARGUMENT);
    InternetPage page = session.env_->OpenUrl(session, url);
    // Later reads and closing of the page go through the session's Env.
    page.env_ = session.env_;
    return page;
}

const std::string& InternetPage::url() const noexcept {
    // A static empty string, so the returned reference stays valid for a closed page.
    static const std::string kNone;
    return state_ ? state_->url : kNone;
}

InternetPage Env::OpenUrl(InternetSession& session, const std::string& url) {
    if (!session.IsOpen()) Raise(CURLE_BAD_FUNCTION_ARGUMENT);
    const InternetSession::State& settings = *session.state_;

    // The state is held by unique_ptr from the start, so a Raise at any later step frees whatever
    // handles exist through ~State.
    auto state = std::make_unique<InternetPage::State>();
    state->url = url;
    state->timeouts = settings.timeouts;
    state->started = Clock::now();
    state->easy = curl_easy_init();
    state->multi = curl_multi_init();
    if (state->easy == nullptr || state->multi == nullptr) Raise(CURLE_FAILED_INIT);

    CURL* easy = state->easy;
    // The error buffer lives in the same State that owns the easy handle, so it lasts as long as
    // libcurl may write to it.
    SetOption(easy, CURLOPT_ERRORBUFFER, state->errorText);
    SetOption(easy, CURLOPT_URL, url.c_str());
    SetOption(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
    // Only http and https are allowed, for the first request and for every redirect, with at most
    // 30 redirects.
    SetOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    SetOption(easy, CURLOPT_MAXREDIRS, 30L);
    SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS,
              static_cast<long>(settings.timeouts.connect.count()));
    // Stops libcurl from using signals, which a multithreaded program cannot share safely.
    SetOption(easy, CURLOPT_NOSIGNAL, 1L);
    // Keeps a proxy's CONNECT response out of OnHeader, so its status line and blank line do not
    // count as the page's headers.
    SetOption(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    SetOption(easy, CURLOPT_HEADERFUNCTION, &InternetPage::State::OnHeader);
    // The State stays at the same address when the unique_ptr moves into the page, so the
    // callbacks keep pointing at it.
    SetOption(easy, CURLOPT_HEADERDATA, state.get());
    SetOption(easy, CURLOPT_WRITEFUNCTION, &InternetPage::State::OnBody);
    SetOption(easy, CURLOPT_WRITEDATA, state.get());

    const CURLMcode added = curl_multi_add_handle(state->multi, easy);
    if (added != CURLM_OK) Raise(added);
    state->added = true;

    InternetPage::State& s = *state;
    s.Drive([&s] { return s.headersDone; }, settings.timeouts.receive);
    // A failure after the headers, even within the same wait, belongs to
    // the body and is raised by the read that reaches it.
    if (!s.headersDone && s.result != CURLE_OK) s.RaiseResult();

    InternetPage page;
    page.state_ = std::move(state);
    return page;
}

std::size_t InternetReadFile(InternetPage& page, void* buffer, std::size_t size) {
    if (!page.IsOpen()) Raise(CURLE_BAD_FUNCTION_ARGUMENT);
    return page.env_->ReadPage(page, buffer, size);
}

std::size_t Env::ReadPage(InternetPage& page, void* buffer, std::size_t size) {
    if (!page.IsOpen()) Raise(CURLE_BAD_FUNCTION_ARGUMENT);
    InternetPage::State& s = *page.state_;
    // Once every buffered byte has been read, the buffer is emptied and the transfer is driven
    // until new bytes come or it ends. Example: with "abcdef" buffered, reads of 4 and 2 bytes are
    // served from memory, and only the third read drives the transfer.
    if (s.readPos == s.body.size()) {
        s.body.clear();
        s.readPos = 0;
        s.Drive([&s] { return !s.body.empty(); }, s.timeouts.receive);
    }
    const std::size_t available = s.body.size() - s.readPos;
    // Drive returns with nothing buffered only when the transfer has ended.
    if (available == 0) {
        // The transfer has ended; bytes it delivered were all read first.
        if (s.result != CURLE_OK) s.RaiseResult();
        return 0;
    }
    const std::size_t count = std::min(size, available);
    std::memcpy(buffer, s.body.data() + s.readPos, count);
    s.readPos += count;
    return count;
}

bool InternetCloseHandle(InternetPage& page) noexcept {
    if (!page.IsOpen()) return true;
    return page.env_->ClosePage(page);
}

bool Env::ClosePage(InternetPage& page) noexcept {
    page.state_.reset();
    return true;
}

int InternetHandleCount() noexcept {
    return g_liveHandles.load();
}

// With no handles and `done` already set, Drive never loops, so reads hand out `body` and then
// return 0; the default timeouts are never consulted.
InternetPage InternetPageFromBody(const std::string& url, std::string body) {
    InternetPage page;
    page.state_ = std::make_unique<InternetPage::State>();
    page.state_->url = url;
    page.state_->body = std::move(body);
    page.state_->headersDone = true;
    page.state_->done = true;
    return page;
}

NetworkError InternetError(int code) {
    const char* text = curl_easy_strerror(static_cast<CURLcode>(code));
    return NetworkError(code, text != nullptr ? text : "");
}

}  // namespace platform
