// The whole road as a Brindle built without the lookup service walks it:
// every page request goes over HTTP, here through http_proxy to a running
// brindle-lookupd, which asks the registries (a loopback server playing
// them). The dialog is built as such a program's start routine builds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/ui/edit_box.h"
#include "tests/gui/united_ix_road.h"
#include "tests/lookupd/lookupd_process.h"
#include "tests/support/http_server.h"

namespace {

TEST(LookupdRoad, MessageFileToComplaintThroughTheServerNamedAsProxy) {
    testsupport::UnitedIxRoad road;
    testsupport::Lookupd server({"--bootstrap", road.registries.Options().bootstrapFile});
    ASSERT_GT(server.port(), 0) << server.Log();
    testsupport::ScopedProxy proxy("http://127.0.0.1:" + std::to_string(server.port()));
    testsupport::TestTraceDlg dlg(platform::Env::Default());
    testsupport::ModalWatcher watcher;

    road.Open(dlg, watcher);
    dlg.click(IDC_CHECK_IP);
    EXPECT_EQ(road.registries.server.targets(), std::vector<std::string>{"/arin/ip/206.41.110.1"});
    const std::string results =
        static_cast<platform::EditBox*>(dlg.edit(IDC_RESULTS_TEXT))->GetBytes();
    EXPECT_NE(results.find("United-IX"), std::string::npos) << results << server.Log();
    EXPECT_EQ(dlg.m_strContact, "@unitedix.net");

    road.ExpectComplaintSent(dlg, watcher);
    // The probe and the query, both through the server.
    const std::string log = server.WaitForLog("page=lookup");
    EXPECT_NE(log.find("page=upgrade"), std::string::npos) << log;
}

}  // namespace
