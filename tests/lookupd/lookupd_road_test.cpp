// The whole road as a Brindle built without the lookup service walks it:
// every page request goes over HTTP, here through http_proxy to a running
// brindle-lookupd, which asks the registries (a loopback server playing
// them). The dialog is built as such a program's start routine builds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/ui/edit_box.h"
#include "tests/lookupd/lookupd_process.h"
#include "tests/service/service_fixture.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/http_server.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/trace_dlg_access.h"

namespace {

TEST(LookupdRoad, MessageFileToComplaintThroughTheServerNamedAsProxy) {
    const std::string& message = servicetest::kUnitedIxMessage;
    testsupport::WorkDir work;
    testsupport::WriteBytes(work / "mail.eml", message);
    servicetest::UnitedIxRegistries registries;
    testsupport::Lookupd server({"--bootstrap", registries.Options().bootstrapFile});
    ASSERT_GT(server.port(), 0) << server.Log();
    testsupport::ScopedProxy proxy("http://127.0.0.1:" + std::to_string(server.port()));
    testsupport::FakePrograms desktop;
    testsupport::TestTraceDlg dlg(platform::Env::Default());
    testsupport::ModalWatcher watcher;

    watcher.Then(testsupport::ModalWatcher::TypePath("mail.eml"));
    dlg.click(IDC_OPEN);
    dlg.click(IDC_CHECK_IP);
    EXPECT_EQ(registries.server.targets(), std::vector<std::string>{"/arin/ip/206.41.110.1"});
    const std::string results =
        static_cast<platform::EditBox*>(dlg.edit(IDC_RESULTS_TEXT))->GetBytes();
    EXPECT_NE(results.find("United-IX"), std::string::npos) << results << server.Log();
    EXPECT_EQ(dlg.m_strContact, "@unitedix.net");

    dlg.click(IDC_SEND_COMPLAINT);
    ASSERT_EQ(watcher.seen().size(), 1u) << "no message box on the way";
    ASSERT_TRUE(desktop.WaitForLaunch().has_value());
    EXPECT_EQ(testsupport::ReadBytes(work / "abuse000.eml"),
              testsupport::ExpectedComplaintFile("@unitedix.net", message));
    // The probe and the query, both through the server.
    const std::string log = server.WaitForLog("page=lookup");
    EXPECT_NE(log.find("page=upgrade"), std::string::npos) << log;
}

}  // namespace
