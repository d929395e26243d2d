// The parts of brindle-lookupd that need no connection: the command line,
// the routing of request targets, the rate limit and the access log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "lookupd/access_log.h"
#include "lookupd/options.h"
#include "lookupd/rate_limiter.h"
#include "lookupd/routing.h"

namespace {

using lookupd::CommandLine;
using lookupd::Route;

// Mixes the separate-value form ("--rate 0") with the joined form ("--timeout=3"), so both
// spellings are parsed. The listen value "[::1]:0" must come back as host "::1" with the brackets
// stripped and port 0.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
    const CommandLine line = lookupd::ParseCommandLine(
        {"--listen", "[::1]:0", "--bootstrap=b.json", "--upgrade-notice", "n.htm",
         "--cache-entries=5", "--rate", "0", "--max-connections", "8", "--timeout=3"});
    // ASSERT rather than EXPECT, because the option checks below mean nothing if parsing failed;
    // streaming line.error shows the parser's own message when it did.
    ASSERT_EQ(line.action, CommandLine::Action::kRun) << line.error;
    EXPECT_EQ(line.options.host, "::1");
    EXPECT_EQ(line.options.port, 0);
    EXPECT_EQ(line.options.bootstrapFile, "b.json");
    EXPECT_EQ(line.options.upgradeNoticeFile, "n.htm");
    EXPECT_EQ(line.options.cacheEntries, 5u);
    // A rate of 0 parses as a value, not as an error; the RateLimiter test below shows that a
    // limiter built with 0 admits everything.
    EXPECT_EQ(line.options.ratePerMinute, 0u);
    EXPECT_EQ(line.options.maxConnections, 8u);
    EXPECT_EQ(line.options.timeout, std::chrono::seconds(3));
    // FormatListen puts the brackets back around an IPv6 host, so "::1" with 8080 gives
    // "[::1]:8080".
    EXPECT_EQ(lookupd::FormatListen(line.options.host, 8080), "[::1]:8080");

    const CommandLine defaults = lookupd::ParseCommandLine({});
    EXPECT_EQ(lookupd::FormatListen(defaults.options.host, defaults.options.port),
              "127.0.0.1:8080");
    // With --help present, the unknown "--bogus" after it does not turn the result into kError,
    // and the valid "--rate 1" before it does not yield kRun.
    EXPECT_EQ(lookupd::ParseCommandLine({"--rate", "1", "--help", "--bogus"}).action,
              CommandLine::Action::kHelp);
}

// One parameter row: name becomes the test's suffix, args is the argument list, and says is a
// fragment the error message must contain.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

class CommandLineError : public testing::TestWithParam<BadLine> {};

// Every error must contain its fragment and be a single line, which is why the check for '\n' is
// made.
TEST_P(CommandLineError, IsOneLineNamingTheProblem) {
    const CommandLine line = lookupd::ParseCommandLine(GetParam().args);
    ASSERT_EQ(line.action, CommandLine::Action::kError);
    EXPECT_NE(line.error.find(GetParam().says), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
}

// "--port" is no option. A listen value must be ADDRESS:PORT with a port below 65536, a nonempty
// host and a bracketed IPv6 host, since "::1:80" cannot be split. The rate must be a whole
// nonnegative number with nothing after it, 0 connections is refused, and a file option needs a
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineError,
    testing::Values(BadLine{"Unknown", {"--port", "80"}, "unknown option --port"},
                    BadLine{"NoValue", {"--listen"}, "needs a value"},
                    BadLine{"NoPort", {"--listen", "127.0.0.1"}, "ADDRESS:PORT"},
                    BadLine{"PortTooLarge", {"--listen", "127.0.0.1:65536"}, "ADDRESS:PORT"},
                    BadLine{"BareIpv6", {"--listen", "::1:80"}, "ADDRESS:PORT"},
                    BadLine{"NoHost", {"--listen", ":80"}, "ADDRESS:PORT"},
                    BadLine{"NegativeRate", {"--rate", "-1"}, "--rate"},
                    BadLine{"RateWithJunk", {"--rate=12x"}, "--rate"},
                    BadLine{"NoConnections", {"--max-connections", "0"}, "--max-connections"},
                    BadLine{"EmptyFile", {"--bootstrap="}, "file name"}),
    [](const auto& info) { return info.param.name; });

// One routing case: the method and target sent, the Route kind expected, and origin, the
// origin-form target route.target must hold for served and not-found pages.
struct Target {
    const char* name;
    const char* method;
    const char* target;
    Route::Kind kind;
    const char* origin;  // the target handed on, for served pages
};

class Routing : public testing::TestWithParam<Target> {};

