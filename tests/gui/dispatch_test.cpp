/*
 * Checks how platform::Dialog's command dispatch turns an exception escaping a command handler
 * into a single message box. bad_alloc becomes an out-of-memory warning, and runtime_error and
 * NetworkError show their text. FileError shows its cause with the path, or "an unnamed file" when
 * the path is empty. Anything else, or an empty text, becomes the internal-error message, and
 * overlong text is cut to 511 characters. The handler stops at the throw and the dialog still
 * takes the next command. A throw from DoDataExchange inside UpdateData gets a warning icon, and
 * the handler carries on.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/services/errors.h"
#include "platform/services/file_causes.h"
#include "platform/ui/dialog.h"
#include "tests/support/modal_watcher.h"

namespace {

using platform::ControlKind;
using testsupport::ModalWatcher;

constexpr int kRun = 100;
constexpr int kText = 101;

const platform::ControlTemplate kControls[] = {
    {ControlKind::kPushButton, kRun, "Run", 5, 5, 50, 14, platform::kTabStop},
    {ControlKind::kEdit, kText, "", 5, 25, 50, 30, platform::kTabStop},
};
const platform::DialogTemplate kTemplate = {900, "Dispatch",         100,      60, "MS Sans Serif",
                                            8,   platform::kCaption, kControls};

// A dialog whose one command and whose exchange run whatever the test says.
class ProbeDialog : public platform::Dialog {
public:
    // Create runs in the constructor so GetDlgItem can find the button straight away.
    ProbeDialog() : platform::Dialog(&kTemplate) { Create(); }
    std::function<void()> command;
    std::function<void()> exchange;
    bool afterExchange = false;

    // Clicking the button sends the call through the dialog's dispatch, where errors are caught,
    // rather than calling OnRun directly.
    void Run() { qobject_cast<QPushButton*>(GetDlgItem(kRun))->click(); }

protected:
    std::span<const CommandEntry> Commands() const override {
        // Binds the kRun button to OnRun; it is a function-local static, so the returned span
        // stays valid.
        static const CommandEntry kCommands[] = {Command(kRun, &ProbeDialog::OnRun)};
        return kCommands;
    }
    void DoDataExchange(platform::DataExchange&) override {
        if (exchange) exchange();
    }
    // Order matters: a throw from command skips UpdateData and the flag. A false afterExchange
    // therefore shows the handler ended at the throw.
    void OnRun() {
        command();
        UpdateData(true);
        afterExchange = true;
    }
};

struct DispatchCase {
    const char* name;
    std::function<void()> raise;
    const char* text;
    int icon;
};

TEST(Dispatch, ReportsEachKindOfErrorAndTheDialogGoesOn) {
    const std::vector<DispatchCase> cases = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory.", QMessageBox::Warning},
        {"own text", [] { throw std::runtime_error("Something broke."); }, "Something broke.",
         QMessageBox::Critical},
        {"no text", [] { throw std::runtime_error(""); }, "Internal application error.",
         QMessageBox::Critical},
        {"not an exception class", [] { throw 42; }, "Internal application error.",
         QMessageBox::Critical},
        {"file error", [] { throw platform::FileError(platform::kDiskFull, "/tmp/x y.eml"); },
         "Disk full while accessing /tmp/x y.eml.", QMessageBox::Critical},
        {"unnamed file", [] { throw platform::FileError(platform::kFileNotFound, ""); },
         "an unnamed file was not found.", QMessageBox::Critical},
        {"network error", [] { throw platform::NetworkError(7, "Could not connect to server"); },
         "Could not connect to server", QMessageBox::Critical},
        {"network error without text", [] { throw platform::NetworkError(99, ""); },
         "Internal application error.", QMessageBox::Critical},
        {"long text", [] { throw std::runtime_error(std::string(600, 'x')); }, nullptr,
         QMessageBox::Critical},
    };
    for (const DispatchCase& c : cases) {
        ProbeDialog dlg;
        dlg.command = c.raise;
        ModalWatcher watcher;
        dlg.Run();
        ASSERT_EQ(watcher.seen().size(), 1u) << c.name;
        const auto& seen = watcher.seen()[0];
        // A null text marks the long-text row: 600 'x' characters are expected to arrive as 511.
        EXPECT_EQ(seen.text, c.text ? QString::fromLatin1(c.text) : QString(511, u'x')) << c.name;
        EXPECT_EQ(seen.icon, c.icon) << c.name;
        EXPECT_FALSE(dlg.afterExchange) << c.name << ": the command ends where it failed";
        // A no-op command on the same dialog shows that dispatch still works after the report.
        dlg.command = [] {};
        dlg.Run();
        EXPECT_TRUE(dlg.afterExchange) << c.name << ": the dialog takes the next command";
    }
}

TEST(Dispatch, AnErrorInsideTheExchangeIsReportedWithTheExclamationMarkAndTheCommandGoesOn) {
    ProbeDialog dlg;
    dlg.command = [] {};
    // This throws inside OnRun's UpdateData(true). A true afterExchange shows the error was
    // reported there and control returned into the handler.
    dlg.exchange = [] { throw std::runtime_error("Exchange failed."); };
    ModalWatcher watcher;
    dlg.Run();
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].text, "Exchange failed.");
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(dlg.afterExchange);
}

}  // namespace
