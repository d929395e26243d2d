// The whole road with the lookup service built in: only the registries (a
// loopback server playing them, named by the bootstrap) and the desktop (a
// fake xdg-open) stand in for the outside world; nothing is named as proxy.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/ui/edit_box.h"
#include "tests/gui/united_ix_road.h"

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
    testsupport::UnitedIxRoad road;
    EmbeddedService lookup(platform::Env::Default(), road.registries.Options());
    testsupport::TestTraceDlg dlg(lookup.env());
    ModalWatcher watcher;

    road.Open(dlg, watcher);
    EXPECT_EQ(dlg.entries(), (QStringList{"[1] - [206.41.110.1]", "[2] - [198.51.100.20]"}));

    dlg.click(IDC_CHECK_IP);
    // One request, to the registry; the service's own pages never left the program.
    ASSERT_EQ(road.registries.server.targets().size(), 1u);
    EXPECT_EQ(road.registries.server.targets()[0], "/arin/ip/206.41.110.1");
    const std::string results =
        static_cast<platform::EditBox*>(dlg.edit(IDC_RESULTS_TEXT))->GetBytes();
    EXPECT_NE(results.find("United-IX"), std::string::npos) << results;
    EXPECT_NE(results.find("206.41.110.0 - 206.41.110.255"), std::string::npos) << results;
    EXPECT_EQ(dlg.m_strContact, "@unitedix.net");

    road.ExpectComplaintSent(dlg, watcher);
    EXPECT_FALSE(fs::exists(road.work / "results.htm"));
#endif
}

}  // namespace