// Only the two listed hosts are served. The cases below show that the first host answers lookups
// and the upgrade page, while the second answers only the upgrade page.
TEST_P(Routing, ServesOnlyTheProgramsHosts) {
    const lookupd::Hosts hosts{"www.abuse-lookup.example", "www.fenwold.example"};
    const Route route = lookupd::RouteRequest(GetParam().method, GetParam().target, hosts);
    EXPECT_EQ(route.kind, GetParam().kind);
    // route.target is compared only for the three kinds that carry a page target; for refusals the
    // row's empty origin is not checked.
    if (route.kind == Route::Kind::kLookup || route.kind == Route::Kind::kUpgradeNotice ||
        route.kind == Route::Kind::kNotFound) {
        EXPECT_EQ(route.target, GetParam().origin);
    }
}

// Used both as an origin-form target and as the expected result, showing that an absolute-form
// target is reduced to exactly this path and query.
constexpr const char* kQuery = "/cgi-bin/checkdomain.pl?domain=192.0.2.1&linkname=x";

// An absolute target is accepted only with the scheme http (in any case), a listed host matching
// without regard to case, and either no port or port 80. A host with a suffix, port 8080, userinfo
// before '@', https or a CONNECT authority all give kForeignHost. A target with no path maps to
// "/". POST and PUT give kMethodNotAllowed even for a listed host, while OPTIONS "*" is
// kBadTarget.
INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    testing::Values(
        Target{"Origin", "GET", kQuery, Route::Kind::kLookup, kQuery},
        Target{"OriginHead", "HEAD", kQuery, Route::Kind::kLookup, kQuery},
        Target{"OriginUpgrade", "GET", "/upgrade.htm", Route::Kind::kUpgradeNotice, "/upgrade.htm"},
        Target{"OriginOther", "GET", "/index.html", Route::Kind::kNotFound, "/index.html"},
        Target{"Absolute", "GET",
               "http://www.abuse-lookup.example/cgi-bin/checkdomain.pl?domain=192.0.2.1&linkname=x",
               Route::Kind::kLookup, kQuery},
        Target{"AbsoluteAnyCaseAndPort80", "GET",
               "HTTP://WWW.Abuse-Lookup.Example:80/cgi-bin/checkdomain.pl?domain=192.0.2.1&"
               "linkname=x",
               Route::Kind::kLookup, kQuery},
        Target{"AbsoluteNoPath", "GET", "http://www.abuse-lookup.example", Route::Kind::kNotFound,
               "/"},
        Target{"MakerUpgrade", "GET", "http://www.fenwold.example/upgrade.htm",
               Route::Kind::kUpgradeNotice, "/upgrade.htm"},
        Target{"MakerIsNoLookupService", "GET",
               "http://www.fenwold.example/cgi-bin/checkdomain.pl?domain=192.0.2.1",
               Route::Kind::kNotFound, "/cgi-bin/checkdomain.pl?domain=192.0.2.1"},
        Target{"OtherHost", "GET", "http://example.com/", Route::Kind::kForeignHost, ""},
        Target{"LookalikeHost", "GET", "http://www.abuse-lookup.example.evil.test/upgrade.htm",
               Route::Kind::kForeignHost, ""},
        Target{"OtherPort", "GET", "http://www.abuse-lookup.example:8080/upgrade.htm",
               Route::Kind::kForeignHost, ""},
        Target{"UserInfo", "GET", "http://www.abuse-lookup.example@evil.test/upgrade.htm",
               Route::Kind::kForeignHost, ""},
        Target{"Https", "GET", "https://www.abuse-lookup.example/upgrade.htm",
               Route::Kind::kForeignHost, ""},
        Target{"Tunnel", "CONNECT", "www.abuse-lookup.example:443", Route::Kind::kForeignHost, ""},
        Target{"Post", "POST", "/upgrade.htm", Route::Kind::kMethodNotAllowed, ""},
        Target{"AbsolutePut", "PUT", "http://www.fenwold.example/upgrade.htm",
               Route::Kind::kMethodNotAllowed, ""},
        Target{"Asterisk", "OPTIONS", "*", Route::Kind::kBadTarget, ""}),
    [](const auto& info) { return info.param.name; });

TEST(DomainOf, DecodesTheDomainKeyOnly) {
    EXPECT_EQ(lookupd::DomainOf("/q?linkname=a&domain=192.0.2.1&domain=1.1.1.1"), "192.0.2.1");
    EXPECT_EQ(lookupd::DomainOf("/q?domain=%31%39%32.0.2.1+x%zz"), "192.0.2.1 x%zz");
    EXPECT_EQ(lookupd::DomainOf("/q?domain"), "");
    EXPECT_EQ(lookupd::DomainOf("/q?domains=1&xdomain=2"), std::nullopt);
    EXPECT_EQ(lookupd::DomainOf("/q"), std::nullopt);
}

