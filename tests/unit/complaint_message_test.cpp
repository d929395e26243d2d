/*
 * Checks WriteComplaint, which writes abuse000.eml into the current folder: a mail header
 * addressed to abuse and postmaster at the contact domain, a request to act, a separator line, the
 * message source unchanged and a closing separator. The parameterised rows vary the source's line
 * breaks, high bytes and control characters. They also feed contact domains holding CR or LF, of
 * which only the part before the first break may reach the header. Further tests pin the exact
 * bytes of one known file and show that a longer file left from before is cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complaint/complaint_message.h"
#include "complaint/write_complaint.h"
#include "tests/support/case_names.h"
#include "tests/support/complaint_file.h"
#include "tests/support/file_fixtures.h"

namespace {

using testsupport::CurrentDir;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WorkDir;

using testsupport::ExpectedComplaintFile;

// domainWritten is the contact as the header must show it: cut before the first CR or LF,
// otherwise unchanged, so "@a b <c> " keeps its spaces and trailing blank.
struct Case {
    const char* name;
    std::string contact;
    std::string source;
    std::string domainWritten;
};

const Case kCases[] = {
    {"empty source", "@example.net", "", "@example.net"},
    {"one letter and CR LF", "@example.net", "a\r\n", "@example.net"},
    {"no final line break", "@x", "Received: from a\r\nlast line", "@x"},
    {"bare LF lines", "@isp.example", "one\ntwo\n\nthree\n", "@isp.example"},
    {"dot and From lines", "@isp.example", ".\r\n.hidden\r\nFrom me\r\n>From you\r\n",
     "@isp.example"},
    {"bytes above 127", "@b\xE4r.example", "caf\xE9 \x80\xA0\xFF\r\n", "@b\xE4r.example"},
    {"bare CR and controls", "@", "\r\x01\t\x7F\r", "@"},
    {"domain with spaces", "@a b <c> ", "x", "@a b <c> "},
    // A lookup page must not add header lines to the complaint.
    {"domain with CR LF", "@evil.example\r\nBcc: victim@example.org", "x", "@evil.example"},
    {"domain with LF", "@evil.example\n\r\nbody", "x", "@evil.example"},
    {"domain with CR", "@evil.example\rSubject: x", "x", "@evil.example"},
};

class WriteComplaintCase : public ::testing::TestWithParam<Case> {};

TEST_P(WriteComplaintCase, WritesHeaderRequestAndTheSourceUnchanged) {
    const Case& c = GetParam();
    WorkDir work;
    ASSERT_TRUE(WriteComplaint(c.contact, c.source));
    const std::string file = ReadBytes(work / "abuse000.eml");
    EXPECT_EQ(file, ExpectedComplaintFile(c.domainWritten, c.source));
    // The domain is written twice, in the To and CC lines, and the fixed text comes to 360 bytes:
    // the seven piece sizes below add up to 360 + 2d.
    EXPECT_EQ(file.size(), 360 + 2 * c.domainWritten.size() + c.source.size());

    // Each piece is one write, so its boundaries are part of the result.
    std::vector<size_t> sizes;
    for (const std::string& piece : ComplaintHeadPieces(c.contact)) sizes.push_back(piece.size());
    sizes.push_back(ComplaintTail().size());
    const size_t d = c.domainWritten.size();
    // The two pieces that grow with d are the To line ("To: abuse" + domain + CR LF = 11 + d) and
    // the CC line ("CC: postmaster" + domain + CR LF = 16 + d).
    EXPECT_EQ(sizes, (std::vector<size_t>{11 + d, 16 + d, 45, 65, 77, 73, 73}));
}

INSTANTIATE_TEST_SUITE_P(WriteComplaint, WriteComplaintCase, ::testing::ValuesIn(kCases),
                         testsupport::RowName());

TEST(WriteComplaint, MatchesTheKnownFileByteForByte) {
    WorkDir work;
    // The source has no final line break, so the closing separator follows "Buy!" on the same
    // line.
    ASSERT_TRUE(WriteComplaint("@example.net", "Received: from [192.0.2.1]\r\n\r\nBuy!"));
    EXPECT_EQ(ReadBytes("abuse000.eml"),
              "To: abuse@example.net\r\n"
              "CC: postmaster@example.net\r\n"
              "Subject: One of your users is sending SPAM!\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=us-ascii\r\n"
              "\r\n"
              "\r\n"
              "One of your users is sending SPAM. Take appropriate measures, please.\r\n"
              "\r\n"
              "\r\n"
              "=====================================================================\r\n"
              "\r\n"
              "Received: from [192.0.2.1]\r\n"
              "\r\n"
              "Buy!=====================================================================\r\n"
              "\r\n");
}

TEST(WriteComplaint, CutsALongerExistingFile) {
    WorkDir work;
    // 4096 bytes of Z are far longer than the new complaint; none of them may remain after it.
    testsupport::WriteBytes("abuse000.eml", std::string(4096, 'Z'));
    ASSERT_TRUE(WriteComplaint("@example.net", "short"));
    EXPECT_EQ(ReadBytes("abuse000.eml"), ExpectedComplaintFile("@example.net", "short"));
}

}  // namespace
