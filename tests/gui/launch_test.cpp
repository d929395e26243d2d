#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/launches.h"
#include "platform/services/shell.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/main_window.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/open_things.h"
#include "tests/support/test_env.h"
#include "tests/support/trace_dlg_access.h"

namespace {

using testsupport::ModalWatcher;
using testsupport::TestTraceDlg;
using Args = std::vector<std::string>;

// Constant-initialised, so it is ready before this file's tables.
const std::string kHomePageUrl(kHomePage);

// The build tree's help pages, which the tests take as the installed help.
const std::string kHelp = BRINDLE_BUILD_HELP;

struct Row {
    const char* name;
    int button;  // on the main dialog, or IDC_ABOUT_DONATIONWARE in the About box
    std::string file;
    std::string parameters;
    // What the desktop starts with a help viewer on PATH and the help file
    // in the current folder.
    std::string program;
    Args args;
    // What xdg-open gets without the help file: the installed page.
    std::string opened;
};

const std::vector<Row> kRows = {
    {"Tutorial",
     IDC_TUTORIAL,
     "hh.exe",
     "Brindle.chm::/step1.htm",
     "hh.exe",
     {"Brindle.chm::/step1.htm"},
     kHelp + "/step1.htm"},
    {"Website", IDC_WEBSITE, kHomePageUrl, "", "xdg-open", {kHomePageUrl}, kHomePageUrl},
    {"Help", IDC_HELP_FILE, "Brindle.chm", "", "xdg-open", {"Brindle.chm"}, kHelp + "/index.htm"},
    {"Donationware Policy",
     IDC_DONATIONWARE,
     "hh.exe",
     "Brindle.chm::/donationware.htm",
     "hh.exe",
     {"Brindle.chm::/donationware.htm"},
     kHelp + "/donationware.htm"},
    {"About box's Donationware...",
     IDC_ABOUT_DONATIONWARE,
     "hh.exe",
     "Brindle.chm::/donationware.htm",
     "hh.exe",
     {"Brindle.chm::/donationware.htm"},
     kHelp + "/donationware.htm"},
};

// Everything a launch must leave as it was.
struct DialogState {
    std::string source, results, contact, sourceBox, resultsBox;
    QStringList entries;
    int selected;
    bool operator==(const DialogState&) const = default;
};

class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() {
        env.SetHelpFolders({kHelp});
        platform::SetMainWindow(&dlg);
        dlg.m_strSource = "Received: from a ([192.0.2.1])\r\n";
        dlg.RefreshRoute(dlg.m_strSource);
        dlg.m_strResults = "Owner\r\n";
        dlg.m_strContact = "@example.net";
        dlg.UpdateData(false);
    }
    ~LaunchTest() override { platform::SetMainWindow(nullptr); }

    DialogState State() {
        auto box = [this](int id) {
            return static_cast<platform::EditBox*>(dlg.edit(id))->GetBytes();
        };
        return {dlg.m_strSource,
                dlg.m_strResults,
                dlg.m_strContact,
                box(IDC_SOURCE_TEXT),
                box(IDC_RESULTS_TEXT),
                dlg.entries(),
                dlg.combo()->currentIndex()};
    }

    // Presses the row's button and returns what was shown meanwhile. The
    // About box's button is pressed inside the box, which must stay open.
    std::vector<testsupport::SeenModal> Press(const Row& row) {
        ModalWatcher watcher;
        if (row.button != IDC_ABOUT_DONATIONWARE) {
            dlg.click(row.button);
            return watcher.seen();
        }
        bool stayedOpen = false;
        watcher.Then([&stayedOpen](QWidget* modal) {
            auto* about = qobject_cast<CAboutDlg*>(modal);
            ASSERT_NE(about, nullptr);
            qobject_cast<QPushButton*>(about->GetDlgItem(IDC_ABOUT_DONATIONWARE))->click();
            stayedOpen = about->isVisible();
            qobject_cast<QPushButton*>(about->GetDlgItem(platform::kIdOk))->click();
        });
        dlg.click(IDC_ABOUT);
        EXPECT_TRUE(stayedOpen);
        std::vector<testsupport::SeenModal> seen = watcher.seen();
        EXPECT_EQ(seen.size(), 1u);
        if (!seen.empty()) seen.erase(seen.begin());  // the About box itself
        return seen;
    }

