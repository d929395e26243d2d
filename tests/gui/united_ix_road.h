#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/service/service_fixture.h"
#include "tests/support/complaint_file.h"
#include "tests/support/fake_programs.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/trace_dlg_access.h"

namespace testsupport {

// The world of the whole-road tests that reach real registry answers: a
// working folder holding the spam message, registries that know its sender's
// network, and a desktop that takes the complaint. Each test builds its own
// dialog around it, as its kind of program does.
struct UnitedIxRoad {
    const std::string& message = servicetest::kUnitedIxMessage;
    WorkDir work;
    servicetest::UnitedIxRegistries registries;
    FakePrograms desktop;

    UnitedIxRoad() { WriteBytes(work / "mail.eml", message); }

    // Opens the message through the file dialog, as a user does.
    static void Open(TestTraceDlg& dlg, ModalWatcher& watcher) {
        watcher.Then(ModalWatcher::TypePath("mail.eml"));
        dlg.click(IDC_OPEN);
    }

    // Sends the complaint: the file dialog was the only window on the way,
    // and the desktop got the complaint to the network's abuse contact.
    void ExpectComplaintSent(TestTraceDlg& dlg, const ModalWatcher& watcher) {
        dlg.click(IDC_SEND_COMPLAINT);
        ASSERT_EQ(watcher.seen().size(), 1u) << "no message box on the way";
        ASSERT_TRUE(desktop.WaitForLaunch().has_value());
        EXPECT_EQ(ReadBytes(work / "abuse000.eml"),
                  ExpectedComplaintFile("@unitedix.net", message));
    }
};

}  // namespace testsupport
