/*
 * GUI tests of the About box and of help on F1 in the trace dialog and the About box. A fixture
 * registers a test trace dialog as the main window; ModalWatcher records each modal window that
 * opens and runs a given answer inside it, which is how tests close boxes they open. Tests cover
 * opening the box by button, system menu and system command, the system menu entry and where the
 * menu opens, the ways to close the box and its layout. The F1 tests swap the help engine, help
 * folders, PATH and the launched programs through the test environment and fakes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/about_menu.h"
#include "app/launches.h"
#include "app/trace_app.h"
#include "platform/services/app_name.h"
#include "platform/services/win_help.h"
#include "platform/ui/application.h"
#include "platform/ui/main_window.h"
#include "res/resources.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/test_env.h"
#include "tests/support/trace_dlg_access.h"

namespace {

using testsupport::ModalWatcher;
using testsupport::TestTraceDlg;

// The trace dialog is the main window for each test's lifetime and is unregistered on teardown.
class AboutTest : public ::testing::Test {
protected:
    AboutTest() { platform::SetMainWindow(&dlg); }
    ~AboutTest() override { platform::SetMainWindow(nullptr); }
    TestTraceDlg dlg;
};

// Separators show as "-" so menus compare as plain string lists.
QStringList MenuTexts(const platform::SystemMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->menu()->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Presses a button of the About box once it is the active modal window.
ModalWatcher::Answer Press(int id) {
    // The ASSERT returns only from the lambda, so a missing dialog fails the test without running
    // the click.
    return [id](QWidget* modal) {
        auto* about = qobject_cast<platform::Dialog*>(modal);
        ASSERT_NE(about, nullptr);
        qobject_cast<QPushButton*>(about->GetDlgItem(id))->click();
    };
}

ModalWatcher::Answer Key(Qt::Key key) {
    return [key](QWidget* modal) { QTest::keyClick(modal, key); };
}

// Opens the box once by button and once by the system menu's last entry, whose data must hold
// IDM_ABOUT; both modal windows must be the same class and caption.
TEST_F(AboutTest, TheButtonAndTheSystemMenuOpenTheSameBox) {
    ModalWatcher watcher;
    dlg.click(IDC_ABOUT);
    QAction* entry = dlg.GetSystemMenu()->menu()->actions().back();
    ASSERT_EQ(entry->data().toUInt(), static_cast<unsigned>(IDM_ABOUT));
    entry->trigger();
    ASSERT_EQ(watcher.seen().size(), 2u);
    for (const auto& seen : watcher.seen()) {
        EXPECT_EQ(seen.className, "CAboutDlg");
        EXPECT_EQ(seen.caption, "About Brindle");
    }
}

TEST_F(AboutTest, SystemCommandsWithTheAboutValueOpenItAndOthersDoNot) {
    // System commands are matched after masking the low four bits: 16 and 31 both mask to 16 and
    // open the box, while 15 masks to 0 and 32 stays 32; the main dialog stays visible either way.
    for (unsigned id : {16u, 31u, 15u, 32u}) {
        ModalWatcher watcher;
        dlg.SendSysCommand(id);
        EXPECT_EQ(watcher.seen().size(), (id & 0xFFF0u) == 16u ? 1u : 0u) << id;
        EXPECT_TRUE(dlg.isVisible()) << id;
    }
}

// The trace dialog's system menu ends in a separator and the About entry; the About box's own menu
// stays unchanged when an empty string is appended.
TEST_F(AboutTest, TheSystemMenuGetsTheAboutEntryOnlyFromANonEmptyString) {
    const QStringList standard = {"&Restore", "&Move", "Mi&nimize", "-", "&Close"};
    EXPECT_EQ(MenuTexts(dlg.GetSystemMenu()), standard + QStringList({"-", "&About Brindle..."}));

    CAboutDlg plain;
    plain.Create();
    EXPECT_EQ(MenuTexts(plain.GetSystemMenu()), QStringList({"&Move", "-", "&Close"}));
    AppendAboutEntry(plain.GetSystemMenu(), "");
    EXPECT_EQ(MenuTexts(plain.GetSystemMenu()), QStringList({"&Move", "-", "&Close"}));
}

// Points are given in dialog units and mapped through the dialog's base units; a right click
// inside the group box still opens the menu, one on a button does not.
TEST_F(AboutTest, TheSystemMenuOpensOnAltSpaceAndOnARightClickOffTheControls) {
    QMenu* menu = dlg.GetSystemMenu()->menu();
    const QPoint freeArea =
        platform::MapDialogRect(QRect(200, 252, 1, 1), dlg.baseUnits()).topLeft();
    const QPoint insideGroupBox =
        platform::MapDialogRect(QRect(7, 225, 1, 1), dlg.baseUnits()).topLeft();
    for (const QPoint& at : {freeArea, insideGroupBox}) {
        QTest::mouseClick(&dlg, Qt::RightButton, {}, at);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
    }
    QTest::mouseClick(dlg.button(IDC_UPDATE), Qt::RightButton);
    EXPECT_FALSE(menu->isVisible()) << "not on a control";

    dlg.edit(IDC_SOURCE_TEXT)->setFocus();
    QTest::keyClick(dlg.edit(IDC_SOURCE_TEXT), Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// click does not return until the box closes, so each answer runs inside the modal loop; no modal
// window may be left after any of the four ways.
TEST_F(AboutTest, OkEnterEscapeAndTheCloseBoxCloseTheBox) {
    const std::vector<ModalWatcher::Answer> ways = {Press(platform::kIdOk), Key(Qt::Key_Return),
                                                    Key(Qt::Key_Escape),
                                                    [](QWidget* modal) { modal->close(); }};
    for (const auto& way : ways) {
        ModalWatcher watcher;
        watcher.Then(way);
        dlg.click(IDC_ABOUT);  // returns only once the box has closed
        EXPECT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Checks the pixel size against the 230 by 70 dialog-unit template size, no minimize button, the
// name and version labels, focus on OK and the template's control count.
TEST_F(AboutTest, IsLaidOutAsItsTemplateSays) {
    CAboutDlg about;
    about.Create();
    const platform::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_ABOUT_DIALOG);
    EXPECT_EQ(about.size(),
              platform::MapDialogRect(QRect(0, 0, 230, 70), about.baseUnits()).size());
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    for (const char* text : {"Brindle", "Version 1.4 Beta"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_EQ(about.focusWidget(), about.GetDlgItem(platform::kIdOk));
    EXPECT_EQ(tmpl->controls.size(), 10u);
}

TEST_F(AboutTest, F1AsksForTheTopicOfTheDialogThatHoldsTheFocus) {
    testsupport::TestEnv env;
    CTraceApp app(env);
    std::vector<std::pair<std::string, unsigned long>> requests;
    env.SetHelpEngine([&](const std::string& file, unsigned command, unsigned long data) {
        EXPECT_EQ(command, platform::HELP_CONTEXT);
        requests.emplace_back(file, data);
        return true;
    });
    // Three key presses must yield exactly two help requests, checked in order against the
    // module's .HLP file and fixed contexts.
    QTest::keyClick(dlg.GetDlgItem(IDC_SOURCE_TEXT), Qt::Key_F1);
    QTest::keyClick(dlg.GetDlgItem(IDC_SOURCE_TEXT), Qt::Key_F1, Qt::ShiftModifier);

    ModalWatcher watcher;
    watcher.Then([](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    dlg.click(IDC_ABOUT);

    const std::string helpFile = platform::ModulePath() + ".HLP";
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], std::make_pair(helpFile, 0x20066ul));
    EXPECT_EQ(requests[1], std::make_pair(helpFile, 0x20064ul));
}

// Without the classic help file, F1 opens the installed help page of the
// dialog that holds the focus, wherever the current directory is.
TEST_F(AboutTest, F1WithoutAHelpFileOpensTheDialogsHelpPage) {
    // The help folder is the built help pages from the build tree.
    const std::string help = BRINDLE_BUILD_HELP;
    testsupport::TestEnv env;
    env.SetHelpFolders({help});
    CTraceApp app(env);
    testsupport::WorkDir work;
    testsupport::FakePrograms desktop;
    // Each launch is taken before the next starts, so they come in order.
    std::vector<std::optional<testsupport::FakeLaunch>> launches;
    ModalWatcher watcher;
    // The launch is waited for inside the About box's modal loop, before Escape closes it, so the
    // About page is recorded first.
    watcher.Then([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        launches.push_back(desktop.WaitForLaunch());
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    dlg.click(IDC_ABOUT);
    // Changing the current directory before the second F1 shows that the launched page path does
    // not depend on it.
    std::filesystem::create_directory(work / "elsewhere");
    std::filesystem::current_path(work / "elsewhere");
    QTest::keyClick(dlg.GetDlgItem(IDC_SOURCE_TEXT), Qt::Key_F1);
    launches.push_back(desktop.WaitForLaunch());

    const std::vector<std::string> pages = {"about.htm", "main.htm"};
    ASSERT_EQ(launches.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string page = help + "/" + pages[i];
        ASSERT_TRUE(launches[i].has_value()) << page;
        // Each page must open via xdg-open with its absolute path as the only argument and exist
        // on disk.
        EXPECT_EQ(launches[i]->program, "xdg-open");
        EXPECT_EQ(launches[i]->args, std::vector<std::string>{page});
        EXPECT_TRUE(std::filesystem::is_regular_file(page));
    }
    ASSERT_EQ(watcher.seen().size(), 1u) << "only the About box, no message";
}

// Two failures, no help pages at all and no program to open them, must each give one message box
// with the same text and caption.
TEST_F(AboutTest, F1WithNothingToOpenTheHelpSaysSo) {
    testsupport::WorkDir work;
    testsupport::FakePrograms nothing(std::vector<std::string>{});
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"no help pages", {}, std::getenv("PATH")},
        {"no browser", {BRINDLE_BUILD_HELP}, nothing.folder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestEnv env;
        env.SetHelpFolders(c.folders);
        CTraceApp app(env);
        // PATH is set per case; the second case points it at a folder holding no programs, so
        // nothing can open the page.
        setenv("PATH", c.path.c_str(), 1);
        ModalWatcher watcher;
        QTest::keyClick(dlg.GetDlgItem(IDC_OPEN), Qt::Key_F1);
        ASSERT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(watcher.seen()[0].text, "Failed to launch help.");
        EXPECT_EQ(watcher.seen()[0].caption, "Brindle");
    }
}

}  // namespace
