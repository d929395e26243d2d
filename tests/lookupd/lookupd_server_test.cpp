// brindle-lookupd as a client meets it: the built program runs as a child
// process on a loopback port, with a loopback server playing the registries
// behind it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "lookupd/front_desk.h"
#include "service/lookup_service.h"
#include "tests/lookupd/lookupd_process.h"
#include "tests/service/service_fixture.h"

namespace {

using namespace std::chrono_literals;
using servicetest::Query;
using servicetest::ReadAsProgram;
using servicetest::RegistryFixture;
using testsupport::Count;
using testsupport::Lookupd;

// Both host names come from build-time macros, so the targets below name the hosts the built
// program is given.
const std::string kLookupHost = BRINDLE_LOOKUP_HOST_FOR_TESTS;
const std::string kMakerHost = BRINDLE_MAKER_HOST_FOR_TESTS;

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends on `fd` until it closes or `limit` passes.
std::string ReadAll(int fd, std::chrono::milliseconds limit) {
    // The deadline is fixed once and each poll waits only for the time left, so the whole read is
    // bounded by limit however slowly data arrives.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string out;
    char buffer[8192];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or error ends the read, as does a deadline already past.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero from recv means the server closed, which is the normal end for the "Connection:
        // close" requests here.
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Sends `request` as it is and returns the whole reply (the server closes
// after it: requests here say "Connection: close" or are refused).
std::string Exchange(int port, const std::string& request, std::chrono::milliseconds limit = 30s) {
    // Returns "" when the connection fails, which StatusOf reads as 0.
    const int fd = Connect(port);
    if (fd < 0) return "";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = ReadAll(fd, limit);
    ::close(fd);
    return reply;
}

std::string Request(const std::string& target, const std::string& method = "GET",
                    const std::string& host = "127.0.0.1") {
    // Connection: close makes the server end the connection after replying, so ReadAll returns at
    // end of stream rather than at its deadline.
    return method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

int StatusOf(const std::string& reply) {
    // Reads the number after "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives 404. Any other start,
    // including an empty reply from a dropped connection, gives 0.
    return reply.starts_with("HTTP/1.1 ") ? std::atoi(reply.c_str() + 9) : 0;
}

std::string BodyOf(const std::string& reply) {
    const std::size_t end = reply.find("\r\n\r\n");
    // Everything after the first blank line, or "" when the head never ends.
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

std::string HeaderOf(const std::string& reply, const std::string& name) {
    std::smatch value;
    const std::string head = reply.substr(0, reply.find("\r\n\r\n"));
    // Searches only the head for the name right after a CRLF, so the status line never matches.
    // The match is case-sensitive, and the first occurrence wins.
    if (!std::regex_search(head, value, std::regex("\r\n" + name + ": ([^\r]*)"))) return "";
    return value[1];
}

std::string Record(const std::string& first, const std::string& last) {
    return servicetest::NetworkRecord(first, last, "TEST-NET");
}

RegistryFixture::Blocks Blocks() {
    return {{"20.0.0.0/8", "arin"}};
}

std::string BootstrapOf(const RegistryFixture& fixture) {
    return fixture.Options().bootstrapFile;
}

TEST(Pages, OriginAndAbsoluteFormGiveTheBuiltInServicesPages) {
    RegistryFixture fixture(Blocks());
    fixture.Answer("arin", "20.0.0.1", Record("20.0.0.0", "20.0.0.255"));
    service::LookupService builtIn(fixture.Options());
    // The in-process service gives the reference pages: the first answer comes from the registry
    // and the second from its cache. The server's bodies must match them byte for byte.
    const std::string fresh = builtIn.Answer(Query("20.0.0.1")).body;
    const std::string kept = builtIn.Answer(Query("20.0.0.1")).body;
    ASSERT_EQ(ReadAsProgram(fresh).contact, "@net.test");

    // A rate of 0, so the many requests in this test are never refused with 429.
    Lookupd server({"--bootstrap", BootstrapOf(fixture), "--rate", "0"});
    ASSERT_GT(server.port(), 0) << server.Log();
    const std::string origin = Exchange(server.port(), Request(Query("20.0.0.1")));
    EXPECT_EQ(StatusOf(origin), 200) << origin;
    EXPECT_EQ(HeaderOf(origin, "Content-Type"), "text/html");
    // The server's first lookup is a cache miss, so it must equal the in-process service's fresh
    // page.
    EXPECT_EQ(BodyOf(origin), fresh);
    const std::string absolute = Exchange(
        server.port(), Request("http://" + kLookupHost + Query("20.0.0.1"), "GET", kLookupHost));
    // The absolute form with the lookup host's Host header is the same lookup, so it is answered
    // from the server's cache.
    EXPECT_EQ(BodyOf(absolute), kept) << "the server's cache answered";
    EXPECT_EQ(fixture.RequestCount(), 2u) << "one lookup in-process, one by the server";

    // HEAD gets the GET status and a Content-Length equal to the GET body's size, but no body.
    const std::string head = Exchange(server.port(), Request(Query("20.0.0.1"), "HEAD"));
    EXPECT_EQ(StatusOf(head), 200);
    EXPECT_EQ(BodyOf(head), "");
    EXPECT_EQ(HeaderOf(head, "Content-Length"), std::to_string(kept.size()));

    for (const std::string& target :
         {std::string("/upgrade.htm"), "http://" + kMakerHost + "/upgrade.htm"}) {
        const std::string upgrade = Exchange(server.port(), Request(target));
        EXPECT_EQ(StatusOf(upgrade), 200) << target;
        EXPECT_EQ(BodyOf(upgrade), builtIn.Answer("/upgrade.htm").body) << target;
    }
    // A path that is neither the lookup nor the upgrade page gives 404.
    EXPECT_EQ(StatusOf(Exchange(server.port(), Request("/index.html"))), 404);

    // The access log: one line per request, the address and the cache's
    // part, and nothing else of the query.
    const std::string log = server.WaitForLog(" client=127.0.0.1 ", 6);
    // Six requests were made: the origin, absolute and HEAD lookups, two upgrade pages and
    // /index.html.
    EXPECT_EQ(Count(log, " client=127.0.0.1 "), 6u) << log;
    EXPECT_EQ(Count(log, "page=lookup address=20.0.0.1 cache=miss"), 1u) << log;
    // The absolute-form and HEAD lookups were the two hits; the first lookup was the single miss.
    EXPECT_EQ(Count(log, "page=lookup address=20.0.0.1 cache=hit"), 2u) << log;
    // The linkname parameter in the query never reaches the log.
    EXPECT_EQ(log.find("linkname"), std::string::npos);
}

TEST(Pages, ServesTheUpgradeNoticeItIsGiven) {
    // The process id in the name keeps concurrent test runs from sharing one file.
    const auto notice = std::filesystem::temp_directory_path() /
                        ("brindle-notice-" + std::to_string(::getpid()) + ".htm");
    const std::string page = "<HTML><BODY>\n<P>Version 2 is out.</P>\n</BODY></HTML>\n";
    // The temporary stream is flushed and closed at the end of this statement, before the server
    // starts.
    std::ofstream(notice) << page;
    Lookupd server({"--upgrade-notice", notice.string()});
    const std::string reply = Exchange(
        server.port(), Request("http://" + kMakerHost + "/upgrade.htm", "GET", kMakerHost));
    std::filesystem::remove(notice);
    EXPECT_EQ(StatusOf(reply), 200) << server.Log();
    EXPECT_EQ(BodyOf(reply), page);
}

// Drives FrontDesk in-process so the service can run on a manual clock while the desk's own short
// cache runs on real time.
TEST(Pages, APageFromTheCacheIsKeptOnlyAMoment) {
    servicetest::ManualClock clock;
    RegistryFixture fixture(Blocks());
    fixture.Answer("arin", "20.0.0.1", Record("20.0.0.0", "20.0.0.255"));
    service::LookupService lookups(fixture.Options(&clock));
    // A second is long enough that a busy machine cannot let it lapse by chance.
    lookupd::FrontDesk desk(lookups, {kLookupHost, kMakerHost}, std::nullopt, 0, 1s);
    // Returns the cache label the desk wrote into the log entry, together with the body.
    const auto ask = [&] {
        lookupd::LogEntry log;
        const std::string body = desk.Handle("GET", Query("20.0.0.1"), "127.0.0.1", log).body;
        return std::pair(log.cache, body);
    };
    EXPECT_EQ(ask().first, "miss");
    const auto [cache, kept] = ask();
    EXPECT_EQ(cache, "hit");
    // The manual clock moves only the service's time. The desk still answers with a hit and the
    // same body, so its moment is counted on real time.
    clock.now += std::chrono::hours(25);  // the service's record has expired
    EXPECT_EQ(ask(), std::pair(std::string("hit"), kept)) << "still within the moment";
    EXPECT_EQ(fixture.RequestCount(), 1u);
    // 1100 ms passes the one-second moment with a 100 ms margin. The service's record has also
    // expired in manual time, so the registry is asked again.
    std::this_thread::sleep_for(1100ms);
    EXPECT_EQ(ask().first, "miss");
    EXPECT_EQ(fixture.RequestCount(), 2u) << "asked again once the moment had passed";
}

// Requests that get an error (or the connection dropped, status 0) while
// the server keeps serving.
struct Refused {
    const char* name;
    std::string request;
    int status;
};

// One server and one fixture serve the whole suite, and each case then checks that the same server
// still answers. A refusal that broke the server would therefore fail its own case and every later
// one.
class Refusals : public testing::TestWithParam<Refused> {
protected:
    static void SetUpTestSuite() {
        fixture_ = new RegistryFixture(Blocks());
        server_ = new Lookupd({"--bootstrap", BootstrapOf(*fixture_), "--rate", "0"});
    }
    static void TearDownTestSuite() {
        // The server goes first: its destructor stops the program and expects exit status 0 while
        // the fixture's registry still exists.
        delete server_;
        delete fixture_;
    }
    static RegistryFixture* fixture_;
    static Lookupd* server_;
};
RegistryFixture* Refusals::fixture_ = nullptr;
Lookupd* Refusals::server_ = nullptr;

TEST_P(Refusals, GetAnErrorAndTheServerGoesOn) {
    const std::string reply = Exchange(server_->port(), GetParam().request);
    EXPECT_EQ(StatusOf(reply), GetParam().status) << reply.substr(0, 200);
    const std::string next = Exchange(server_->port(), Request("/upgrade.htm"));
    EXPECT_EQ(StatusOf(next), 200);
    // The count covers the whole suite, so neither any refused request nor any of the upgrade
    // pages reached a registry.
    EXPECT_EQ(fixture_->RequestCount(), 0u) << "no registry was asked";
}

std::string ManyHeaders() {
    // The 200 short headers of about 48 bytes each make a head of roughly 9.5 KB with no long
    // line, so the head's total size triggers 431 rather than a single line's length.
    std::string request = "GET /upgrade.htm HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 200; ++i)
        request += "X-Filler-" + std::to_string(i) + ": 0123456789abcdef0123456789abcdef\r\n";
    return request + "\r\n";
}

// The Junk bytes are built with an explicit length of 17 because they contain NUL bytes, which
// would cut a string made from a bare char pointer. The POST row sends a body, so the server must
// cope with a body on a method it refuses.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    testing::Values(
        Refused{"OtherHost", Request("http://example.com/", "GET", "example.com"), 403},
        Refused{"OtherHostLookalike",
                Request("http://" + kLookupHost + ".evil.test" + Query("20.0.0.1")), 403},
        Refused{"Https", Request("https://" + kLookupHost + "/upgrade.htm"), 403},
        Refused{"Tunnel", Request(kLookupHost + ":443", "CONNECT", kLookupHost + ":443"), 403},
        Refused{"Post", "POST /upgrade.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
                405},
        Refused{"Delete", Request("/upgrade.htm", "DELETE"), 405},
        Refused{"NoDomain", Request("/cgi-bin/checkdomain.pl?linkname=x"), 400},
        Refused{"Junk", std::string("\x16\x03\x01\x02\x00\x01\x00\xff junk\r\n\r\n", 17), 400},
        Refused{"HugeLine", Request("/cgi-bin/checkdomain.pl?domain=" + std::string(20000, '1')),
                431},
        Refused{"HugeHeaders", ManyHeaders(), 431},
        Refused{"NoVersion", "GET /upgrade.htm\r\n\r\n", 400}),
    [](const auto& info) { return info.param.name; });

// With a 1 s timeout, the slow client sends its head one byte at a time. Between bytes another
// client must be served, showing one slow connection does not block the others.
TEST(Limits, ASlowClientIsDroppedWhileOthersAreServed) {
    Lookupd server({"--timeout", "1", "--rate", "0"});
    const int slow = Connect(server.port());
    ASSERT_GE(slow, 0);
    const auto start = std::chrono::steady_clock::now();
    std::string reply;
    for (const char c : std::string("GET /upgrade.htm HTTP/1.1\r\n")) {
        if (::send(slow, &c, 1, MSG_NOSIGNAL) != 1) break;
        EXPECT_EQ(StatusOf(Exchange(server.port(), Request("/upgrade.htm"))), 200);
        // The 300 ms read both paces the bytes and stops the loop as soon as the server has
        // answered.
        reply += ReadAll(slow, 300ms);
        if (!reply.empty()) break;
    }
    // Collects the rest of the reply, or waits for it if every byte was sent before the timeout
    // fired.
    reply += ReadAll(slow, 3s);
    ::close(slow);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(StatusOf(reply), 408) << reply;
    // Each byte came well inside the timeout, so 408 within 5 s shows the timeout bounds the whole
    // head, not the gap between bytes.
    EXPECT_LT(took, 5s) << "the whole head must come within the timeout";
}

TEST(Limits, IdenticalLookupsUnderWayShareOneRegistryRequest) {
    RegistryFixture fixture(Blocks());
    fixture.Answer("arin", "20.0.0.7", Record("20.0.0.0", "20.0.0.255"));
    testsupport::CannedResponse slow;
    slow.headers = {"Content-Type: application/rdap+json"};
    slow.body = Record("20.0.0.0", "20.0.0.255");
    slow.beforeBody = [] { std::this_thread::sleep_for(1500ms); };
    fixture.server.Respond("/arin/ip/20.0.0.7", slow);
    Lookupd server({"--bootstrap", BootstrapOf(fixture), "--rate", "0"});

    constexpr int kClients = 200;
    std::vector<std::string> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back(
            [&, i] { replies[i] = Exchange(server.port(), Request(Query("20.0.0.7"))); });
    }
    for (std::thread& t : clients) t.join();
    for (int i = 0; i < kClients; ++i) {
        ASSERT_EQ(StatusOf(replies[i]), 200) << i << ": " << replies[i].substr(0, 200);
        EXPECT_EQ(ReadAsProgram(BodyOf(replies[i])).contact, "@net.test") << i;
    }
    // Only one registry request for 200 clients.
    EXPECT_EQ(fixture.RequestCount(), 1u);
    const std::string log = server.WaitForLog("page=lookup", kClients);
    // One lookup fetched the page, and the clients that joined it while it was under way are
    // logged as "shared"; more than one shows real overlap.
    EXPECT_EQ(Count(log, "cache=miss"), 1u);
    EXPECT_GT(Count(log, "cache=shared"), 1u) << "the clients overlapped";
    EXPECT_EQ(Count(log, "page=lookup"), std::size_t{kClients});
}

// At 3 per minute, the three upgrade-page requests use up the allowance, so the fourth request, a
// lookup, is refused. Retry-After is one interval, 60 / 3 = 20 s.
TEST(Limits, TooManyRequestsFromOneClientGet429) {
    Lookupd server({"--rate", "3"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StatusOf(Exchange(server.port(), Request("/upgrade.htm"))), 200) << i;
    }
    const std::string refused = Exchange(server.port(), Request(Query("20.0.0.1")));
    EXPECT_EQ(StatusOf(refused), 429);
    EXPECT_EQ(HeaderOf(refused, "Retry-After"), "20");
}

TEST(Limits, ConnectionsPastTheMaximumAreTurnedAway) {
    // The 5 s timeout keeps the two idle connections open long enough for the third request to be
    // turned away with 503.
    Lookupd server({"--max-connections", "2", "--timeout", "5"});
    const int first = Connect(server.port());
    const int second = Connect(server.port());
    server.WaitForLog("listening");
    std::this_thread::sleep_for(200ms);  // both taken on
    EXPECT_EQ(StatusOf(Exchange(server.port(), Request("/upgrade.htm"), 5s)), 503);
    ::close(first);
    ::close(second);
    std::string served;
    // Up to 50 tries, 50 ms apart, allow for the server noticing the closed connections some time
    // after they go.
    for (int i = 0; i < 50 && StatusOf(served) != 200; ++i) {
        std::this_thread::sleep_for(50ms);
        served = Exchange(server.port(), Request("/upgrade.htm"));
    }
    EXPECT_EQ(StatusOf(served), 200) << "room again once they have gone";
}

class Stopping : public testing::TestWithParam<int> {};

// The signal comes while a registry request is under way. The server must still send that lookup's
// 200 reply, log it, and exit with status 0.
TEST_P(Stopping, FinishesTheLookupUnderWayAndExitsZero) {
    RegistryFixture fixture(Blocks());
    testsupport::CannedResponse slow;
    slow.headers = {"Content-Type: application/rdap+json"};
    slow.body = Record("20.0.0.0", "20.0.0.255");
    slow.beforeBody = [] { std::this_thread::sleep_for(1500ms); };
    fixture.server.Respond("/arin/ip/20.0.0.9", slow);
    Lookupd server({"--bootstrap", BootstrapOf(fixture)});

    std::string reply;
    std::thread client([&] { reply = Exchange(server.port(), Request(Query("20.0.0.9"))); });
    // Waits up to 500 × 10 ms = 5 s for the registry request to start.
    for (int i = 0; i < 500 && fixture.RequestCount() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(fixture.RequestCount(), 1u);
    EXPECT_EQ(server.Stop(GetParam()), 0) << server.Log();
    client.join();
    EXPECT_EQ(StatusOf(reply), 200);
    EXPECT_EQ(ReadAsProgram(BodyOf(reply)).contact, "@net.test");
    EXPECT_NE(server.Log().find("address=20.0.0.9 cache=miss"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, Stopping, testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

struct BadStart {
    const char* name;
    // args takes the fixture, so a case can use its port.
    std::function<std::vector<std::string>(const RegistryFixture&)> args;
    const char* says;
};

class StartErrors : public testing::TestWithParam<BadStart> {};

TEST_P(StartErrors, SayWhyOnOneLineAndExitNonZero) {
    RegistryFixture fixture(Blocks());
    // With listen false, the constructor does not wait for "listening", and Stop(0) sends no
    // signal but only waits for the exit.
    Lookupd server(GetParam().args(fixture), false);
    EXPECT_NE(server.Stop(0), 0);
    const std::string log = server.Log();
    EXPECT_NE(log.find(GetParam().says), std::string::npos) << log;
    // Exactly one newline in the log means the whole of standard error is the single error line.
    EXPECT_EQ(Count(log, "\n"), 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartErrors,
    testing::Values(
        BadStart{"BadOption",
                 [](auto&) {
                     return std::vector<std::string>{"--cache", "5"};
                 },
                 "unknown option --cache"},
        BadStart{"PortInUse",
                 [](const RegistryFixture& f) {
                     // The fixture's registry server already holds this port, so the bind fails.
                     return std::vector<std::string>{
                         "--listen", "127.0.0.1:" + std::to_string(f.server.port())};
                 },
                 "Address already in use"},
        BadStart{"NoBootstrap",
                 [](auto&) {
                     return std::vector<std::string>{"--bootstrap", "/nonexistent/ipv4.json"};
                 },
                 "cannot read /nonexistent/ipv4.json"},
        BadStart{"BootstrapNotJson",
                 [](auto&) {
                     // The program's own binary is a readable file that is not JSON.
                     return std::vector<std::string>{"--bootstrap", BRINDLE_LOOKUPD_PROGRAM};
                 },
                 "no RDAP bootstrap file"},
        BadStart{"NoNotice",
                 [](auto&) {
                     return std::vector<std::string>{"--upgrade-notice", "/nonexistent/u.htm"};
                 },
                 "cannot read /nonexistent/u.htm"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
