// The whole road with the lookup service built in: only the registries (a
// loopback server playing them, named by the bootstrap) and the desktop (a
// fake xdg-open) stand in for the outside world; nothing is named as proxy.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/edit_box.h"
#include "tests/service/service_fixture.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/trace_dlg_access.h"

#if BRINDLE_EMBEDDED_SERVICE
#include "app/embedded_service.h"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::ModalWatcher;

TEST(EmbeddedService, MessageFileToComplaintAddressedToTheRegistrysAbuseContact) {
#if !BRINDLE_EMBEDDED_SERVICE
    GTEST_SKIP() << "built without the lookup service";
#else
    const std::string& message = servicetest::kUnitedIxMessage;
    testsupport::WorkDir work;
    testsupport::WriteBytes(work / "mail.eml", message);
    servicetest::UnitedIxRegistries registries;
    testsupport::FakePrograms desktop;
    EmbeddedService lookup(platform::Env::Default(), registries.Options());
    testsupport::TestTraceDlg dlg(lookup.env());
    ModalWatcher watcher;

    watcher.Then(ModalWatcher::TypePath("mail.eml"));
    dlg.click(IDC_OPEN);
    EXPECT_EQ(dlg.entries(), (QStringList{"[1] - [206.41.110.1]", "[2] - [198.51.100.20]"}));

    dlg.click(IDC_CHECK_IP);
    // One request, to the registry; the service's own pages never left the program.
    ASSERT_EQ(registries.server.targets().size(), 1u);
    EXPECT_EQ(registries.server.targets()[0], "/arin/ip/206.41.110.1");
    const std::string results =
        static_cast<platform::EditBox*>(dlg.edit(IDC_RESULTS_TEXT))->GetBytes();
    EXPECT_NE(results.find("United-IX"), std::string::npos) << results;
    EXPECT_NE(results.find("206.41.110.0 - 206.41.110.255"), std::string::npos) << results;
    EXPECT_EQ(dlg.m_strContact, "@unitedix.net");

    dlg.click(IDC_SEND_COMPLAINT);
    ASSERT_EQ(watcher.seen().size(), 1u) << "no message box on the way";
    ASSERT_TRUE(desktop.WaitForLaunch().has_value());
    EXPECT_EQ(testsupport::ReadBytes(work / "abuse000.eml"),
              testsupport::ExpectedComplaintFile("@unitedix.net", message));
    EXPECT_FALSE(fs::exists(work / "results.htm"));
#endif
}

}  // namespace
