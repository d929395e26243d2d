// Every recorded registry answer, drawn as a page and read by the program's
// own reader.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/answer_page.h"
#include "tests/service/service_fixture.h"

namespace {

using servicetest::ReadAsProgram;
using servicetest::ReadRdapFile;

// One line of EXPECTED.tsv, with columns in this order: the file, the queried address, a mailbox
// the page must show, the expected contact, and a description printed on failure.
struct ExpectedRow {
    std::string file, address, mailbox, contact, what;
};

// Splits on every tab and keeps empty cells: a, two tabs, b gives a, an empty cell and b. A
// trailing tab gives an empty last cell.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (true) {
        const std::size_t tab = line.find('\t', at);
        cells.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return cells;
        at = tab + 1;
    }
}

// The first line is a header. Lines with fewer than five cells are skipped, and a blank line
// counts as one cell.
std::vector<ExpectedRow> ExpectedRows() {
    std::istringstream in(ReadRdapFile("EXPECTED.tsv"));
    std::vector<ExpectedRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        const auto cells = SplitTabs(line);
        if (cells.size() < 5) continue;
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
    }
    return rows;
}

// The registry a recorded file came from, as a fixture path.
std::string RegistryOf(const std::string& file) {
    // Matching is by substring in this order, and the first match wins.
    for (const char* rir : {"arin", "ripe", "apnic", "lacnic", "afrinic"}) {
        if (file.find(rir) != std::string::npos) return rir;
    }
    return "lacnic";  // registro.br answers under LACNIC's space
}

std::string TestName(const testing::TestParamInfo<ExpectedRow>& info) {
    std::string name;
    for (const char c : info.param.file.substr(0, info.param.file.rfind('.')))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class RecordedAnswer : public testing::TestWithParam<ExpectedRow> {};

// The whole road: query, fixture registry, page, the program's reader.
TEST_P(RecordedAnswer, GivesTheExpectedContactAndAReadableRecord) {
    const ExpectedRow& row = GetParam();
    const std::string address = row.address == "(any)" ? "44.1.2.3" : row.address;
    const std::string firstOctet = address.substr(0, address.find('.'));
    const std::string registry = RegistryOf(row.file);
    servicetest::RegistryFixture fixture(
        servicetest::RegistryFixture::Blocks{{firstOctet + ".0.0.0/8", registry}});
    const std::string body = ReadRdapFile(row.file);
    const bool error = row.file.rfind("error-", 0) == 0;
    // The status sent follows the body: a 400 errorCode gives 400, any other error- file gives
    // 404, and everything else gives 200.
    const std::string status = body.find("\"errorCode\":\"400\"") != std::string::npos
                                   ? "400 Bad Request"
                               : error ? "404 Not Found"
                                       : "200 OK";
    fixture.Answer(registry, address, body, status);

    service::LookupService lookups(fixture.Options());
    const service::Reply reply = lookups.Answer(servicetest::Query(address));
    // The service answers 200 even when the registry erred; the page itself tells of the problem.
    ASSERT_EQ(reply.status, 200);
    const auto view = ReadAsProgram(reply.body);

    EXPECT_EQ(view.contact, row.contact) << row.what << "\n" << reply.body;
    if (!row.mailbox.empty()) {
        EXPECT_NE(view.results.find(row.mailbox), std::string::npos) << view.results;
    }
    const auto json = nlohmann::json::parse(body);
    // The network range is checked only for records that have one and that yield a contact.
    if (json.contains("startAddress") && row.contact != "") {
        const std::string range =
            json["startAddress"].get<std::string>() + " - " + json["endAddress"].get<std::string>();
        EXPECT_NE(view.results.find(range), std::string::npos) << view.results;
    }
    if (row.contact.empty()) {
        EXPECT_EQ(reply.body.find("mailto:"), std::string::npos);
    }
    // One request, to the registry the bootstrap names.
    EXPECT_EQ(fixture.server.targets(),
              std::vector<std::string>{"/" + registry + "/ip/" + address});
}

// Rows are read from the file when the suite is instantiated.
INSTANTIATE_TEST_SUITE_P(ExpectedTsv, RecordedAnswer, testing::ValuesIn(ExpectedRows()), TestName);

// What the records' pages say beyond the contact, row by row.
TEST(RecordedAnswerText, SaysWhyWhenTheContactIsNoAbuseDesk) {
    // RenderRdapPage runs on recorded bodies directly, with no fixture. It checks the notes a page
    // adds when the contact found is a national registry, a technical contact, absent, or marked
    // unvalidated.
    const service::RegistryAsked registry{"APNIC", "https://rdap.apnic.net/ip/210.107.73.73"};
    const auto nir = ReadAsProgram(service::RenderRdapPage(
        ReadRdapFile("apnic-210.107.73.73-2015.json"), "210.107.73.73", registry, ""));
    EXPECT_NE(nir.results.find("hostmaster@nic.or.kr"), std::string::npos) << nir.results;
    EXPECT_NE(nir.results.find("national registry"), std::string::npos);

    const auto tech = ReadAsProgram(service::RenderRdapPage(
        ReadRdapFile("afrinic-41.0.0.0-2020.json"), "41.0.0.1", registry, ""));
    EXPECT_NE(tech.results.find("not an abuse contact"), std::string::npos) << tech.results;
    EXPECT_NE(tech.results.find("abuse@vodacom.co.za"), std::string::npos)
        << "the note names where the complaint goes";

    const auto none = ReadAsProgram(service::RenderRdapPage(
        ReadRdapFile("registrobr-177.0.0.0-2020.json"), "177.0.0.1", registry, ""));
    EXPECT_NE(none.results.find("publishes no mailbox"), std::string::npos) << none.results;

    const auto unvalidated = ReadAsProgram(service::RenderRdapPage(
        ReadRdapFile("arin-104.18.12.126-2026.json"), "104.18.12.126", registry, ""));
    EXPECT_EQ(unvalidated.contact, "@cloudflare.com");
    EXPECT_NE(unvalidated.results.find("Unvalidated POC"), std::string::npos)
        << unvalidated.results;
}

// Every other recorded file: a page, and a contact that is empty or comes
// from that file.
class AnyRecordedFile : public testing::TestWithParam<std::string> {};

TEST_P(AnyRecordedFile, RendersWithAContactFromTheFile) {
    const std::string body = ReadRdapFile(GetParam());
    const std::string page = service::RenderRdapPage(
        body, "44.1.2.3", {"TEST", "http://x/ip/44.1.2.3"}, "abuse-lookup.example");
    const auto view = ReadAsProgram(page);
    ASSERT_NE(view.results.find("44.1.2.3"), std::string::npos);
    if (!view.contact.empty()) {
        std::string lower = body;
        // The body is lowercased before the search, so a contact drawn from a mixed-case mailbox
        // still counts as coming from the file.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find(view.contact), std::string::npos) << view.contact;
    }
}

std::vector<std::string> AllJsonFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(BRINDLE_RDAP_DATA)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    }
    // Sorted because directory order is unspecified, which keeps the test list stable between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike TestName, the extension stays in the name, as _json.
INSTANTIATE_TEST_SUITE_P(AllFiles, AnyRecordedFile, testing::ValuesIn(AllJsonFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