    testsupport::TestEnv env;
    TestTraceDlg dlg{env};
};

TEST_F(LaunchTest, EachButtonMakesOneMaximisedOpenRequest) {
    std::vector<platform::ShellRequest> requests;
    env.SetLauncher([&requests](const platform::ShellRequest& request) {
        requests.push_back(request);
        return false;  // a failed launch goes unreported
    });
    const DialogState before = State();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        requests.clear();
        EXPECT_TRUE(Press(row).empty());
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].operation, "open");
        EXPECT_EQ(requests[0].file, row.file);
        EXPECT_EQ(requests[0].parameters, row.parameters);
        EXPECT_EQ(requests[0].directory, "");
        EXPECT_EQ(requests[0].showCommand, 3);
        EXPECT_EQ(State(), before);
    }
}

// A help file in the current folder comes before the installed help.
TEST_F(LaunchTest, TheDesktopStartsTheViewerOrBrowserInTheCurrentFolder) {
    testsupport::WorkDir work;
    testsupport::WriteBytes(work / "Brindle.chm", "help");
    testsupport::FakePrograms desktop;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const testsupport::OpenThings open = testsupport::CountOpenThings();
        EXPECT_TRUE(Press(row).empty());
        EXPECT_EQ(testsupport::CountOpenThings(), open) << "the launch keeps nothing open";
        const std::optional<testsupport::FakeLaunch> launch = desktop.WaitForLaunch();
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->program, row.program);
        EXPECT_EQ(launch->args, row.args);
        EXPECT_EQ(launch->directory, std::filesystem::canonical(work.path()).string());
    }
}

// Without the help file, the installed pages open in the browser, also
// after "Open" has made the message's folder the current one.
TEST_F(LaunchTest, WithoutTheHelpFileTheInstalledPagesOpenWhereverTheUserIs) {
    testsupport::WorkDir work;
    testsupport::FakePrograms desktop;
    const std::string mail = work / "mail";
    std::filesystem::create_directory(mail);
    testsupport::WriteBytes(mail + "/spam.eml", "Received: from a ([192.0.2.1])\r\n\r\n");
    for (const std::string& folder : {work.path().string(), mail}) {
        if (folder == mail) {
            ModalWatcher watcher;
            watcher.Then(ModalWatcher::TypePath(mail + "/spam.eml"));
            dlg.click(IDC_OPEN);
            ASSERT_EQ(std::filesystem::current_path(), mail);
        }
        for (const Row& row : kRows) {
            SCOPED_TRACE(row.name + (" in " + folder));
            EXPECT_TRUE(Press(row).empty());
            const std::optional<testsupport::FakeLaunch> launch = desktop.WaitForLaunch();
            ASSERT_TRUE(launch.has_value());
            EXPECT_EQ(launch->program, "xdg-open");
            EXPECT_EQ(launch->args, Args{row.opened});
            EXPECT_EQ(launch->directory, std::filesystem::canonical(folder).string());
            if (row.button != IDC_WEBSITE) {
                EXPECT_TRUE(std::filesystem::is_regular_file(row.opened));
            }
        }
    }
}

TEST_F(LaunchTest, WithoutViewerOrBrowserNothingIsShownAndNothingChanges) {
    testsupport::WorkDir work;
    // Only an empty folder on PATH: neither hh.exe nor xdg-open is found.
    testsupport::FakePrograms nothing(std::vector<std::string>{});
    const std::string path = std::getenv("PATH");
    setenv("PATH", nothing.folder().c_str(), 1);
    const DialogState before = State();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const testsupport::OpenThings open = testsupport::CountOpenThings();
        EXPECT_TRUE(Press(row).empty());
        EXPECT_EQ(State(), before);
        EXPECT_EQ(testsupport::CountOpenThings(), open);
    }
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
