/*
 * Tests the trace dialog's Open command from end to end: the file dialog it shows, how the chosen
 * file's bytes become the source text and route, the move of the current directory to the file's
 * folder, and what happens when the dialog is cancelled, the file can't be used, or a file
 * operation fails. OpenTest owns a work folder, a TestEnv that can inject file faults, the dialog
 * and one ModalWatcher. Open sets the answer for the file dialog and clicks the button, and
 * Messages keeps only the message boxes the watcher saw. SetEarlierState leaves a route, results
 * and typed text, then records them in before_, so a test can check that a failure changed
 * nothing. A separate parameterised suite checks how filter specs become Qt name filters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/services/file.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/file_dialog.h"
#include "tests/support/case_names.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/open_things.h"
#include "tests/support/test_env.h"
#include "tests/support/trace_dlg_access.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ModalWatcher;
using testsupport::WriteBytes;

const char kCrLfMessage[] =
    "Received: from relay.example (relay.example [10.1.1.1])\r\n"
    "Received: from sender.example ([192.0.2.7])\r\n"
    "Subject: \xE9t\xE9\t\xA0offer\r\n"
    "\r\n"
    "body with a bare CR\rand the end\r\n";
const QStringList kCrLfRoute = {"[1] - [192.0.2.7]", "[2] - [10.1.1.1]"};

// A pointer to the ModalWatcher answer factory, called as TypePath(path) to answer the file dialog
// with that path.
const auto TypePath = &ModalWatcher::TypePath;

class OpenTest : public ::testing::Test {
protected:
    // The state an earlier message and lookup left behind, with text the
    // user typed into the source box since.
    void SetEarlierState() {
        dlg.m_strSource = "Received: from old ([198.51.100.9])\r\n";
        dlg.RefreshRoute(dlg.m_strSource);
        dlg.m_strResults = "earlier results";
        dlg.m_strContact = "earlier.example";
        dlg.UpdateData(false);
        // Typing after UpdateData(false) makes the box differ from m_strSource, so before_ records
        // both, and a test can tell whether Open replaced the box.
        QTest::keyClicks(dlg.edit(IDC_SOURCE_TEXT), "typed");
        before_ = Snapshot();
    }

    struct State {
        std::string source, results, contact, sourceBox, resultsBox;
        QStringList entries;
        int selected;
        // The current directory is part of the state because a successful Open moves it.
        fs::path cwd;
        bool operator==(const State&) const = default;
    };
    State Snapshot() {
        return {dlg.m_strSource,
                dlg.m_strResults,
                dlg.m_strContact,
                Box(IDC_SOURCE_TEXT),
                Box(IDC_RESULTS_TEXT),
                dlg.entries(),
                dlg.combo()->currentIndex(),
                fs::current_path()};
    }
    // Reads the box's raw bytes through EditBox::GetBytes, so even a one-byte difference in
    // encoding or line breaks fails a comparison.
    std::string Box(int id) { return static_cast<platform::EditBox*>(dlg.edit(id))->GetBytes(); }

    // Runs Open, answering its file dialog with `answer`.
    void Open(ModalWatcher::Answer answer) {
        // The answer must be set before the click, because the click does not return until Open's
        // modals have been dealt with.
        watcher.Then(std::move(answer));
        dlg.click(IDC_OPEN);
    }
    // The message boxes shown, after the file dialog.
    std::vector<testsupport::SeenModal> Messages() const {
        std::vector<testsupport::SeenModal> boxes;
        for (const auto& seen : watcher.seen()) {
            // The watcher is shared by every Open in a test, so results pile up; callers compare
            // against a count taken earlier.
            if (seen.className != QLatin1String("QFileDialog")) boxes.push_back(seen);
        }
        return boxes;
    }

    testsupport::WorkDir dir;
    testsupport::TestEnv env;
    testsupport::TestTraceDlg dlg{env};
    ModalWatcher watcher;
    State before_;
};

struct FilterRow {
    const char* name;
    const char* filter;
    QStringList filters;
};

// Each complete "description|patterns|" pair becomes "description (patterns)", with the
// description kept whole and the patterns split at ';' and joined by spaces. A trailing half pair
// is dropped, and a single pair without its closing bar gives no filter at all.
std::vector<FilterRow> FilterRows() {
    return {
        {"description with patterns",
         "E-mail messages (*.eml,*.msg)|*.eml; *.msg|",
         {"E-mail messages (*.eml,*.msg) (*.eml *.msg)"}},
        {"two filters", "Text|*.txt|All|*|", {"Text (*.txt)", "All (*)"}},
        {"half a filter after one", "Text|*.txt|Half", {"Text (*.txt)"}},
        {"no closing bar", "Text|*.txt", {}},
        {"empty", "", {}},
    };
}

class NameFilters : public ::testing::TestWithParam<FilterRow> {};

TEST_P(NameFilters, KeepTheDescriptionWholeAndMatchExactlyThePatterns) {
    EXPECT_EQ(platform::NameFiltersFromFilterSpec(GetParam().filter), GetParam().filters)
        << GetParam().filter;
}

// RowName names each instance after its row, so a failure report says which spec failed.
INSTANTIATE_TEST_SUITE_P(FilterSpec, NameFilters, ::testing::ValuesIn(FilterRows()),
                         testsupport::RowName());

TEST_F(OpenTest, FileDialogOffersMessageFilesOnlyAndTakesATypedName) {
    // Of these five files, only a.eml and b.msg match: the bare name "eml" and "d.eml.bak" must
    // not be offered.
    for (const char* name : {"a.eml", "b.msg", "c.txt", "eml", "d.eml.bak"}) {
        WriteBytes(dir / name, kCrLfMessage);
    }
    std::set<QString> offered;
    Open([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &dlg);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile) << "one file, which need not exist";
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 1) << "no entry for all files";
        EXPECT_EQ(types->itemText(0), "E-mail messages (*.eml,*.msg)");
        // The files the dialog lists, once it has read the folder.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(QString::fromStdString(dir.path().string()));
        // QFileSystemModel reads the folder asynchronously, so qWaitFor keeps re-running this
        // until at least two enabled rows appear. Rows that the filters leave disabled don't count
        // as offered.
        const auto listed = [&] {
            offered.clear();
            for (int row = 0; row < model->rowCount(folder); ++row) {
                const QModelIndex file = model->index(row, 0, folder);
                if (model->flags(file) & Qt::ItemIsEnabled) offered.insert(file.data().toString());
            }
            return offered.size() >= 2;
        };
        EXPECT_TRUE(QTest::qWaitFor(listed)) << "the folder was never listed";
        // A bare name, which the dialog takes relative to the folder it shows.
        TypePath("b.msg")(modal);
    });
    EXPECT_EQ(offered, (std::set<QString>{"a.eml", "b.msg"}));
    EXPECT_EQ(dlg.m_strSource, kCrLfMessage);
    EXPECT_EQ(dlg.entries(), kCrLfRoute);
    EXPECT_TRUE(Messages().empty());
}

template <class Row>
class OpenCases : public OpenTest, public ::testing::WithParamInterface<Row> {};

const char kLfMessage[] = "Received: from x ([203.0.113.5])\nReceived: by y [10.9.8.7]\n\nhi\n";

struct LoadRow {
    const char* name;
    std::string bytes;
    QStringList route;
};

std::vector<LoadRow> LoadRows() {
    return {
        {"crlf.eml", kCrLfMessage, kCrLfRoute},
        {"lf.eml", kLfMessage, {"[1] - [10.9.8.7]", "[2] - [203.0.113.5]"}},
    };
}

using Loads = OpenCases<LoadRow>;

TEST_P(Loads, TheMessageListsItsRouteAndMovesToItsFolder) {
    const LoadRow& row = GetParam();
    SetEarlierState();
    fs::create_directory(dir / "mail");
    WriteBytes(dir / "mail/crlf.eml", kCrLfMessage);
    WriteBytes(dir / "mail/lf.eml", kLfMessage);
    Open(TypePath(dir / (std::string("mail/") + row.name)));
    EXPECT_EQ(dlg.m_strSource, row.bytes);
    EXPECT_EQ(dlg.entries(), row.route);
    EXPECT_EQ(dlg.combo()->currentIndex(), 0);
    EXPECT_EQ(dlg.m_strResults, "");
    EXPECT_EQ(dlg.m_strContact, "");
    EXPECT_EQ(Box(IDC_RESULTS_TEXT), "");
    // After Open, the current directory is the message's folder rather than the work folder.
    EXPECT_EQ(fs::current_path(), dir.path() / "mail");
    // The unedited source box gives back exactly the file's bytes.
    dlg.m_strSource.clear();
    dlg.click(IDC_UPDATE);
    EXPECT_EQ(dlg.m_strSource, row.bytes);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Open, Loads, ::testing::ValuesIn(LoadRows()), testsupport::RowName());

struct ZeroByteRow {
    const char* name;
    std::string bytes;
    std::string source;
    QStringList route;
    bool noSenderMessage;
};

std::vector<ZeroByteRow> ZeroByteRows() {
    // Eight leading non-zero bytes, then zeros, then a Received line that loading never reaches.
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                 std::string(24, '\0') + "Received: [10.0.0.1]";
    return {
        {"empty.eml", "", "", {}, true},
        {"zero.eml",
         std::string("Received: [10.0.0.1]\r\n\0Received: [10.0.0.2]\r\n", 46),
         "Received: [10.0.0.1]\r\n",
         {"[1] - [10.0.0.1]"},
         false},
        {"compound.msg", compound, compound.substr(0, 8), {}, true},
    };
}

using LoadedText = OpenCases<ZeroByteRow>;

TEST_P(LoadedText, EndsAtTheFirstZeroByte) {
    const ZeroByteRow& row = GetParam();
    SetEarlierState();
    const std::size_t boxesBefore = Messages().size();
    WriteBytes(dir / row.name, row.bytes);
    Open(TypePath(dir / row.name));
    EXPECT_EQ(dlg.m_strSource, row.source);
    EXPECT_EQ(Box(IDC_SOURCE_TEXT), row.source);
    EXPECT_EQ(dlg.entries(), row.route);
    EXPECT_EQ(dlg.m_strResults, "");
    const auto boxes = Messages();
    // An empty or address-free text adds exactly one warning; any other row adds no message box.
    ASSERT_EQ(boxes.size(), boxesBefore + (row.noSenderMessage ? 1 : 0));
    if (row.noSenderMessage) {
        EXPECT_EQ(boxes.back().text, "No information about message sender");
        EXPECT_EQ(boxes.back().icon, QMessageBox::Warning);
    }
}

INSTANTIATE_TEST_SUITE_P(Open, LoadedText, ::testing::ValuesIn(ZeroByteRows()),
                         testsupport::RowName());

struct NothingRow {
    const char* name;
    const char* file;  // typed into the dialog; none: the dialog is cancelled
};

// Four ways for Open to find no usable file: a cancelled dialog, a missing file, a file under an
// exclusive lock, and a folder with a message-file name.
const NothingRow kNothingRows[] = {
    {"cancel", nullptr},
    {"missing", "missing.eml"},
    {"locked", "locked.eml"},
    {"folder", "folder.eml"},
};

class NothingHappens : public OpenCases<NothingRow> {
protected:
    void SetUp() override {
        WriteBytes(dir / "locked.eml", kCrLfMessage);
        fs::create_directory(dir / "folder.eml");
        // The descriptor holds the exclusive lock for the whole test, and TearDown releases it by
        // closing the descriptor. The state is recorded afterwards, so before_ includes the new
        // files.
        holder_ = ::open((dir / "locked.eml").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
        SetEarlierState();
    }
    void TearDown() override {
        if (holder_ >= 0) ::close(holder_);
    }

private:
    int holder_ = -1;
};

TEST_P(NothingHappens, WhenTheDialogIsCancelledOrTheFileCannotBeOpened) {
    const NothingRow& row = GetParam();
    if (row.file == nullptr) {
        Open([](QWidget* modal) { ModalWatcher::PressOk(modal); });
    } else {
        Open(TypePath(dir / row.file));
    }
    // The whole snapshot, the current directory included, must match: none of these cases may load
    // text or move the directory.
    EXPECT_TRUE(Snapshot() == before_);
    EXPECT_EQ(Box(IDC_SOURCE_TEXT), before_.sourceBox);
    // The file dialog is the only modal, so each of these failures is silent.
    EXPECT_EQ(watcher.seen().size(), 1u) << "only the file dialog, no message";
}

INSTANTIATE_TEST_SUITE_P(Open, NothingHappens, ::testing::ValuesIn(kNothingRows),
                         testsupport::RowName());

// Puts `path` into the file dialog's name box whole, as pasting would (keys
// can be typed for Latin-1 characters only), and presses Enter.
ModalWatcher::Answer EnterPath(const std::string& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
        // If the dialog does not accept the name and stays open, it is rejected, so the click can
        // return instead of blocking the test.
        if (dialog->isVisible()) dialog->reject();
    };
}

TEST_F(OpenTest, APathLongerThan259CharactersCountsAsTheDialogFailing) {
    // Paths of exactly 259 and 260 characters whose file names are in letters
    // of one, two and four bytes: the limit counts characters, not bytes.
    const std::size_t nameLetters = 40;  // 160 bytes at most, well inside a name's 255
    // Counts the work folder, two separators, 40 letters and ".eml". With a 20-character work
    // folder, used is 66, the folder name gets 193 f's, and the path is 20+1+193+1+40+4 = 259
    // characters.
    const std::size_t used = dir.path().string().size() + 1 + 1 + nameLetters + 4;
    ASSERT_LT(used, 259u - 10) << "the temporary folder's path is too long for this test";
    const std::string folder = dir / std::string(259 - used, 'f');
    fs::create_directory(folder);
    for (const std::string letter : {"n", "\xC3\xA9", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(letter);
        std::string fits = folder + "/";
        for (std::size_t i = 0; i < nameLetters; ++i) fits += letter;
        // One more letter makes the path 260 characters, just past the limit, whatever the byte
        // length of each letter.
        const std::string tooLong = fits + letter + ".eml";
        fits += ".eml";
        // toUcs4 counts code points, so 40 four-byte letters still count as 40 characters.
        ASSERT_EQ(QString::fromStdString(fits).toUcs4().size(), 259);
        WriteBytes(fits, kCrLfMessage);
        WriteBytes(tooLong, kCrLfMessage);
        SetEarlierState();

        Open(EnterPath(tooLong));
        // A 260-character path is handled like a failed dialog.
        EXPECT_TRUE(Snapshot() == before_) << "nothing changes, the current directory included";
        Open(EnterPath(fits));
        EXPECT_EQ(dlg.m_strSource, kCrLfMessage);
        EXPECT_EQ(fs::current_path(), fs::path(folder));
        // Open moved into the long folder, so the directory is set back so that each letter starts
        // from the same place.
        fs::current_path(dir.path());
    }
}

// Every operation of the command that can fail, made to fail in turn. A
// failed open ends the command silently; every later failure is reported.
struct FaultRow {
    const char* name;
    testsupport::FileOp op;
    int error;
    // The icon is compared with QMessageBox::Icon values; 0 is used only where no message is
    // expected.
    std::string text;  // empty: no message; "<path>" stands for the message's path
    int icon;
    bool sourceShown;  // the text was loaded and shown before the failure
};

std::vector<FaultRow> FaultRows() {
    const std::string ioError = "A hardware I/O error was reported while accessing <path>.";
    // An open failure reports nothing. Length and read errors name the file's path, memory failure
    // gives a warning, and a close failure comes after the text is shown and names no file.
    return {
        {"open", testsupport::FileOp::kOpen, EACCES, "", 0, false},
        {"length", testsupport::FileOp::kLength, EIO, ioError, QMessageBox::Critical, false},
        {"buffer", testsupport::FileOp::kAllocateBuffer, ENOMEM, "Out of memory.",
         QMessageBox::Warning, false},
        {"read", testsupport::FileOp::kRead, EIO, ioError, QMessageBox::Critical, false},
        {"close", testsupport::FileOp::kClose, EIO,
         "A hardware I/O error was reported while accessing an unnamed file.",
         QMessageBox::Critical, true},
    };
}

class FailingOperation : public OpenCases<FaultRow> {
protected:
    // One whole run first, so that what the file dialog keeps for later is
    // already there.
    void SetUp() override {
        WriteBytes(dir / "m.eml", kCrLfMessage);
        Open(TypePath("m.eml"));
    }
};

TEST_P(FailingOperation, EndsTheCommandAndLeavesNothingOpen) {
    const FaultRow& row = GetParam();
    std::string text = row.text;
    if (const auto at = text.find("<path>"); at != std::string::npos) {
        // Six is the length of "<path>", which is replaced by the message's full path in the work
        // folder.
        text.replace(at, 6, dir / "m.eml");
    }
    SetEarlierState();
    const std::size_t boxesBefore = Messages().size();
    const testsupport::OpenThings open = testsupport::CountOpenThings();
    // failures() equal to 1 confirms that the injected fault was hit. Faults are cleared before
    // the checks, so the reads that follow work normally.
    env.FailFile(row.op, "m.eml", row.error);
    Open(TypePath("m.eml"));
    EXPECT_EQ(env.failures(), 1);
    env.ClearFaults();
    const auto boxes = Messages();
    if (text.empty()) {
        EXPECT_EQ(boxes.size(), boxesBefore);
    } else {
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().caption, "Brindle");
        EXPECT_EQ(boxes.back().icon, row.icon);
        EXPECT_EQ(boxes.back().text.toStdString(), text);
    }
    State expected = before_;
    // Only the close row differs from before_: the text was already loaded into the member and the
    // box, while the results, the route and the directory stay as they were.
    if (row.sourceShown) expected.source = expected.sourceBox = kCrLfMessage;
    EXPECT_TRUE(Snapshot() == expected);
    // No descriptor or other handle may outlive a failed command, and the file's bytes must be
    // untouched.
    EXPECT_EQ(testsupport::CountOpenThings(), open);
    EXPECT_EQ(testsupport::ReadBytes(dir / "m.eml"), kCrLfMessage);
    // The file was closed and unlocked on the way out.
    platform::File file;
    EXPECT_TRUE(file.Open(dir / "m.eml", platform::File::Mode::kRead));
}

INSTANTIATE_TEST_SUITE_P(Open, FailingOperation, ::testing::ValuesIn(FaultRows()),
                         testsupport::RowName());

}  // namespace
