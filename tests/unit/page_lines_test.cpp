/*
 * Tests the lookup helpers. BuildLookupUrl joins a lookup host, an address and a partner page into
 * a query URL. PageLineReader splits downloaded bytes into lines at LF and drops every CR, however
 * the bytes are cut into pieces. IsUpgradeMarkerLine accepts only one exact line. The saving step,
 * reached through testsupport::SavedLines, rewrites lines with CR LF and stops at the end-marker
 * line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "lookup/fetch_results.h"
#include "lookup/page_lines.h"
#include "lookup/query_url.h"
#include "tests/support/case_names.h"
#include "tests/support/saved_lines.h"

namespace {

using Lines = std::vector<std::string>;

TEST(BuildLookupUrl, JoinsHostAddressAndEncodedPartnerPage) {
    const LookupSite site{"www.abuse-lookup.example", "fenwold.example",
                          "http://www.fenwold.example/brindle.html"};
    EXPECT_EQ(BuildLookupUrl("192.0.2.1", site),
              "http://www.abuse-lookup.example/cgi-bin/checkdomain.pl?domain=192.0.2.1"
              "&linkname=fenwold.example"
              "&linkurl=http%3A%2F%2Fwww.fenwold.example%2Fbrindle.html");

    // Only ":" and "/" of the partner page are encoded; the address goes in as it is.
    const LookupSite odd{"h", "n", "http://p:8/a b?x=1&y=%2F/"};
    // The address "1.2.3." is taken as given, and the blank, "?", "&" and "%" of the page pass
    // through unchanged; only the "/" in "%2F/" gets encoded, giving "%2F%2F".
    EXPECT_EQ(BuildLookupUrl("1.2.3.", odd),
              "http://h/cgi-bin/checkdomain.pl?domain=1.2.3.&linkname=n"
              "&linkurl=http%3A%2F%2Fp%3A8%2Fa b?x=1&y=%2F%2F");
}

TEST(BuildLookupUrl, UsesTheBuiltInAddresses) {
    // The built-in addresses depend on the build, so on any other set the test is skipped rather
    // than failed.
    if (web::kLookupHost != "www.abuse-lookup.example" || web::kPartnerName != "fenwold.example" ||
        web::kPartnerPage != "http://www.fenwold.example/brindle.html" ||
        web::kMakerHost != "www.fenwold.example") {
        GTEST_SKIP() << "built with other web addresses";
    }
    EXPECT_EQ(BuildLookupUrl("192.0.2.1"),
              "http://www.abuse-lookup.example/cgi-bin/checkdomain.pl?domain=192.0.2.1"
              "&linkname=fenwold.example"
              "&linkurl=http%3A%2F%2Fwww.fenwold.example%2Fbrindle.html");
    EXPECT_EQ(web::UpgradeNoticeUrl(), "http://www.fenwold.example/upgrade.htm");
}

// Feeds `body` in pieces of `piece` bytes, taking every line that is complete
// after each piece, as a download does.
Lines SplitInPieces(std::string_view body, std::size_t piece) {
    PageLineReader reader;
    Lines lines;
    std::string_view line;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        // substr clamps the final piece to whatever bytes are left.
        reader.Feed(body.substr(at, piece));
        while (reader.NextLine(line)) lines.emplace_back(line);
    }
    // Finish hands over a last line without LF, if there is one, and a second Finish must give
    // nothing.
    if (reader.Finish(line)) lines.emplace_back(line);
    EXPECT_FALSE(reader.Finish(line));
    return lines;
}

// The same with all complete lines taken at once after each piece.
Lines SplitInPiecesAsBlocks(std::string_view body, std::size_t piece) {
    PageLineReader reader;
    Lines lines;
    std::string_view block;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        reader.Feed(body.substr(at, piece));
        while (reader.NextLines(block)) {
            // NextLines gives only whole lines, so each block ends with LF and splits with no
            // remainder.
            EXPECT_TRUE(block.ends_with('\n'));
            for (std::size_t lf; (lf = block.find('\n')) != std::string_view::npos;) {
                lines.emplace_back(block.substr(0, lf));
                block.remove_prefix(lf + 1);
            }
        }
    }
    std::string_view last;
    // A line without LF can only come from Finish.
    if (reader.Finish(last)) lines.emplace_back(last);
    return lines;
}

struct SplitCase {
    const char* name;
    std::string body;
    Lines expected;
};

// At 100,000 bytes, this line is longer than every piece size except the whole body, so it spans
// many pieces.
const std::string kLongLine(100'000, 'x');

// Every CR is dropped wherever it stands, so "a\rbb\r" is the one line "abb". An unfinished line
// that is empty once CRs are gone gives no line, which is why "\r" and "a\n\r\r" give no extra
// line.
const SplitCase kSplitCases[] = {
    {"empty body", "", {}},
    {"LF ends", "a\nbb\n", {"a", "bb"}},
    {"CR LF ends", "a\r\nbb\r\n", {"a", "bb"}},
    {"CR alone is no line end", "a\rbb\r", {"abb"}},
    {"empty lines stay", "\n\na\n\n", {"", "", "a", ""}},
    {"last line without LF", "a\nb", {"a", "b"}},
    {"final piece of CRs only", "a\n\r\r", {"a"}},
    {"CRs only", "\r", {}},
    {"CR inside a line", "x\r\ry\rz\n", {"xyz"}},
    {"single LF", "\n", {""}},
    {"zero byte kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    {"long line", "s\n" + kLongLine + "\r\ne", {"s", kLongLine, "e"}},
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, AtLfDroppingEveryCrWhateverThePieces) {
    const SplitCase& c = GetParam();
    // Pieces of 1 to 3 bytes split CR LF pairs and lines. The last size feeds the whole body at
    // once and is at least 1, so the loop step is never 0.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096},
                              std::max<std::size_t>(c.body.size(), 1)}) {
        EXPECT_EQ(SplitInPieces(c.body, piece), c.expected) << "pieces of " << piece;
        EXPECT_EQ(SplitInPiecesAsBlocks(c.body, piece), c.expected)
            << "all at once, pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(PageLineReader, SplitLines, ::testing::ValuesIn(kSplitCases),
                         testsupport::RowName());

TEST(PageLineReader, KeepsOnlyTheUnfinishedLine) {
    PageLineReader reader;
    std::string_view line;
    for (int i = 0; i < 1000; ++i) {
        reader.Feed("line\r\n");
        ASSERT_TRUE(reader.NextLine(line));
        EXPECT_EQ(line, "line");
    }
    reader.Feed("rest");
    EXPECT_FALSE(reader.NextLine(line));
    // After 1000 lines have been taken, only "rest" is held, so lines already handed out are not
    // kept.
    EXPECT_EQ(reader.PendingSize(), 4u);
}

struct MarkerCase {
    const char* name;
    std::string line;
    bool expected;
};

std::vector<MarkerCase> MarkerCases() {
    // Any extra blank or text, any other letter case or a missing character makes the line fail to
    // match.
    const std::string marker = "<HTML><HEAD><TITLE>Upgrade available!</TITLE>";
    return {
        {"the marker", marker, true},
        {"leading space", " " + marker, false},
        {"trailing space", marker + " ", false},
        {"more on the line", marker + "</HEAD>", false},
        {"lower case", "<html><head><title>Upgrade available!</title>", false},
        {"last character missing", marker.substr(0, marker.size() - 1), false},
        {"empty line", "", false},
    };
}

class UpgradeMarkerLine : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(UpgradeMarkerLine, OnlyTheExactMarkerMatches) {
    EXPECT_EQ(IsUpgradeMarkerLine(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(IsUpgradeMarkerLine, UpgradeMarkerLine, ::testing::ValuesIn(MarkerCases()),
                         testsupport::RowName());

// The copying step on a body that arrives whole, into memory.
struct SaveCase {
    const char* name;
    std::string body;
    std::string expected;
};

// Output lines end with CR LF, and a last line without LF gets one. The first line containing
// "</HTML>" anywhere is dropped along with all that follows. The marker is searched for after CRs
// are removed, and only in upper case.
const SaveCase kSaveCases[] = {
    {"LF ends", "a\nb\n", "a\r\nb\r\n"},
    {"CR LF ends", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"CR ends make one line", "a\rb\r", "ab\r\n"},
    {"empty lines", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
    {"last line without LF", "a\nb", "a\r\nb\r\n"},
    {"empty body", "", ""},
    {"end marker line and after left out", "a\nx</HTML>y\nb\n", "a\r\n"},
    {"end marker split by a CR", "a\n</HT\rML>\nb\n", "a\r\n"},
    {"lower-case marker copied", "a\n</html>\nb", "a\r\n</html>\r\nb\r\n"},
    {"end marker on the first line", "</HTML>\na\n", ""},
    {"end marker on the last line without LF", "a\n</HTML>", "a\r\n"},
};

class SaveLines : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveLines, WithCrLfUpToTheEndMarkerLine) {
    EXPECT_EQ(testsupport::SavedLines(GetParam().body), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SavePageLines, SaveLines, ::testing::ValuesIn(kSaveCases),
                         testsupport::RowName());

}  // namespace
