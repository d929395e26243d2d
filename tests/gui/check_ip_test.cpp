/*
 * Drives the dialog's "Check this IP" command against a loopback test server. Each press first
 * fetches the upgrade notice page. If that page's first line is exactly the marker, its text is
 * shown; otherwise the command queries the lookup script for the selected route entry, saves the
 * page to the results file, reads it back, fills the results and contact fields, and deletes the
 * file. Parameter tables make each file and network operation fail in turn. Every path ends by
 * checking that the busy cursor is gone, no connection or file is left open, and a later lookup
 * still works. Fixtures that run one lookup in SetUp take their open-handle counts after what the
 * layers keep for reuse already exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lookup/page_lines.h"
#include "lookup/query_url.h"
#include "lookup/web_addresses.h"
#include "platform/services/file.h"
#include "platform/services/internet.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/edit_box.h"
#include "tests/support/case_names.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/lookup_pages.h"
#include "tests/support/lookup_world.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/open_things.h"
#include "tests/support/reference_models.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CannedResponse;
using testsupport::ModalWatcher;
using Targets = std::vector<std::string>;

// The domain the recorded lookup page names; RecordedPageLines, RecordedResultsText and
// kRecordedContact are all derived from it.
const std::string kOwnDomain = BRINDLE_SERVICE_DOMAIN_FOR_TESTS;
// Responses are keyed by this path alone, so one canned page answers the query for any address,
// while server.targets() records the full URL that BuildLookupUrl built.
const char kQueryPath[] = "/cgi-bin/checkdomain.pl";

// Three hops; the list shows the one nearest the sender, the last in the
// text, first: [1] 192.0.2.1, [2] 198.51.100.2, [3] 203.0.113.3.
const std::string kMessage =
    "Received: from c.example [203.0.113.3]\r\n"
    "Received: from b.example [198.51.100.2]\r\n"
    "Received: from a.example [192.0.2.1]\r\n"
    "\r\nBuy now\r\n";

// Lines here end in bare LF, yet the file on disk holds CR LF. The partial-file tests rely on
// this: the bytes "<HTML>\n<HEAD>\n" are saved as "<HTML>\r\n<HEAD>\r\n".
std::string RecordedPageBody() {
    return testsupport::JoinLines(testsupport::RecordedPageLines(kOwnDomain), "\n") +
           "</BODY></HTML>\nnot saved\n";
}

// The edits on this dialog are EditBox instances, so the static_cast relies on that; GetBytes
// returns the box's contents as bytes for exact comparison.
std::string Bytes(const QPlainTextEdit* edit) {
    return static_cast<const platform::EditBox*>(edit)->GetBytes();
}

class CheckIpTest : public ::testing::Test, protected testsupport::LookupWorld {
protected:
    // Every test starts with this canned page and the three-hop route loaded. With no selection
    // change, a press looks up the first entry, the hop from the last Received line.
    CheckIpTest() {
        server.Respond(kQueryPath, {.body = RecordedPageBody()});
        dlg.m_strSource = kMessage;
        dlg.RefreshRoute(kMessage);
    }

    // Presses "Check this IP" and returns the message boxes it showed.
    std::vector<testsupport::SeenModal> Check() {
        // The watcher must exist before the click so it records every modal window the command
        // opens and answers.
        ModalWatcher watcher;
        dlg.click(IDC_CHECK_IP);
        return watcher.seen();
    }

    // What every command must leave behind, whatever happened.
    void ExpectCleanEnd() {
        // Both the counter and the application's override must be back to none, or a leaked show
        // would keep the wait cursor up.
        EXPECT_EQ(platform::BusyCursorCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(server.WaitUntilIdle()) << "a connection is still open";
        // platform::File refuses a file another opener holds, which ResultsFileHeldByAnotherOpener
        // also relies on, so a successful open here shows the command released the results file.
        if (fs::is_regular_file(kResultsFileName)) {
            platform::File file;
            EXPECT_TRUE(file.Open(kResultsFileName, platform::File::Mode::kRead))
                << "the results file is still open";
        }
    }

    // The outcome of a failed lookup: nothing shown, and the next lookup works.
    void ExpectFailedThenNextWorks() {
        // These are empty even though the failing tests set "old results" first, which shows the
        // command clears them before it can fail.
        EXPECT_EQ(dlg.m_strResults, "");
        EXPECT_EQ(dlg.m_strContact, "");
        EXPECT_EQ(Bytes(dlg.edit(IDC_RESULTS_TEXT)), "");
        ExpectCleanEnd();

        // Points the proxy back at the working server in case the test named another. A 404 probe
        // page is not an error: "gone" is not the marker line, so the lookup goes on.
        testsupport::ScopedProxy working(server.url());
        server.Respond(web::UpgradeNoticeUrl(), {.status = "404 Not Found", .body = "gone\n"});
        server.Respond(kQueryPath, {.body = RecordedPageBody()});
        // A failed download can leave a partial results file behind; it is removed so the success
        // check below sees only what this lookup did.
        fs::remove(kResultsFileName);
        EXPECT_TRUE(Check().empty());
        EXPECT_EQ(dlg.m_strResults, testsupport::RecordedResultsText(kOwnDomain));
        ExpectCleanEnd();
    }
};

TEST_F(CheckIpTest, LooksUpTheSelectedEntryAfterTheProbe) {
    // Index 2 is the third entry, the hop from the first Received line in the text.
    dlg.combo()->setCurrentIndex(2);  // [3] - [203.0.113.3]
    // A stale contact that the successful lookup must overwrite.
    dlg.m_strContact = "@old.example";
    // Typed into the source box but not taken with Update: the command puts
    // the loaded message back.
    dlg.edit(IDC_SOURCE_TEXT)->setPlainText("typed");

    // Exactly two requests are expected, the probe and then the query for the selected address,
    // and both carry the program's User-Agent.
    EXPECT_TRUE(Check().empty());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line, "GET " + web::UpgradeNoticeUrl() + " HTTP/1.1");
    EXPECT_EQ(requests[1].line, "GET " + BuildLookupUrl("203.0.113.3") + " HTTP/1.1");
    for (const auto& request : requests) EXPECT_EQ(request.Header("User-Agent"), "Brindle");

    const std::string results = testsupport::RecordedResultsText(kOwnDomain);
    EXPECT_EQ(dlg.m_strResults, results);
    EXPECT_EQ(Bytes(dlg.edit(IDC_RESULTS_TEXT)), results);
    EXPECT_EQ(dlg.m_strContact, testsupport::kRecordedContact);
    // The source box shows the loaded message again, not the unapplied "typed" text.
    EXPECT_EQ(Bytes(dlg.edit(IDC_SOURCE_TEXT)), kMessage);
    // After a success the results file has been read back and deleted.
    EXPECT_FALSE(fs::exists(kResultsFileName));
    EXPECT_EQ(dlg.combo()->currentIndex(), 2);
    ExpectCleanEnd();

    // Every lookup probes again first.
    dlg.combo()->setCurrentIndex(0);
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(server.targets(), (Targets{web::UpgradeNoticeUrl(), BuildLookupUrl("203.0.113.3"),
                                         web::UpgradeNoticeUrl(), BuildLookupUrl("192.0.2.1")}));
}

// firstLine opens the probe page; upgrade says whether the command should show that page instead
// of querying.
struct UpgradeCase {
    const char* name;
    std::string firstLine;
    bool upgrade;
};

// Only a first line that is exactly the marker counts, ending in LF or CR LF. A leading space,
// different letter case, or more text after the marker on the same line each lead to the normal
// lookup.
std::vector<UpgradeCase> UpgradeCases() {
    const std::string marker(kUpgradeMarker);
    return {
        {"LF", marker + "\n", true},
        {"CR LF", marker + "\r\n", true},
        {"leading space", " " + marker + "\n", false},
        {"other case", "<HTML><HEAD><TITLE>UPGRADE AVAILABLE!</TITLE>\n", false},
        {"more text on the line", marker + "</HEAD>\n", false},
    };
}

class UpgradeMarker : public CheckIpTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeMarker, TakesTheLookupToTheUpgradePage) {
    const UpgradeCase& c = GetParam();
    const std::string upgradeRest =
        "<BODY><FONT SIZE=\"+1\">Brindle 2.0</FONT><DL>Get it from the "
        "maker</DL>\n</BODY></HTML>\n";
    // A server of its own, named as proxy, so this probe page replaces the fixture's for this case
    // only.
    testsupport::HttpServer upgradeServer;
    testsupport::ScopedProxy named(upgradeServer.url());
    upgradeServer.Respond(web::UpgradeNoticeUrl(), {.body = c.firstLine + upgradeRest});
    upgradeServer.Respond(kQueryPath, {.body = RecordedPageBody()});

    EXPECT_TRUE(Check().empty());
    // On an upgrade the second request fetches the notice page again instead of the query. The
    // results become the FONT text and the DL text joined by CR LF.
    const std::string second = c.upgrade ? web::UpgradeNoticeUrl() : BuildLookupUrl("192.0.2.1");
    EXPECT_EQ(upgradeServer.targets(), (Targets{web::UpgradeNoticeUrl(), second}));
    EXPECT_EQ(dlg.m_strResults, c.upgrade ? "Brindle 2.0\r\nGet it from the maker"
                                          : testsupport::RecordedResultsText(kOwnDomain));
    EXPECT_FALSE(fs::exists(kResultsFileName));
}

INSTANTIATE_TEST_SUITE_P(CheckIp, UpgradeMarker, ::testing::ValuesIn(UpgradeCases()),
                         testsupport::RowName());

TEST_F(CheckIpTest, EmptyListShowsTheMessageThenRunsOpen) {
    // Clearing empties the route. The press then warns that there is nothing to check and goes
    // straight into Open, whose file dialog is the second modal window; no request is made.
    dlg.click(IDC_CLEAR_TEXT);
    const auto seen = Check();
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].className, "QMessageBox");
    EXPECT_EQ(seen[0].caption, "Brindle");
    EXPECT_EQ(seen[0].text, "There are no items to check. Open mail message and try again");
    EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
    ASSERT_EQ(seen.size(), 2u) << "the Open command follows";
    EXPECT_EQ(seen[1].className, "QFileDialog");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(kResultsFileName));
    ExpectCleanEnd();
}

// A network error ends the command with the stop icon and the layer's text,
// libcurl's detailed words where it has them (`text` is a regular expression
// then).
void ExpectNetworkError(const std::vector<testsupport::SeenModal>& seen, const char* text) {
    // Exactly one message is expected, since a network error ends the command at the first report.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Brindle");
    // MatchesRegex must match the whole string, so literal dots in the expected text are escaped.
    EXPECT_THAT(seen[0].text.toStdString(), ::testing::MatchesRegex(text));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
}

// Unlike network texts, file texts are compared exactly. Critical is the default icon;
// out-of-memory is reported with Warning.
void ExpectFileError(const std::vector<testsupport::SeenModal>& seen, const std::string& text,
                     int icon = QMessageBox::Critical) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Brindle");
    EXPECT_EQ(seen[0].text.toStdString(), text);
    EXPECT_EQ(seen[0].icon, icon);
}

// The bytes of the file `name`, or nothing when there is none.
std::optional<std::string> ReadFileIfAny(const std::string& name) {
    // symlink_status makes a link count as present even when its target is missing, and it never
    // follows the link.
    if (!fs::exists(fs::symlink_status(name))) return std::nullopt;
    return testsupport::ReadBytes(name);
}

TEST_F(CheckIpTest, ProxyRefusingConnections) {
    // Pushed into the boxes so that the later empty-results check shows the command cleared them.
    dlg.m_strResults = "old results";
    dlg.UpdateData(false);
    {
        testsupport::RefusingPort refusing;
        testsupport::ScopedProxy named(refusing.url());
        // The port and elapsed milliseconds differ on each run, hence the pattern.
        ExpectNetworkError(Check(),
                           "Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ after [0-9]+ ms: .+");
    }
    EXPECT_TRUE(server.requests().empty());
    ExpectFailedThenNextWorks();
}

TEST_F(CheckIpTest, ProbeFailureEndsTheCommandBeforeTheQuery) {
    // Hanging up on the probe ends the command before the query, so the notice URL is the only
    // target.
    server.Respond(web::UpgradeNoticeUrl(), {.hangUp = true});
    ExpectNetworkError(Check(), "Empty reply from server");
    EXPECT_EQ(server.targets(), Targets{web::UpgradeNoticeUrl()});
    ExpectFailedThenNextWorks();
}

// The body repeats firstLines ahead of the page and the server closes after firstLines.size()
// bytes, 14. Those two lines reach the disk as 16 bytes with CR LF, and the part file stays.
TEST_F(CheckIpTest, ServerClosingMidBodyLeavesThePartFileBehind) {
    const std::string body = RecordedPageBody();
    const std::string firstLines = "<HTML>\n<HEAD>\n";
    server.Respond(kQueryPath, {.body = firstLines + body,
                                .cut = CannedResponse::Cut::kClose,
                                .cutAt = firstLines.size()});
    ExpectNetworkError(Check(), "transfer closed with [0-9]+ bytes remaining to read");
    EXPECT_EQ(testsupport::ReadBytes(kResultsFileName), "<HTML>\r\n<HEAD>\r\n");
    ExpectFailedThenNextWorks();
}

TEST_F(CheckIpTest, ServerNeverAnswering) {
    // Short limits make the silent server end the command with a timeout in well under a second
    // instead of at the default.
    env.SetTimeouts({std::chrono::seconds(30), std::chrono::milliseconds(300)});
    server.Respond(kQueryPath, {.silent = true});
    ExpectNetworkError(Check(), "Timeout was reached");
    ExpectFailedThenNextWorks();
}

// Each case starts after a first lookup, so that what the layers keep for
// later is already there when the open things are counted.
class AfterAFirstLookup : public CheckIpTest {
protected:
    // The first lookup must succeed with no message, or every parameter row would start from a
    // broken state.
    void SetUp() override { ASSERT_TRUE(Check().empty()); }
};

// Every file operation of the command made to fail in turn: the download's
// create, writes and close, and the reader's open, length, buffer, read,
// close and delete. A failed open is no error; every other failure is
// reported and ends the command, leaving what was written on disk.
struct FileFault {
    // Names the row in the test listing via RowName.
    const char* name;
    std::function<void(testsupport::TestEnv&)> fault;
    // How many injected faults must actually trigger. The create row expects 2, because the
    // reader's open fails too.
    int failures;
    std::string text;  // empty: no message; "<path>" stands for the results file's path
    int icon;
    enum class After { kNoFile, kEmpty, kSomeOfTheStart, kAllSaved } fileAfter;
};

std::vector<FileFault> FileFaults() {
    using testsupport::FileOp;
    using testsupport::TestEnv;
    using Mode = platform::FileMode;
    using After = FileFault::After;
    // "<path>" is replaced later with the full path of the results file in the test folder.
    const std::string ioError = "A hardware I/O error was reported while accessing <path>.";
    return {
        // The reader's open fails as well, as it would for a folder nobody
        // may write to.
        {"create", [](TestEnv& env) { env.FailFile(FileOp::kOpen, kResultsFileName, EACCES); }, 2,
         "", 0, After::kNoFile},
        {"write", [](TestEnv& env) { env.FailFile(FileOp::kWrite, kResultsFileName, ENOSPC); }, 1,
         "Disk full while accessing <path>.", QMessageBox::Critical, After::kEmpty},
        {"short write", [](TestEnv& env) { env.FillDiskAfter(kResultsFileName, 10); }, 1,
         "Disk full while accessing <path>.", QMessageBox::Critical, After::kSomeOfTheStart},
        {"close after writing",
         [](TestEnv& env) {
             // The mode argument picks which handle the fault hits, the one opened to write or the
             // one opened to read back, so the two closes and the two opens can fail separately.
             env.FailFile(FileOp::kClose, kResultsFileName, EIO, Mode::kCreateWrite);
         },
         1, "A hardware I/O error was reported while accessing an unnamed file.",
         QMessageBox::Critical, After::kAllSaved},
        {"open to read back",
         [](TestEnv& env) {
             env.FailFile(FileOp::kOpen, kResultsFileName, EACCES, Mode::kReadNoLink);
         },
         1, "", 0, After::kAllSaved},
        {"length", [](TestEnv& env) { env.FailFile(FileOp::kLength, kResultsFileName, EIO); }, 1,
         ioError, QMessageBox::Critical, After::kAllSaved},
        {"buffer",
         [](TestEnv& env) { env.FailFile(FileOp::kAllocateBuffer, kResultsFileName, ENOMEM); }, 1,
         "Out of memory.", QMessageBox::Warning, After::kAllSaved},
        {"read", [](TestEnv& env) { env.FailFile(FileOp::kRead, kResultsFileName, EIO); }, 1,
         ioError, QMessageBox::Critical, After::kAllSaved},
        {"close after reading",
         [](TestEnv& env) {
             env.FailFile(FileOp::kClose, kResultsFileName, EIO, Mode::kReadNoLink);
         },
         1, "A hardware I/O error was reported while accessing an unnamed file.",
         QMessageBox::Critical, After::kAllSaved},
        {"delete", [](TestEnv& env) { env.FailFile(FileOp::kRemove, kResultsFileName, EACCES); }, 1,
         "Access to an unnamed file was denied.", QMessageBox::Critical, After::kAllSaved},
    };
}

class FailingFileOperation : public AfterAFirstLookup,
                             public ::testing::WithParamInterface<FileFault> {};

TEST_P(FailingFileOperation, EndsTheCommandAndLeavesNothingOpen) {
    const FileFault& c = GetParam();
    using After = FileFault::After;
    // What a full download leaves on disk, worked out by the reference model from the same body.
    const std::string saved = testsupport::ResultsFileModel(RecordedPageBody());
    std::string text = c.text;
    // "<path>" is 6 characters, hence the replace length.
    if (const auto at = text.find("<path>"); at != std::string::npos) {
        text.replace(at, 6, (dir.path() / kResultsFileName).string());
    }
    dlg.m_strResults = "old results";
    dlg.UpdateData(false);
    // A selection and an entry list that a failure must leave unchanged.
    dlg.combo()->setCurrentIndex(1);
    const QStringList entries = dlg.entries();
    ASSERT_TRUE(server.WaitUntilIdle());
    // Counted only once the server is idle, so kept-alive connections from the setup lookup are in
    // the baseline.
    const testsupport::OpenThings open = testsupport::CountOpenThings();
    std::vector<testsupport::SeenModal> seen;
    // The fault is installed only now, so the setup lookup is never hit.
    c.fault(env);
    seen = Check();
    // An exact count, so a fault that never fires or fires twice fails the row. Faults are cleared
    // before the recovery lookup.
    EXPECT_EQ(env.failures(), c.failures);
    env.ClearFaults();
    if (text.empty()) {
        EXPECT_TRUE(seen.empty());
    } else {
        ExpectFileError(seen, text, c.icon);
    }
    const std::optional<std::string> fileAfter = ReadFileIfAny(kResultsFileName);
    switch (c.fileAfter) {
        case After::kNoFile:
            EXPECT_EQ(fileAfter, std::nullopt);
            break;
        case After::kEmpty:
            EXPECT_EQ(fileAfter, "");
            break;
        // For the short-write row the disk fills after 10 bytes. The file must be a non-empty
        // proper prefix of the full save.
        case After::kSomeOfTheStart:
            ASSERT_TRUE(fileAfter.has_value());
            EXPECT_FALSE(fileAfter->empty());
            EXPECT_LT(fileAfter->size(), saved.size());
            EXPECT_TRUE(saved.starts_with(*fileAfter));
            break;
        case After::kAllSaved:
            EXPECT_EQ(fileAfter, saved);
            break;
    }
    EXPECT_EQ(dlg.entries(), entries);
    EXPECT_EQ(dlg.combo()->currentIndex(), 1);
    EXPECT_TRUE(server.WaitUntilIdle());
    // Back to the baseline, so no handle opened during the failed command survives it.
    EXPECT_EQ(testsupport::CountOpenThings(), open);
    ExpectFailedThenNextWorks();
}

INSTANTIATE_TEST_SUITE_P(CheckIp, FailingFileOperation, ::testing::ValuesIn(FileFaults()),
                         testsupport::RowName());

// Every network operation of the command made to fail in turn, and the
// timeouts that end a wait. Each is reported with the layer's text and ends
// the command; a failed close is not reported, since the handle is gone
// either way.
struct NetworkFault {
    // Names the row in the test listing via RowName.
    const char* name;
    // With no op nothing is injected; the canned responses alone cause the failure (the two
    // timeout rows).
    std::optional<testsupport::InternetOp> op;
    int code;
    // An empty string is held by every URL, so the open and close faults can hit both pages.
    const char* url;  // the fault hits the URLs holding this
    CannedResponse probe, lookup;
    std::string text;  // empty: no message, and the lookup succeeds
    // The targets the server sees during the press alone.
    Targets requests;
    // An empty string means an empty file was created; std::nullopt means no file exists.
    std::optional<std::string> fileAfter;  // nothing: no results file
};

std::vector<NetworkFault> NetworkFaults() {
    using testsupport::InternetOp;
    const std::string firstLines = "<HTML>\n<HEAD>\n";
    const CannedResponse probe{.body = "no upgrade\n"};
    const CannedResponse lookup{.body = RecordedPageBody()};
    // Sends firstLines and then stops without closing, so the wait runs into the timeout with
    // those lines already on disk.
    const CannedResponse stalling{.body = firstLines + RecordedPageBody(),
                                  .cut = CannedResponse::Cut::kStall,
                                  .cutAt = firstLines.size()};
    const std::string probeUrl = web::UpgradeNoticeUrl();
    const std::string queryUrl = BuildLookupUrl("198.51.100.2");
    // In these rows, a failed probe open reaches no server, and a failed probe read stops after
    // the probe request. A failed lookup read leaves an empty file, and a lookup timeout leaves
    // the two CR LF lines. A failed close is not reported, and the lookup completes and removes
    // the file.
    return {
        {"open", InternetOp::kOpen, 2, "", probe, lookup, "Failed initialization", {}, {}},
        {"open the probe page",
         InternetOp::kOpenUrl,
         7,
         "upgrade.htm",
         probe,
         lookup,
         "Couldn't connect to server",
         {},
         {}},
        {"read the probe page",
         InternetOp::kRead,
         56,
         "upgrade.htm",
         probe,
         lookup,
         "Failure when receiving data from the peer",
         {probeUrl},
         {}},
        {"probe page times out",
         std::nullopt,
         0,
         "",
         {.silent = true},
         lookup,
         "Timeout was reached",
         {probeUrl},
         {}},
        {"open the lookup page",
         InternetOp::kOpenUrl,
         7,
         "checkdomain.pl",
         probe,
         lookup,
         "Couldn't connect to server",
         {probeUrl},
         {}},
        {"read the lookup page",
         InternetOp::kRead,
         56,
         "checkdomain.pl",
         probe,
         lookup,
         "Failure when receiving data from the peer",
         {probeUrl, queryUrl},
         ""},
        {"lookup page times out",
         std::nullopt,
         0,
         "",
         probe,
         stalling,
         "Timeout was reached",
         {probeUrl, queryUrl},
         "<HTML>\r\n<HEAD>\r\n"},
        {"close", InternetOp::kClose, 55, "", probe, lookup, "", {probeUrl, queryUrl}, {}},
    };
}

class FailingNetworkOperation : public CheckIpTest,
                                public ::testing::WithParamInterface<NetworkFault> {
protected:
    // The limits are shortened before the setup lookup, so the timeout rows end quickly.
    void SetUp() override {
        env.SetTimeouts({std::chrono::seconds(30), std::chrono::milliseconds(300)});
        ASSERT_TRUE(Check().empty());
    }
};

TEST_P(FailingNetworkOperation, EndsTheCommandAndLeavesNothingOpen) {
    const NetworkFault& c = GetParam();
    server.Respond(web::UpgradeNoticeUrl(), c.probe);
    server.Respond(kQueryPath, c.lookup);
    dlg.m_strResults = "old results";
    dlg.UpdateData(false);
    dlg.combo()->setCurrentIndex(1);
    const QStringList entries = dlg.entries();
    // Requests from the setup lookup are skipped when comparing targets.
    const std::size_t requestsBefore = server.targets().size();
    ASSERT_TRUE(server.WaitUntilIdle());
    const testsupport::OpenThings open = testsupport::CountOpenThings();
    std::vector<testsupport::SeenModal> seen;
    if (c.op) env.FailInternet(*c.op, c.url, c.code);
    seen = Check();
    if (c.op) {
        // Only "at least one" is required, since a fault with an empty url can fire on both pages.
        EXPECT_GE(env.failures(), 1);
    }
    env.ClearFaults();
    const Targets targets = server.targets();
    EXPECT_EQ(Targets(targets.begin() + static_cast<std::ptrdiff_t>(requestsBefore), targets.end()),
              c.requests);
    if (c.text.empty()) {
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(dlg.m_strResults, testsupport::RecordedResultsText(kOwnDomain));
    } else {
        ExpectNetworkError(seen, c.text.c_str());
    }
    EXPECT_EQ(ReadFileIfAny(kResultsFileName), c.fileAfter);
    EXPECT_EQ(dlg.entries(), entries);
    EXPECT_EQ(dlg.combo()->currentIndex(), 1);
    EXPECT_TRUE(server.WaitUntilIdle());
    EXPECT_EQ(testsupport::CountOpenThings(), open);
    // The close row has already shown a successful lookup, so only failing rows are checked for
    // recovery.
    if (!c.text.empty()) ExpectFailedThenNextWorks();
}

INSTANTIATE_TEST_SUITE_P(CheckIp, FailingNetworkOperation, ::testing::ValuesIn(NetworkFaults()),
                         testsupport::RowName());

TEST_F(CheckIpTest, ResultsFileThatCannotBeCreated) {
    // A folder with the results file's name makes creation fail. As in the create row, this is no
    // error: both requests are made, no message is shown, the results stay empty and the folder is
    // left as it was.
    fs::create_directory(kResultsFileName);
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(server.targets(), (Targets{web::UpgradeNoticeUrl(), BuildLookupUrl("192.0.2.1")}));
    EXPECT_TRUE(fs::is_directory(kResultsFileName));
    fs::remove(kResultsFileName);
    ExpectFailedThenNextWorks();
}

TEST_F(CheckIpTest, ResultsFileHeldByAnotherOpener) {
    platform::File holder;
    // This handle keeps the file open for the whole press.
    ASSERT_TRUE(holder.Open(kResultsFileName, platform::File::Mode::kCreateWrite));
    holder.Write("held", 4);
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(dlg.m_strResults, "");
    holder.Close();
    // The command neither wrote to nor truncated the held file.
    EXPECT_EQ(testsupport::ReadBytes(kResultsFileName), "held");
    ExpectFailedThenNextWorks();
}

TEST_F(CheckIpTest, SymbolicLinkPlantedAsTheResultsFile) {
    const std::string victim = "<FONT SIZE=\"+1\">secret</FONT><DL>private mailto:x@victim.test\"";
    testsupport::WriteBytes("victim.htm", victim);
    // The results name is made a link to another file whose content looks like a results page.
    fs::create_symlink("victim.htm", kResultsFileName);
    EXPECT_TRUE(Check().empty());
    // The link's target is untouched, and nothing from it reaches the results or contact fields,
    // so the command neither wrote through the link nor read it back.
    EXPECT_EQ(testsupport::ReadBytes("victim.htm"), victim);
    EXPECT_EQ(dlg.m_strResults, "");
    EXPECT_EQ(dlg.m_strContact, "");
    fs::remove(kResultsFileName);
    ExpectFailedThenNextWorks();
}

}  // namespace
