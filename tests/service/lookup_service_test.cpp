// The service against registries that misbehave: redirects, errors, waits,
// silence, floods, hostile records; and its cache.
#include <gtest/gtest.h>

#include "lookup/page_lines.h"
#include "tests/service/service_fixture.h"
#include "tests/support/case_names.h"

namespace {

using servicetest::ManualClock;
using servicetest::NetworkRecord;
using servicetest::Query;
using servicetest::ReadAsProgram;
using servicetest::RegistryFixture;
using testsupport::CannedResponse;

RegistryFixture::Blocks TwoRegistries() {
    return {{"20.0.0.0/8", "arin"}, {"30.0.0.0/8", "ripe"}};
}

// A 301 answer carrying only a Location header, for the fixture to send in place of a record.
CannedResponse Redirect(const std::string& location) {
    CannedResponse response;
    response.status = "301 Moved Permanently";
    response.headers = {"Location: " + location};
    return response;
}

// The service also answers the program's upgrade probe with status 200, and the page's first line
// must not read as an upgrade marker line. Any other path, including a lookup path with an address
// in it, gets 404.
TEST(Routes, AnswersUpgradeProbeAndUnknownPaths) {
    service::LookupService lookups(RegistryFixture(TwoRegistries()).Options());
    const auto upgrade = lookups.Answer("/upgrade.htm");
    EXPECT_EQ(upgrade.status, 200);
    EXPECT_FALSE(IsUpgradeMarkerLine(upgrade.body.substr(0, upgrade.body.find('\n'))));
    EXPECT_EQ(lookups.Answer("/index.html").status, 404);
    EXPECT_EQ(lookups.Answer("/cgi-bin/checkdomain.plx?domain=1.2.3.4").status, 404);
    // A request line in absolute form, with scheme and host, is routed by its path, so
    // /upgrade.htm still answers 200.
    EXPECT_EQ(lookups.Answer("http://www.abuse-lookup.example/upgrade.htm").status, 200);
}

// location builds the Location value from the fixture, so rows can point at the fixture's own
// registries. requests is the total the fixture must see, the first query included.
struct RedirectCase {
    const char* name;
    std::function<std::string(const RegistryFixture&)> location;
    std::string contact;
    std::size_t requests;
};

// Only a redirect to another known registry is followed, giving 2 requests and that registry's
// contact. Redirects elsewhere stop after the first request with a problem page. The arin path
// redirecting to itself gives 4 requests: the first query and three follows, after which the
// service gives up.
const RedirectCase kRedirectCases[] = {
    {"to another registry",
     [](const RegistryFixture& f) { return f.BaseUrl("ripe") + "ip/20.0.0.1"; }, "@net.test", 2},
    {"to http elsewhere",
     [](const RegistryFixture& f) { return f.server.url() + "/other/ip/20.0.0.1"; }, "", 1},
    {"to a private address", [](const RegistryFixture&) { return "https://10.0.0.1/ip/1"; }, "", 1},
    {"round and round", [](const RegistryFixture& f) { return f.BaseUrl("arin") + "ip/20.0.0.1"; },
     "", 4},
};

class Redirects : public testing::TestWithParam<RedirectCase> {};

TEST_P(Redirects, FollowsOnlyToKnownRegistriesAndAtMostThreeTimes) {
    const RedirectCase& c = GetParam();
    RegistryFixture fixture(TwoRegistries());
    // Only the arin answer is a redirect. The ripe record serves the row that sends the query on
    // to ripe.
    fixture.server.Respond("/arin/ip/20.0.0.1", Redirect(c.location(fixture)));
    fixture.Answer("ripe", "20.0.0.1", NetworkRecord("20.0.0.0", "20.0.0.255", "MOVED"));
    service::LookupService lookups(fixture.Options());
    const auto view = ReadAsProgram(lookups.Answer(Query("20.0.0.1")).body);
    EXPECT_EQ(view.contact, c.contact) << view.results;
    EXPECT_EQ(fixture.RequestCount(), c.requests);
    // Every row that ends with no contact must also explain itself with a Problem: line.
    if (c.contact.empty()) {
        EXPECT_NE(view.results.find("Problem:"), std::string::npos) << view.results;
    }
}

INSTANTIATE_TEST_SUITE_P(Registries, Redirects, testing::ValuesIn(kRedirectCases),
                         testsupport::RowName());

// A 404 is kept. The repeat query sends nothing, and only after the clock moves 61 minutes does
// the service ask again.
TEST(Errors, NoRecordIsKeptForAnHourAndSaidPlainly) {
    ManualClock clock;
    RegistryFixture fixture(TwoRegistries());
    // The recorded error body is served under the arin path; only the 404 status and the page
    // wording matter here.
    fixture.Answer("arin", "20.0.0.1", servicetest::ReadRdapFile("error-ripe-404-nameservers.json"),
                   "404 Not Found");
    service::LookupService lookups(fixture.Options(&clock));
    const auto view = ReadAsProgram(lookups.Answer(Query("20.0.0.1")).body);
    EXPECT_EQ(view.contact, "");
    EXPECT_NE(view.results.find("holds no record"), std::string::npos) << view.results;
    lookups.Answer(Query("20.0.0.1"));
    EXPECT_EQ(fixture.RequestCount(), 1u);
    clock.now += std::chrono::minutes(61);
    lookups.Answer(Query("20.0.0.1"));
    EXPECT_EQ(fixture.RequestCount(), 2u);
}

// Retry-After: 120 starts a hold on arin. At 90 s, a different arin address is not sent and the
// page gives the 30 seconds left (120 − 90). ripe is still asked, making 2 requests. At 121 s arin
// is asked again, making 3.
TEST(Errors, SlowDownHoldsOffThatRegistryUntilRetryAfterHasPassed) {
    ManualClock clock;
    RegistryFixture fixture(TwoRegistries());
    fixture.Answer("arin", "20.0.0.1", "{}", "429 Too Many Requests", {"Retry-After: 120"});
    fixture.Answer("arin", "20.0.0.2", NetworkRecord("20.0.0.2", "20.0.0.2", "LATER"));
    fixture.Answer("ripe", "30.0.0.1", NetworkRecord("30.0.0.0", "30.0.0.255", "OTHER"));
    service::LookupService lookups(fixture.Options(&clock));

    const auto first = ReadAsProgram(lookups.Answer(Query("20.0.0.1")).body);
    EXPECT_EQ(first.contact, "");
    EXPECT_NE(first.results.find("Try again in 2 minutes"), std::string::npos) << first.results;

    clock.now += std::chrono::seconds(90);
    const auto held = ReadAsProgram(lookups.Answer(Query("20.0.0.2")).body);
    EXPECT_EQ(held.contact, "");
    EXPECT_NE(held.results.find("Try again in 30 seconds"), std::string::npos) << held.results;
    EXPECT_EQ(fixture.RequestCount(), 1u) << "nothing sent while the registry waits";

    EXPECT_EQ(ReadAsProgram(lookups.Answer(Query("30.0.0.1")).body).contact, "@net.test")
        << "another registry is still asked";
    clock.now += std::chrono::seconds(31);
    EXPECT_EQ(ReadAsProgram(lookups.Answer(Query("20.0.0.2")).body).contact, "@net.test");
    EXPECT_EQ(fixture.RequestCount(), 3u);
}

TEST(Errors, SilenceRefusalAndFloodsEndInAPageNotAHang) {
    // Each arin path misbehaves a different way: no answer at all, an endless body with no length,
    // a declared body one byte over 4 MiB ((4 << 20) + 1 = 4,194,305 bytes), and JSON nested
    // 100,000 deep. Each must end in a page with no contact.
    RegistryFixture fixture(TwoRegistries());
    CannedResponse silent;
    silent.silent = true;
    fixture.server.Respond("/arin/ip/20.0.0.1", silent);
    CannedResponse flood;
    flood.withLength = false;
    flood.endless = true;
    flood.body = std::string(64 * 1024, '[');
    fixture.server.Respond("/arin/ip/20.0.0.2", flood);
    CannedResponse declared;
    declared.body = std::string((4u << 20) + 1, ' ');
    fixture.server.Respond("/arin/ip/20.0.0.3", declared);
    fixture.Answer("arin", "20.0.0.4", std::string(100'000, '[') + std::string(100'000, ']'));

    auto options = fixture.Options();
    // The 500 ms timeout must end the silent case well inside the 5 s checked below.
    options.requestTimeout = std::chrono::milliseconds(500);
    service::LookupService lookups(options);
    const auto expectProblem = [&lookups](const std::string& address, const std::string& words) {
        const auto reply = lookups.Answer(Query(address));
        const auto view = ReadAsProgram(reply.body);
        EXPECT_EQ(view.contact, "");
        EXPECT_NE(view.results.find(words), std::string::npos) << view.results;
    };
    const auto start = std::chrono::steady_clock::now();
    expectProblem("20.0.0.1", "did not answer in time");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    expectProblem("20.0.0.2", "larger than 4 MiB");
    expectProblem("20.0.0.3", "larger than 4 MiB");
    expectProblem("20.0.0.4", "not a readable owner record");

    // A port that refuses connections, named through a bootstrap file so that the service tries to
    // reach it. The copied options keep the 500 ms timeout, and the file is removed at the end.
    testsupport::RefusingPort refusing;
    std::ofstream(std::filesystem::temp_directory_path() / "brindle-refusing.json")
        << R"({"services":[[["20.0.0.0/8"],[")" + refusing.url() + R"(/"]]]})";
    options.bootstrapFile =
        (std::filesystem::temp_directory_path() / "brindle-refusing.json").string();
    service::LookupService refused(options);
    const auto view = ReadAsProgram(refused.Answer(Query("20.0.0.1")).body);
    EXPECT_NE(view.results.find("could not be reached (Failed to connect to 127.0.0.1 port"),
              std::string::npos)
        << view.results;
    std::filesystem::remove(options.bootstrapFile);
}

// Registry text is data: no marker of the program's reader can come out of
// it, whatever it holds.
TEST(HostileRecord, CannotFormMarkersOrSteerTheContact) {
    // The name mixes line breaks, closing and opening markup, field labels the reader looks for,
    // an entity, invalid UTF-8 and the program's own host name. TAIL comes last, so a record cut
    // short at any of them is caught.
    const std::string name =
        "EVIL mailto:x@evil.test\r\n</HTML>\n<DL></DL></PRE><FONT SIZE=\"9\">Name Servers: "
        "Information Source: \"q\" &amp; \xC3\x28\xFF\x80 abuse-lookup.example TAIL";
    // Raw bytes in the JSON string, invalid UTF-8 included.
    std::string quoted = "\"";
    // Only quotes, backslashes and line breaks are escaped, so every other byte, invalid UTF-8
    // included, reaches the JSON raw.
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\r' || c == '\n') {
            quoted += c == '\r' ? "\\r" : "\\n";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    std::string json = NetworkRecord("20.0.0.0", "20.0.0.255", "NAME", "abuse@net.test");
    // 6 is the length of "NAME" with both quotes, so the quoted name replaces the whole JSON
    // string.
    json.replace(json.find("\"NAME\""), 6, quoted);
    RegistryFixture fixture(TwoRegistries());
    fixture.Answer("arin", "20.0.0.1", json);
    service::LookupService lookups(fixture.Options());
    const std::string page = lookups.Answer(Query("20.0.0.1")).body;
    const auto view = ReadAsProgram(page);

    EXPECT_EQ(view.contact, "@net.test");
    // find equal to rfind means mailto: appears at most once, so the text in the record never
    // became a second contact link.
    EXPECT_EQ(page.find("mailto:"), page.rfind("mailto:"));
    // The first </HTML> must be the page's own closing tag, 7 characters followed by one final
    // byte. The tag inside the record therefore cannot end the page early.
    EXPECT_EQ(page.find("</HTML>"), page.size() - 8);
    EXPECT_NE(view.results.find("TAIL"), std::string::npos)
        << "the record was cut: " << view.results;
    EXPECT_NE(view.results.find("Registry:"), std::string::npos);
    EXPECT_EQ(view.results.find("evil.test\r"), std::string::npos);
}

TEST(HostileRecord, InvalidUtf8AndControlBytesStillGiveAPage) {
    // A name in another encoding, a NUL escape and a placeholder mailbox
    // before the real one.
    const std::string json =
        std::string(R"({"handle":"N","startAddress":"20.0.0.0",)") +
        R"("endAddress":"20.0.0.255","name":"Caf)" + "\xE9 \xC0\xAF" +
        R"( \u0000 end","entities":[{"roles":["abuse"],"vcardArray":["vcard",)" +
        R"([["email",{},"text","REDACTED@net.test"],)" +
        R"(["email",{},"text","abuse@abuse-lookup.example"],)" +
        R"(["email",{},"text","soc@net.test"]]]}]})";
    RegistryFixture fixture(TwoRegistries());
    fixture.Answer("arin", "20.0.0.1", json);
    service::LookupService lookups(fixture.Options());
    const std::string page = lookups.Answer(Query("20.0.0.1")).body;
    EXPECT_EQ(page.find('\0'), std::string::npos);
    const auto view = ReadAsProgram(page);
    EXPECT_EQ(view.contact, "@net.test");
    EXPECT_NE(view.results.find("soc@net.test"), std::string::npos);
    EXPECT_NE(view.results.find("end"), std::string::npos) << view.results;
}

TEST(Cache, AnotherAddressInTheSameNetworkSendsNothing) {
    ManualClock clock;
    RegistryFixture fixture(TwoRegistries());
    fixture.Answer("arin", "20.0.0.1", NetworkRecord("20.0.0.0", "20.0.0.255", "FIRST"));
    fixture.Answer("arin", "20.0.1.1", NetworkRecord("20.0.1.0", "20.0.1.255", "SECOND"));
    service::LookupService lookups(fixture.Options(&clock));

    using Cache = service::Reply::Cache;
    EXPECT_EQ(lookups.Answer(Query("20.0.0.1")).cache, Cache::kMiss);
    const service::Reply hit = lookups.Answer(Query("20.0.0.200"));
    EXPECT_EQ(hit.cache, Cache::kHit);
    EXPECT_EQ(lookups.Answer(Query("10.0.0.1")).cache, Cache::kNone) << "never asked";
    EXPECT_EQ(lookups.Answer("/upgrade.htm").cache, Cache::kNone);
    const auto cached = ReadAsProgram(hit.body);
    EXPECT_EQ(fixture.RequestCount(), 1u);
    EXPECT_EQ(cached.contact, "@net.test");
    EXPECT_NE(cached.results.find("Address: 20.0.0.200"), std::string::npos) << cached.results;
    EXPECT_NE(cached.results.find("FIRST"), std::string::npos);
    EXPECT_NE(cached.results.find("/ip/20.0.0.1 (answer kept from an earlier lookup)"),
              std::string::npos)
        << "the registry line says the answer is not fresh";

    lookups.Answer(Query("20.0.1.1"));
    EXPECT_EQ(fixture.RequestCount(), 2u) << "outside the network: asked";
    clock.now += std::chrono::hours(25);
    lookups.Answer(Query("20.0.0.1"));
    EXPECT_EQ(fixture.RequestCount(), 3u) << "a day later: asked again";
}

TEST(Cache, ErrorsAreNotKeptAndTheBoundHolds) {
    // With room for two entries, a third Put evicts the one that expires soonest: the 1 to 10
    // range, at one hour. Address 5 is then gone, while 45 is still found in 40 to 50. Put takes
    // the range ends, the answer, the expiry and the current time.
    service::AnswerCache cache(2);
    const auto now = std::chrono::system_clock::now();
    service::CachedAnswer answer;
    cache.Put(1, 10, answer, now + std::chrono::hours(1), now);
    cache.Put(20, 30, answer, now + std::chrono::hours(2), now);
    cache.Put(40, 50, answer, now + std::chrono::hours(3), now);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.Find(5, now)) << "the entry expiring soonest went";
    EXPECT_TRUE(cache.Find(45, now));

    RegistryFixture fixture(TwoRegistries());
    // A 500 answer is not stored: the same query twice sends two requests.
    fixture.Answer("arin", "20.0.0.1", "{}", "500 Internal Server Error");
    service::LookupService lookups(fixture.Options());
    lookups.Answer(Query("20.0.0.1"));
    lookups.Answer(Query("20.0.0.1"));
    EXPECT_EQ(fixture.RequestCount(), 2u);
}

}  // namespace
