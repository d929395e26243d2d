/*
 * Checks FetchResults, which downloads a lookup page and saves its lines to the results file, and
 * ProbeUpgradeNotice, which tells whether the upgrade page's first line is exactly the upgrade
 * marker. Each test gets its own work folder, a local HTTP server reached through a proxy setting
 * that points at it, and an internet session opened with a test environment whose timeouts stop a
 * read that would otherwise hang. Canned responses can arrive in small chunks or stall with the
 * connection held open, so the tests show what is read, what is saved and that nothing waits for
 * bytes that never come.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lookup/fetch_results.h"
#include "lookup/page_lines.h"
#include "lookup/web_addresses.h"
#include "platform/services/internet.h"
#include "tests/support/case_names.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CannedResponse;
using testsupport::ReadBytes;

constexpr const char* kUrl = "http://www.site.example/result.htm";

class LookupFetchTest : public ::testing::Test {
protected:
    testsupport::WorkDir dir;
    testsupport::HttpServer server;
    // Members are built in declaration order, so the server exists before the proxy takes its
    // address.
    testsupport::ScopedProxy proxy{server.url()};
    // Reading past what a test expects runs into this instead of hanging.
    testsupport::TestEnv env;
    platform::InternetSession internet;

    LookupFetchTest() {
        env.SetTimeouts({std::chrono::seconds(30), std::chrono::seconds(3)});
        internet = platform::InternetOpenA("Brindle", env);
    }
};

struct SavedCase {
    const char* name;
    std::string body;
    std::string file;
};

const std::string kLongLine(10'000, 'w');  // longer than the largest read

// Saved lines end in CR LF whatever the page used, and a CR not followed by LF is dropped, which
// is why "a\rb\r\rc\r" saves as the single line "abc". A line holding </HTML> anywhere, in that
// exact case, ends the file and is not saved itself.
const SavedCase kSavedCases[] = {
    {"LF ends", "<HTML>\n<P>a\n\nb\n</HTML>\nafter\n", "<HTML>\r\n<P>a\r\n\r\nb\r\n"},
    {"CR LF ends", "<HTML>\r\n<P>a\r\n\r\nb\r\n</HTML>\r\n", "<HTML>\r\n<P>a\r\n\r\nb\r\n"},
    {"CR ends make one line", "a\rb\r\rc\r", "abc\r\n"},
    {"empty body", "", ""},
    {"last line without LF", "a\nb", "a\r\nb\r\n"},
    {"long line", "a\n" + kLongLine + "\nb\n", "a\r\n" + kLongLine + "\r\nb\r\n"},
    {"end marker in mid-line", "a\nx </HTML> y\nb\n", "a\r\n"},
    {"end marker in lower case", "a\n</html>\nb", "a\r\n</html>\r\nb\r\n"},
    {"end marker on the first line", "<HEAD></HEAD></HTML>\nb\n", ""},
};

class SavedPage : public LookupFetchTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedPage, HoldsThePageLinesUpToTheEndMarker) {
    const SavedCase& c = GetParam();
    // Each body is served whole and again in 3-byte chunks, so a line split across reads must save
    // the same; the old content written first shows that the file is replaced, an empty body
    // included.
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{3}}) {
        testsupport::WriteBytes(kResultsFileName, "old content\r\n");
        server.Respond(kUrl, {.body = c.body, .chunkSize = chunk});
        FetchResults(internet, kUrl);
        EXPECT_EQ(ReadBytes(kResultsFileName), c.file) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(LookupFetch, SavedPage, ::testing::ValuesIn(kSavedCases),
                         testsupport::RowName());

TEST_F(LookupFetchTest, ReadsNothingAfterTheEndMarkerLine) {
    // The server sends no more after the end marker line and keeps the
    // connection open; the download must end without waiting for more.
    const std::string head = "a\n</HTML>\n";
    server.Respond(
        kUrl,
        {.body = head + "never sent\n", .cut = CannedResponse::Cut::kStall, .cutAt = head.size()});
    FetchResults(internet, kUrl);
    EXPECT_EQ(ReadBytes(kResultsFileName), "a\r\n");
    EXPECT_TRUE(server.WaitUntilIdle());
}

TEST_F(LookupFetchTest, ClosesThePageUnreadWhenTheFileCannotBeCreated) {
    // A directory in the way stops the results file from being created; the page is still
    // requested once, and the stall after two bytes is never waited on.
    server.Respond(kUrl, {.body = "a\nb\n", .cut = CannedResponse::Cut::kStall, .cutAt = 2});
    fs::create_directory(kResultsFileName);
    FetchResults(internet, kUrl);
    EXPECT_TRUE(fs::is_directory(kResultsFileName));
    EXPECT_EQ(server.targets(), std::vector<std::string>{kUrl}) << "the page was opened";
    EXPECT_TRUE(server.WaitUntilIdle());
}

TEST_F(LookupFetchTest, NeverWritesThroughASymbolicLink) {
    testsupport::WriteBytes("victim.txt", "keep me");
    // The results name is a link to victim.txt; the fetch must leave both the link and its target
    // as they were.
    fs::create_symlink("victim.txt", kResultsFileName);
    server.Respond(kUrl, {.body = "a\nb\n"});
    FetchResults(internet, kUrl);
    EXPECT_EQ(ReadBytes("victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(kResultsFileName));
}

struct ProbeCase {
    const char* name;
    std::string body;
    bool expected;
};

// The marker must be the whole first line byte for byte: LF, CR LF or no line end after it still
// matches, but a leading space, lower case, more text on the line, an earlier empty line or a very
// long first line do not.
std::vector<ProbeCase> ProbeCases() {
    const std::string marker(kUpgradeMarker);
    const std::string rest = "<BODY>A new version is out.</BODY></HTML>\n";
    return {
        {"LF", marker + "\n" + rest, true},
        {"CR LF", marker + "\r\n" + rest, true},
        {"no line end", marker, true},
        {"leading space", " " + marker + "\n" + rest, false},
        {"lower case", "<html><head><title>Upgrade available!</title>\n" + rest, false},
        {"more on the line", marker + "</HEAD>\n" + rest, false},
        {"marker on the second line", "\n" + marker + "\n", false},
        {"empty page", "", false},
        {"first line far longer than any read", marker + std::string(100'000, ' ') + "\n", false},
    };
}

class Probe : public LookupFetchTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, MatchesOnlyTheExactMarkerLine) {
    server.Respond("/upgrade.htm", {.body = GetParam().body});
    EXPECT_EQ(ProbeUpgradeNotice(internet), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(LookupFetch, Probe, ::testing::ValuesIn(ProbeCases()),
                         testsupport::RowName());

TEST_F(LookupFetchTest, ProbeAsksTheUpgradePageAndIgnoresItsStatus) {
    const std::string marker(kUpgradeMarker);
    server.Respond("/upgrade.htm", {.status = "404 Not Found", .body = marker + "\n"});
    EXPECT_TRUE(ProbeUpgradeNotice(internet)) << "the status is not looked at";

    const auto targets = server.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), web::UpgradeNoticeUrl());
}

TEST_F(LookupFetchTest, ProbeReadsOnlyWhatItNeeds) {
    const std::string marker(kUpgradeMarker);
    // A marker line followed by a stall, and a first line that never ends:
    // neither may wait for more of the page.
    server.Respond("/upgrade.htm", {.body = marker + "\nmore",
                                    .cut = CannedResponse::Cut::kStall,
                                    .cutAt = marker.size() + 1});
    // The first response stalls right after the marker's LF, so the probe has to decide on that
    // line alone.
    EXPECT_TRUE(ProbeUpgradeNotice(internet));
    server.Respond(
        "/upgrade.htm",
        {.body = std::string(1'000'000, 'x'), .cut = CannedResponse::Cut::kStall, .cutAt = 100});
    // A million-byte body with no line end stalls after 100 bytes; the probe returns false, and
    // WaitUntilIdle below shows no read is left waiting on it.
    EXPECT_FALSE(ProbeUpgradeNotice(internet));
    EXPECT_TRUE(server.WaitUntilIdle());
}

}  // namespace