TEST(RateLimiter, AllowsABurstThenTheSteadyRate) {
    lookupd::RateLimiter limiter(6);  // one every ten seconds
    const auto start = lookupd::RateLimiter::Clock::now();
    // Admit returns how long the client must wait, and zero means admitted; six requests at one
    // instant are the burst.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(limiter.Admit("a", start).count(), 0) << i;
    // The burst is spent, so a seventh request at the same instant is told to wait a full interval
    // of 10 s.
    EXPECT_EQ(limiter.Admit("a", start).count(), 10);
    EXPECT_EQ(limiter.Admit("b", start).count(), 0) << "another client has its own";
    // At 4 s the client is told the 6 s left of that interval.
    EXPECT_EQ(limiter.Admit("a", start + std::chrono::seconds(4)).count(), 6);
    // At 10 s one request's worth has come back, so this one passes, and the next line's request
    // at the same instant finds it used up again.
    EXPECT_EQ(limiter.Admit("a", start + std::chrono::seconds(10)).count(), 0);
    EXPECT_GT(limiter.Admit("a", start + std::chrono::seconds(10)).count(), 0);

    // A limiter with rate 0 never holds anyone back: a thousand requests at one instant are all
    // admitted.
    lookupd::RateLimiter none(0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(none.Admit("a", start).count(), 0);
}

TEST(RateLimiter, ForgetsQuietClientsFirstWhenFull) {
    // The limiter holds at most two clients, so admitting "new" must drop one. If "busy" were
    // dropped, it would start afresh and get 0. Since its one request per minute was used at 50 s,
    // it must still wait at 61 s, which proves "quiet", last seen at 0 s, was the one dropped.
    lookupd::RateLimiter limiter(1, 2);
    const auto start = lookupd::RateLimiter::Clock::now();
    limiter.Admit("quiet", start);
    limiter.Admit("busy", start + std::chrono::seconds(50));
    limiter.Admit("new", start + std::chrono::seconds(61));  // "quiet" goes
    EXPECT_GT(limiter.Admit("busy", start + std::chrono::seconds(61)).count(), 0)
        << "a busy client is still held back";
}

// An IPv4-mapped IPv6 address gets its plain IPv4 key, so both forms share one limit. Any other
// IPv6 address is keyed by its /64 network, so the two hosts below share one key.
TEST(ClientKey, GroupsAnIpv6NetworkAndUnmapsIpv4) {
    EXPECT_EQ(lookupd::ClientKey("192.0.2.7"), "192.0.2.7");
    EXPECT_EQ(lookupd::ClientKey("::ffff:192.0.2.7"), "192.0.2.7");
    EXPECT_EQ(lookupd::ClientKey("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
    EXPECT_EQ(lookupd::ClientKey("2001:db8:1:2:bbbb::9"), "2001:db8:1:2::/64");
}

TEST(AccessLog, OneLineOfFieldsThatCannotBeForged) {
    lookupd::LogEntry entry;
    // 1'700'000'000'123 ms after the epoch, printed in UTC with milliseconds and a trailing Z.
    entry.when =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    entry.client = "192.0.2.7";
    entry.method = "GET";
    entry.status = 200;
    entry.page = "lookup";
    entry.address = "198.51.100.1";
    entry.cache = "miss";
    entry.duration = std::chrono::microseconds(12'345);
    // Fields come in a fixed order as key=value joined by single spaces. The 12'345 µs duration
    // prints as ms=12.3, with one decimal.
    EXPECT_EQ(lookupd::FormatLogLine(entry),
              "2023-11-14T22:13:20.123Z client=192.0.2.7 method=GET status=200 page=lookup "
              "address=198.51.100.1 cache=miss ms=12.3");

    // Newline, space, '=', '"' and '%' are each percent-encoded (%0A, %20, %3D, %22, %25), so the
    // value can neither end its field nor start a fake line. The 100 'a's push it past a length
    // bound, where it is cut and marked with "...".
    entry.address = "1.2.3.4\n2023-01-01 client=x status=200 \"%" + std::string(100, 'a');
    // Status 0 is printed as "-".
    entry.status = 0;
    const std::string line = lookupd::FormatLogLine(entry);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("address=1.2.3.4%0A2023-01-01%20client%3Dx%20status%3D200%20%22%25aaa"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("... cache=miss"), std::string::npos) << "cut at a bound";
    EXPECT_NE(line.find("status=- "), std::string::npos) << "dropped without a reply";
}

}  // namespace
