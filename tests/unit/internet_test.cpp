/*
 * Exercises the platform Internet wrappers against a local HttpServer that serves canned
 * responses, with a ScopedProxy sending requests through that server so absolute URLs such as
 * kPageUrl reach it. Each test opens a session with InternetOpenA and a page with
 * InternetOpenUrlA, then drains the page with InternetReadFile until it returns 0. Failures
 * surface as NetworkError exceptions, and NetworkErrorCode captures their code and text.
 * Parameterised suites walk tables of statuses, transport errors and injected faults. Several
 * tests compare InternetHandleCount before and after, or call WaitUntilIdle, to check that handles
 * and connections are released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/services/internet.h"
#include "tests/support/case_names.h"
#include "tests/support/http_server.h"
#include "tests/support/test_env.h"

namespace {

using platform::InternetPage;
using platform::InternetSession;
using testsupport::CannedResponse;
using testsupport::HttpServer;

// Registered in the tests below either under this full URL or under its path alone, "/page.htm".
constexpr const char* kPageUrl = "http://www.site.example/page.htm";

// Reads a page to its end in reads of `size` bytes.
std::string ReadAll(InternetPage& page, std::size_t size) {
    std::string body;
    std::string buffer(size, '\0');
    // A read of 0 bytes ends the loop; a failing read throws out of InternetReadFile instead, so
    // the caller sees the error rather than a short body.
    while (const std::size_t n = platform::InternetReadFile(page, buffer.data(), size)) {
        // A read must never report more bytes than the buffer it was given.
        EXPECT_LE(n, size);
        // Only the first n bytes are appended, because the buffer still holds stale bytes from
        // earlier, longer reads.
        body.append(buffer, 0, n);
    }
    return body;
}

// The code of the NetworkError that `action` raises, or 0 when it raises none.
template <class F>
int NetworkErrorCode(F action, std::string* text = nullptr) {
    try {
        action();
    } catch (const platform::NetworkError& e) {
        if (text != nullptr) *text = e.text();
        // Only NetworkError is caught; any other exception escapes and fails the test, and `text`
        // is left untouched when nothing is raised.
        return e.code();
    }
    // Since 0 means "no error", a test that expects a failure checks for a nonzero code.
    return 0;
}

// Members are built in order: the server first, then a proxy made from server.url(), then the
// environment. They are destroyed in reverse, so the proxy goes before the server.
class InternetTest : public ::testing::Test {
protected:
    HttpServer server;
    testsupport::ScopedProxy proxy{server.url()};
    testsupport::TestEnv env;
};

TEST_F(InternetTest, SendsTheFullUrlAndUserAgentThroughTheProxy) {
    server.Respond(kPageUrl, {.body = "hello"});
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    EXPECT_EQ(ReadAll(page, 100), "hello");

    // Exactly one request is expected, so neither the open nor the reads may send a second
    // request.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Through a proxy, the request line carries the absolute URL rather than only the path.
    EXPECT_EQ(requests[0].line, std::string("GET ") + kPageUrl + " HTTP/1.1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Brindle");
}

TEST_F(InternetTest, OpenReturnsOnceTheHeadersHaveArrived) {
    // The body is held back until the page is open; an open that waited for
    // it would run into the receive timeout.
    env.SetTimeouts({std::chrono::seconds(30), std::chrono::seconds(5)});
    std::promise<void> opened;
    // A shared_future is copyable, so the server's callback can hold it by value.
    std::shared_future<void> gate = opened.get_future().share();
    // beforeBody blocks the server after the headers until `opened` is set, and that only happens
    // once InternetOpenUrlA has returned.
    server.Respond("/page.htm", {.body = "body bytes", .beforeBody = [gate] { gate.wait(); }});

    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    opened.set_value();
    // Reads of 4 bytes split the 10-byte body into 4, 4 and 2.
    EXPECT_EQ(ReadAll(page, 4), "body bytes");
}

TEST_F(InternetTest, ReadsTheWholeBodyWhateverTheChunksAndReadSizes) {
    std::string body;
    // Numbered lines are added until there are at least 200,000 bytes, so the body spans many
    // chunks and many reads.
    for (int i = 0; body.size() < 200'000; ++i) body += "line " + std::to_string(i) + "\r\n";
    for (const bool withLength : {true, false}) {
        for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}, std::size_t{5000}}) {
            // The same URL is registered again for each combination of length header and chunk
            // size.
            server.Respond(kPageUrl, {.body = body, .withLength = withLength, .chunkSize = chunk});
            for (const std::size_t readSize :
                 {std::size_t{1}, std::size_t{4096}, std::size_t{1 << 20}}) {
                if (readSize == 1 && chunk == 7) continue;  // slow and adds nothing
                InternetSession session = platform::InternetOpenA("Brindle", env);
                InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
                // The streamed message names the combination that failed.
                EXPECT_EQ(ReadAll(page, readSize), body)
                    << "length " << withLength << ", chunks " << chunk << ", reads " << readSize;
            }
        }
    }
}

struct StatusCase {
    const char* name;
    const char* url;
    const char* body;
};

// Each body is what the reader must see: the 404 page's own text, nothing at all, and for the
// redirect the target's body rather than the 302's "moved".
const StatusCase kStatusCases[] = {
    {"not found", "http://www.site.example/missing.htm", "not here"},
    {"empty", "http://www.site.example/empty.htm", ""},
    {"redirect", "http://www.site.example/moved.htm", "arrived"},
};

class AnyStatus : public InternetTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    // SetUp runs after the InternetTest members are constructed, so the server can already take
    // responses.
    void SetUp() override {
        server.Respond("/missing.htm", {.status = "404 Not Found", .body = "not here"});
        server.Respond("/empty.htm", {.body = ""});
        server.Respond("/moved.htm", {.status = "302 Found",
                                      .headers = {"Location: http://www.site.example/target.htm"},
                                      .body = "moved"});
        server.Respond("/target.htm", {.body = "arrived"});
    }
};

// A 404 still yields an open page with its body; an HTTP status alone raises no NetworkError.
TEST_P(AnyStatus, GivesAPageAndRedirectsAreFollowed) {
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, GetParam().url);
    EXPECT_EQ(ReadAll(page, 64), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Internet, AnyStatus, ::testing::ValuesIn(kStatusCases),
                         testsupport::RowName());

TEST_F(InternetTest, BytesBeforeAFailureAreReadBeforeItIsRaised) {
    server.Respond(
        kPageUrl,
        {.body = std::string(5000, 'x'), .cut = CannedResponse::Cut::kClose, .cutAt = 1000});
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    std::string body;
    // The reads run inside NetworkErrorCode, so bytes gathered before the exception stay in
    // `body`.
    const int code = NetworkErrorCode([&] {
        char buffer[300];
        while (const std::size_t n = platform::InternetReadFile(page, buffer, sizeof buffer)) {
            body.append(buffer, n);
        }
    });
    // 18 is the code that kErrorCases pairs with a transfer closed before its end.
    EXPECT_EQ(code, 18);
    // All 1000 bytes sent before the cut must be handed out before the error is raised.
    EXPECT_EQ(body, std::string(1000, 'x'));
}

TEST_F(InternetTest, ClosingAPageLeavesTheRestUnread) {
    // The server stalls after the first bytes; closing must not wait for it.
    server.Respond(
        kPageUrl,
        {.body = std::string(1000, 'x'), .cut = CannedResponse::Cut::kStall, .cutAt = 10});
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    char buffer[10];
    // Only the first bytes are read; the remaining 990 are held back by the stall.
    EXPECT_GT(platform::InternetReadFile(page, buffer, sizeof buffer), 0u);
    platform::InternetCloseHandle(page);
    EXPECT_FALSE(page.IsOpen());
    EXPECT_TRUE(server.WaitUntilIdle());  // the connection is gone
}

TEST_F(InternetTest, HandlesMoveAndCloseTheirResources) {
    server.Respond(kPageUrl, {.body = "abc"});
    InternetSession session = platform::InternetOpenA("Brindle", env);
    // The moved-from session must report closed; opening a URL on it later must raise an error.
    InternetSession moved = std::move(session);
    EXPECT_FALSE(session.IsOpen());
    ASSERT_TRUE(moved.IsOpen());

    InternetPage first = platform::InternetOpenUrlA(moved, kPageUrl);
    // A default-constructed page holds nothing until it is move-assigned.
    InternetPage second;
    second = std::move(first);
    EXPECT_FALSE(first.IsOpen());
    platform::InternetCloseHandle(moved);  // pages outlive their session
    EXPECT_EQ(ReadAll(second, 8), "abc");

    char byte;
    // Using a moved-from page or session raises a NetworkError whose exact code is not fixed, only
    // nonzero.
    EXPECT_NE(NetworkErrorCode([&] { platform::InternetReadFile(first, &byte, 1); }), 0);
    EXPECT_NE(NetworkErrorCode([&] { platform::InternetOpenUrlA(session, kPageUrl); }), 0);
}

struct ErrorCase {
    const char* name;
    bool refusingProxy;  // else the loopback server is the proxy
    const char* url;
    int code;
    // Matched as a whole regular expression, so literal dots are escaped and the refused row
    // allows any port and elapsed time.
    const char* text;
};

// In the mid-body row, "4000 bytes remaining" is the 5000-byte body less the 1000 bytes sent
// before the close.
const ErrorCase kErrorCases[] = {
    // libcurl's detailed words where it has them.
    {"refused", true, kPageUrl, 7,
     "Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ after [0-9]+ ms: .+"},
    {"closed mid-body", false, "http://x.example/mid-body.htm", 18,
     "transfer closed with 4000 bytes remaining to read"},
    {"closed without answer", false, "http://x.example/hang-up.htm", 52, "Empty reply from server"},
    {"no answer", false, "http://x.example/silent.htm", 28, "Timeout was reached"},
    {"body stalls", false, "http://x.example/stall.htm", 28, "Timeout was reached"},
    {"bad URL", false, "http://", 3, "URL using bad/illegal format or missing URL"},
    {"other scheme", false, "ftp://x.example/a", 1,
     "Protocol \"ftp\" not supported or disabled in libcurl"},
};

// Not derived from InternetTest, because the proxy has to be chosen per row inside the test.
class InternetErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override {
        server.Respond(
            "/mid-body.htm",
            {.body = std::string(5000, 'x'), .cut = CannedResponse::Cut::kClose, .cutAt = 1000});
        server.Respond("/hang-up.htm", {.hangUp = true});
        server.Respond("/silent.htm", {.silent = true});
        server.Respond(
            "/stall.htm",
            {.body = std::string(5000, 'x'), .cut = CannedResponse::Cut::kStall, .cutAt = 100});
        // The short second timeout keeps the silent and stall rows brief; both expect the timeout
        // text.
        env.SetTimeouts({std::chrono::seconds(30), std::chrono::milliseconds(300)});
    }

    HttpServer server;
    testsupport::TestEnv env;
    // A port that refuses connections, used as the proxy only by the refused row.
    testsupport::RefusingPort refusing;
};

TEST_P(InternetErrors, RaiseNetworkErrorsWithTheLayersText) {
    const ErrorCase& c = GetParam();
    {
        // The proxy is scoped to this block, so it is gone before WaitUntilIdle checks that the
        // failed transfer left no connection behind.
        testsupport::ScopedProxy proxy(c.refusingProxy ? refusing.url() : server.url());
        std::string text;
        const int code = NetworkErrorCode(
            [&] {
                InternetSession session = platform::InternetOpenA("Brindle", env);
                InternetPage page = platform::InternetOpenUrlA(session, c.url);
                // The read is needed for rows that fail only after the headers, such as mid-body
                // and stall.
                ReadAll(page, 4096);
            },
            &text);
        EXPECT_EQ(code, c.code);
        EXPECT_THAT(text, ::testing::MatchesRegex(c.text));
    }
    EXPECT_TRUE(server.WaitUntilIdle());
}

INSTANTIATE_TEST_SUITE_P(Internet, InternetErrors, ::testing::ValuesIn(kErrorCases),
                         testsupport::RowName());

TEST_F(InternetTest, APageThatNeverEndsIsStoppedByThePageTimeout) {
    // Bytes keep coming, so the wait for the next ones never runs out.
    server.Respond(kPageUrl, {.body = "one more line\n", .withLength = false, .endless = true});
    // The first two limits are 30 s, so only the third, 500 ms limit can stop a page whose bytes
    // never stop.
    env.SetTimeouts(
        {std::chrono::seconds(30), std::chrono::seconds(30), std::chrono::milliseconds(500)});
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    std::size_t received = 0;
    std::string text;
    const int code = NetworkErrorCode(
        [&] {
            char buffer[4096];
            while (const std::size_t n = platform::InternetReadFile(page, buffer, sizeof buffer)) {
                received += n;
            }
        },
        &text);
    EXPECT_EQ(code, 28);
    EXPECT_EQ(text, "Timeout was reached");
    // Bytes arrive before the error, so the page limit fires during reading, not while waiting for
    // a first answer.
    EXPECT_GT(received, 0u);
    platform::InternetCloseHandle(page);
    EXPECT_TRUE(server.WaitUntilIdle());
}

struct FaultCase {
    const char* name;
    testsupport::InternetOp op;
    int code;
    const char* text;
};

const FaultCase kFaultCases[] = {
    {"open", testsupport::InternetOp::kOpen, 2, "Failed initialization"},
    {"open URL", testsupport::InternetOp::kOpenUrl, 6, "Couldn't resolve host name"},
    {"read", testsupport::InternetOp::kRead, 56, "Failure when receiving data from the peer"},
};

class InjectedFault : public InternetTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, FailsItsOperationAndLeavesNoHandleOpen) {
    const FaultCase& c = GetParam();
    server.Respond(kPageUrl, {.body = "abc"});
    // Counts are taken relative to `before`, so handles held elsewhere do not matter.
    const int before = platform::InternetHandleCount();
    // The fault is armed before any call, and env.failures() must later show that it was hit
    // exactly once.
    env.FailInternet(c.op, "", c.code);
    std::string text;
    const int code = NetworkErrorCode(
        [&] {
            InternetSession session = platform::InternetOpenA("Brindle", env);
            // Each check is reached only if the previous call succeeded; a session and a page add
            // one handle each.
            EXPECT_EQ(platform::InternetHandleCount(), before + 1);
            InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
            EXPECT_EQ(platform::InternetHandleCount(), before + 2);
            ReadAll(page, 64);
        },
        &text);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(env.failures(), 1);
    // When the exception unwinds the lambda, the page and session destructors bring the count back
    // down.
    EXPECT_EQ(platform::InternetHandleCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Internet, InjectedFault, ::testing::ValuesIn(kFaultCases),
                         testsupport::RowName());

TEST_F(InternetTest, AFailedCloseStillReleasesTheHandle) {
    using testsupport::InternetOp;
    server.Respond(kPageUrl, {.body = "abc"});
    const int before = platform::InternetHandleCount();
    // The fault names the session (no URL), so the page's close goes through.
    InternetSession session = platform::InternetOpenA("Brindle", env);
    InternetPage page = platform::InternetOpenUrlA(session, kPageUrl);
    // A fault under "no such page" matches neither handle here, so the page's close goes through
    // and the fault never counts.
    env.FailInternet(InternetOp::kClose, "no such page", 55);
    EXPECT_EQ(ReadAll(page, 64), "abc");
    EXPECT_TRUE(platform::InternetCloseHandle(page));
    // The unused fault is dropped before one is armed for the session.
    env.ClearFaults();
    env.FailInternet(InternetOp::kClose, "", 55);
    // The close reports failure, yet the handle is released, as IsOpen and the handle count show.
    EXPECT_FALSE(platform::InternetCloseHandle(session));
    EXPECT_FALSE(session.IsOpen());
    EXPECT_TRUE(platform::InternetCloseHandle(session)) << "closing a closed handle does nothing";
    // Only the session's failing close is counted.
    EXPECT_EQ(env.failures(), 1);
    EXPECT_EQ(platform::InternetHandleCount(), before);
    EXPECT_TRUE(server.WaitUntilIdle());
}

}  // namespace
