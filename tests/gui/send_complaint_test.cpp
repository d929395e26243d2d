/*
 * Tests the "Send complaint" command of the main dialog. With no contact information it shows a
 * warning and writes nothing. With a contact domain it writes abuse000.eml in the current
 * directory and makes one shell request. Each failing file operation is reported or dropped, case
 * by case. The SendComplaint fixture sends the shell's requests into a vector through the
 * environment's launcher, while the last test runs the real launch path against fake xdg-email and
 * xdg-open programs. Cases in one test share a dialog and a folder, so each case undoes what it
 * changed before the next one.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "complaint/complaint_message.h"
#include "platform/services/file.h"
#include "platform/services/mail_draft.h"
#include "platform/services/shell.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/open_things.h"
#include "tests/support/test_env.h"
#include "tests/support/trace_dlg_access.h"
#include "tests/support/user_permissions.h"

namespace {

using testsupport::CurrentDir;
using testsupport::ModalWatcher;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::TestTraceDlg;
using testsupport::WorkDir;
using testsupport::WriteBytes;

// The first warning comes when there is neither a contact domain nor any results. The second comes
// when there are results but no contact domain, even if the results are a single space.
const char kNoContact[] = "No contact information! Try to check IP first.";
const char kNoEmail[] =
    "There is no e-mail contact information. Try to contact this ISP via phone, fax or postal "
    "mail address.";
// CRLF lines, so the complaint file can be compared byte for byte with what the helper expects.
const std::string kMessage =
    "Received: from relay.example [192.0.2.1]\r\nSubject: Buy\r\n\r\nCheap!\r\n";

// The main dialog in a fresh current directory, with the shell's requests
// recorded instead of carried out and every modal window answered.
class SendComplaint : public ::testing::Test {
protected:
    SendComplaint() {
        // launchWorks is read at each call, not captured at construction, so a test can turn the
        // shell's answer off between presses.
        env.SetLauncher([this](const platform::ShellRequest& request) {
            launches.push_back(request);
            return launchWorks;
        });
    }

    // As "Open" leaves the dialog: the message in the source box.
    void LoadMessage(const std::string& text) {
        dlg.m_strSource = text;
        // The command reads the controls rather than these members, so the members must be pushed
        // into the widgets first.
        dlg.UpdateData(false);
    }
    // As a lookup leaves the dialog.
    void LookUp(const std::string& contact, const std::string& results) {
        dlg.m_strContact = contact;
        dlg.m_strResults = results;
        dlg.UpdateData(false);
    }
    void Press() { dlg.click(IDC_SEND_COMPLAINT); }
    // The complaint file's bytes, or nothing when there is no such file.
    std::optional<std::string> ComplaintFile() const {
        // A relative request is enough because the fixture's working folder is also the current
        // directory.
        const std::string file = work / "abuse000.eml";
        // symlink_status counts a link itself, even a dangling one, instead of following it to its
        // target.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file))) return std::nullopt;
        return ReadBytes(file);
    }

    // Declaration order matters: the folder exists before env and dlg are built, and env is built
    // before the dialog that is given it.
    WorkDir work;
    std::vector<platform::ShellRequest> launches;
    bool launchWorks = true;
    testsupport::TestEnv env;
    TestTraceDlg dlg{env};
    ModalWatcher watcher;
};

TEST_F(SendComplaint, WithoutContactDomainTellsWhyAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"fresh start", [] {}, kNoContact},
        {"after Update",
         [this] {
             LoadMessage(kMessage);
             LookUp("@example.net", "Owner\r\n");
             dlg.click(IDC_UPDATE);
         },
         kNoContact},
        {"after Clear text",
         [this] {
             LoadMessage(kMessage);
             LookUp("@example.net", "Owner\r\n");
             dlg.click(IDC_CLEAR_TEXT);
         },
         kNoContact},
        {"lookup without contact domain",
         [this] {
             LoadMessage(kMessage);
             LookUp("", "Owner: Example Networks\r\nPhone: 555\r\n");
         },
         kNoEmail},
        {"results of one space", [this] { LookUp("", " "); }, kNoEmail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with empty lookup fields; the source text left by an earlier case
        // stays.
        LookUp("", "");
        c.before();
        // The watcher's list grows across cases, so each case checks only the windows added by its
        // own press.
        const size_t seenBefore = watcher.seen().size();
        Press();
        ASSERT_EQ(watcher.seen().size(), seenBefore + 1);
        const testsupport::SeenModal& box = watcher.seen().back();
        EXPECT_EQ(box.caption, "Brindle");
        EXPECT_EQ(box.text.toStdString(), c.message);
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_FALSE(ComplaintFile().has_value());
        EXPECT_TRUE(launches.empty());
    }
}

TEST_F(SendComplaint, WritesTheEditedMessageAndAsksTheShellToOpenIt) {
    LoadMessage(kMessage);
    // A contact domain is enough; the results box may be empty.
    LookUp("@example.net", "");
    // Real key clicks change only the widget and not m_strSource, so the expected bytes prove the
    // command reads the edited control.
    QPlainTextEdit* source = dlg.edit(IDC_SOURCE_TEXT);
    source->setFocus();
    source->moveCursor(QTextCursor::End);
    QTest::keyClicks(source, "Sent by X");

    // The typed text has no line break after it, so the file must end exactly with "Sent by X".
    const std::string expected =
        testsupport::ExpectedComplaintFile("@example.net", kMessage + "Sent by X");
    Press();
    // A successful send shows no window at all.
    EXPECT_TRUE(watcher.seen().empty());
    EXPECT_EQ(ComplaintFile(), expected);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].operation, "open");
    // The request names the file relative to the current directory and leaves the directory empty.
    EXPECT_EQ(launches[0].file, "abuse000.eml");
    EXPECT_EQ(launches[0].parameters, "");
    EXPECT_EQ(launches[0].directory, "");
    EXPECT_EQ(launches[0].showCommand, 1);

    // Pressing again replaces the file with the same bytes.
    Press();
    // A second press overwrites abuse000.eml instead of choosing a new name, and it asks the shell
    // again.
    EXPECT_EQ(ComplaintFile(), expected);
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_EQ(dlg.m_strContact, "@example.net");
}

TEST_F(SendComplaint, FileThatCannotBeCreatedEndsTheCommandSilently) {
    const std::string file = work / "abuse000.eml";
    const std::string victim = work / "victim.txt";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::optional<std::string> fileAfter;  // nothing: no file at all
        bool linkPlanted = false;
    };
    // This is kept outside the cases so the cleanup at the end of each case can close whatever
    // descriptor the lock case opened.
    int lockHolder = -1;
    const std::vector<Case> cases = {
        {"read-only folder", [&] { chmod(work.path().c_str(), 0555); }, std::nullopt},
        {"read-only file",
         [&] {
             WriteBytes(file, "earlier complaint");
             chmod(file.c_str(), 0444);
         },
         "earlier complaint"},
        // A lock belongs to the open file description, so a second opening in
        // this process stands for another program holding the file.
        {"locked by another opener",
         [&] {
             WriteBytes(file, "earlier complaint");
             lockHolder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(flock(lockHolder, LOCK_EX | LOCK_NB), 0);
         },
         "earlier complaint"},
        {"symbolic link planted",
         [&] {
             WriteBytes(victim, "someone else's file");
             std::filesystem::create_symlink(victim, file);
         },
         std::nullopt, true},
    };
    // The message and lookup are set once; only the file or folder state changes from case to
    // case.
    LoadMessage(kMessage);
    LookUp("@example.net", "Owner\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        {
            // Only the press runs inside this scope; preparation and cleanup run outside it.
            testsupport::ScopedUserPermissions asUser;
            Press();
        }
        EXPECT_TRUE(watcher.seen().empty());
        EXPECT_TRUE(launches.empty());
        // For the planted link, the link must still be there and its target untouched, so nothing
        // was written through it.
        if (c.linkPlanted) {
            EXPECT_TRUE(std::filesystem::is_symlink(file));
            EXPECT_EQ(ReadBytes(victim), "someone else's file");
        } else {
            EXPECT_EQ(ComplaintFile(), c.fileAfter);
        }

        if (lockHolder >= 0) close(lockHolder);
        lockHolder = -1;
        // The folder's mode is restored before the removals, so the files can be deleted after the
        // read-only folder case. remove does not complain about a missing file.
        chmod(work.path().c_str(), 0755);
        std::filesystem::remove(file);
        std::filesystem::remove(victim);
    }
}

// Every operation of the command made to fail in turn: the create, a write,
// a short write, the close and the shell's open. A failed create ends the
// command silently; a failed write or close is reported and leaves the part
// written; the shell's answer is not looked at.
TEST_F(SendComplaint, EachFailingOperationEndsTheCommandAndLeavesNothingOpen) {
    // The six head pieces let the short-write case cut the file at a known byte.
    const std::array<std::string, 6> head = ComplaintHeadPieces("@example.net");
    const std::string whole = testsupport::ExpectedComplaintFile("@example.net", kMessage);
    // Disk-full messages name the absolute path, while the close failure names "an unnamed file".
    const std::string path = (std::filesystem::current_path() / "abuse000.eml").string();
    struct Case {
        const char* name;
        std::function<void()> fault;
        // For the short write, the disk fills after head[0], head[1] and 22 bytes of head[2]. The
        // file then holds exactly those bytes and the write is reported. The failed write leaves
        // an empty file, and the failed create leaves the earlier bytes.
        std::string text;  // empty: no message
        std::optional<std::string> fileAfter;
        bool shellAsked;
    };
    using testsupport::FileOp;
    const std::vector<Case> cases = {
        {"create", [&] { env.FailFile(FileOp::kOpen, "abuse000.eml", EACCES); }, "",
         "earlier complaint", false},
        // Two pieces go whole, the third only half: the disk is full.
        {"short write",
         [&] { env.FillDiskAfter("abuse000.eml", head[0].size() + head[1].size() + 22); },
         "Disk full while accessing " + path + ".", head[0] + head[1] + head[2].substr(0, 22),
         false},
        {"failed write", [&] { env.FailFile(FileOp::kWrite, "abuse000.eml", ENOSPC); },
         "Disk full while accessing " + path + ".", "", false},
        {"failed close", [&] { env.FailFile(FileOp::kClose, "abuse000.eml", EIO); },
         "A hardware I/O error was reported while accessing an unnamed file.", whole, false},
        {"shell cannot open it", nullptr, "", whole, true},
    };
    LoadMessage(kMessage);
    LookUp("@example.net", "Owner\r\n");
    // The command has already succeeded once in this dialog before any fault is injected.
    Press();  // a first whole run
    launches.clear();
    // The shell refuses in every case, yet the last case expects no message box, so its answer is
    // ignored.
    launchWorks = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with an older file, which lets the failed create show it was left
        // alone.
        WriteBytes(work / "abuse000.eml", "earlier complaint");
        const size_t seenBefore = watcher.seen().size();
        // This count is compared at the end of the case to show the failure left no descriptor
        // open.
        const testsupport::OpenThings open = testsupport::CountOpenThings();
        if (c.fault) c.fault();
        Press();
        if (c.fault) {
            // Exactly one injected fault must have fired, so the case really reached the operation
            // it targets.
            EXPECT_EQ(env.failures(), 1);
        }
        // Faults are cleared here so the next case, and the final press, run without them.
        env.ClearFaults();
        if (c.text.empty()) {
            EXPECT_EQ(watcher.seen().size(), seenBefore);
        } else {
            ASSERT_EQ(watcher.seen().size(), seenBefore + 1);
            EXPECT_EQ(watcher.seen().back().caption, "Brindle");
            EXPECT_EQ(watcher.seen().back().text.toStdString(), c.text);
            EXPECT_EQ(watcher.seen().back().icon, QMessageBox::Critical);
        }
        EXPECT_EQ(launches.size(), c.shellAsked ? 1u : 0u);
        launches.clear();
        EXPECT_EQ(ComplaintFile(), c.fileAfter);
        // A failure changes none of the dialog's fields.
        EXPECT_EQ(dlg.m_strContact, "@example.net");
        EXPECT_EQ(dlg.m_strSource, kMessage);
        EXPECT_EQ(dlg.m_strResults, "Owner\r\n");
        EXPECT_EQ(testsupport::CountOpenThings(), open);
    }
    // The failed attempts left the file closed and unlocked.
    launchWorks = true;
    // This must succeed and reach the shell, which would not happen if an earlier attempt had left
    // the file open or locked.
    Press();
    EXPECT_EQ(ComplaintFile(), whole);
    EXPECT_EQ(launches.size(), 1u);
}

// The mail program composes the complaint from the file, or the desktop opens
// the file itself when that cannot be; the file is the same either way.
TEST(SendComplaintLaunch, TheMailProgramComposesItOrTheDesktopOpensTheFile) {
    using Args = std::vector<std::string>;
    struct Step {
        std::string program;
        Args args;
    };
    struct Case {
        const char* name;
        std::vector<std::string> fakes;
        std::string source;
        std::vector<Step> steps;
    };
    // Adding kComposeArgumentLimit extra characters makes the body too long to pass as an
    // argument, so only the desktop open is expected.
    const std::string longSource =
        kMessage + std::string(platform::kComposeArgumentLimit, 'x') + "\r\n";
    const Args compose = {"--cc",
                          "postmaster@example.net",
                          "--subject",
                          "One of your users is sending SPAM!",
                          "--body",
                          testsupport::ExpectedComposedBody("@example.net", kMessage),
                          "abuse@example.net"};
    const Args open = {"abuse000.eml"};
    const std::vector<Case> cases = {
        {"composed", {"xdg-open", "xdg-email"}, kMessage, {{"xdg-email", compose}}},
        {"the mail program fails",
         {"xdg-open", "xdg-email"},
         kMessage,
         {{"xdg-email", compose}, {"xdg-open", open}}},
        {"too long to compose", {"xdg-open", "xdg-email"}, longSource, {{"xdg-open", open}}},
        {"no mail program", {"xdg-open"}, kMessage, {{"xdg-open", open}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and dialog, so earlier files and launches cannot leak into
        // it.
        WorkDir work;
        testsupport::FakePrograms fakes(c.fakes);
        // Only the "the mail program fails" case has two steps. There the fake xdg-email is set up
        // to fail, so xdg-open must follow.
        if (c.steps.size() == 2) fakes.AddRecorder("xdg-email", 1);
        TestTraceDlg dlg;
        dlg.m_strContact = "@example.net";
        dlg.m_strResults = "Owner\r\n";
        dlg.m_strSource = c.source;
        dlg.UpdateData(false);
        dlg.click(IDC_SEND_COMPLAINT);

        // The complaint file is identical whichever program ends up being launched.
        EXPECT_EQ(ReadBytes(work / "abuse000.eml"),
                  testsupport::ExpectedComplaintFile("@example.net", c.source));
        for (const Step& step : c.steps) {
            const std::optional<testsupport::FakeLaunch> launch = fakes.WaitForLaunch();
            ASSERT_TRUE(launch.has_value()) << step.program;
            EXPECT_EQ(launch->program, step.program);
            EXPECT_EQ(launch->args, step.args);
            // Launches run in the working folder, compared after resolving links on both sides.
            EXPECT_EQ(launch->directory, std::filesystem::canonical(work.path()).string());
        }
        // After a successful compose, waiting half a second shows that xdg-open is not started as
        // well.
        if (c.name == std::string("composed")) {
            EXPECT_FALSE(fakes.WaitForLaunch(std::chrono::milliseconds(500)).has_value())
                << "a composed complaint is not opened as well";
        }
    }
}

}  // namespace
