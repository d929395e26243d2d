/*
 * Drives the main trace dialog through its widgets as a user would, and checks both sides of its
 * data exchange: the string members such as m_strSource and the controls bound to them. Tests
 * paste into the source box, click Update or Clear Text, press keys, or run the dialog modally,
 * while a ModalWatcher records or answers any message box or file dialog that appears. The route
 * is checked through entries(), which numbers addresses from the hop nearest the sender, and
 * through the m_routes slots behind it. Each test builds its own dialog, so no state carries from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/ui/main_window.h"
#include "res/resources.h"
#include "tests/support/modal_watcher.h"
#include "tests/support/trace_dlg_access.h"

namespace {

using testsupport::ModalWatcher;
using testsupport::TestTraceDlg;

const std::string kThreeHops =
    "Received: from c.example [203.0.113.3]\r\n"
    "Received: from b.example [198.51.100.2]\r\n"
    "Received: from a.example [192.0.2.1]\r\n"
    "\r\nHello\r\n";

// Note: the hop nearest the sender is the last one in the text.
const std::string kThreeHopsInOrder =
    "Received: from a [192.0.2.1]\r\nReceived: from b [198.51.100.2]\r\n"
    "Received: from c [203.0.113.3]\r\n";

// Works on the widget rather than on m_strSource, so the tests go through the path by which the
// dialog reads the box.
void PasteIntoSource(TestTraceDlg& dlg, const QString& text) {
    dlg.edit(IDC_SOURCE_TEXT)->setFocus();
    // Selecting everything first makes the insert replace the old text; the second paste in the
    // Update test depends on this to show that a new message replaces the route.
    dlg.edit(IDC_SOURCE_TEXT)->selectAll();
    dlg.edit(IDC_SOURCE_TEXT)->insertPlainText(text);
}

TEST(MainDialog, StartsEmptyWithEveryControlInPlaceAndTheFocusOnOpen) {
    TestTraceDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Brindle 1.4B");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "fixed size";

    const platform::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_TRACE_DIALOG);
    // Sixteen is the control count of the IDD_TRACE_DIALOG template, so adding or removing a
    // control there means changing this number.
    ASSERT_EQ(tmpl->controls.size(), 16u);
    QWidget* previous = nullptr;
    for (const platform::ControlTemplate& c : tmpl->controls) {
        const QString name = QString::fromLatin1(c.caption);
        QWidget* w = nullptr;
        for (QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A control without a caption matches on its id suffix alone, because the right-hand
            // side then equals the child's own name; with a caption, the accessible name must
            // match it as well. If several children qualify, the last one wins.
            if (child->objectName().endsWith(QStringLiteral("_%1").arg(c.id)) &&
                child->accessibleName() == (name.isEmpty() ? child->accessibleName() : name)) {
                w = child;
            }
        }
        ASSERT_NE(w, nullptr) << c.caption;
        EXPECT_TRUE(w->isVisible() && w->isEnabled()) << c.caption;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << c.caption;
        // Template rectangles are in dialog units, and MapDialogRect turns them into pixels using
        // the dialog's base units. Only the top-left corner and the width are compared; the height
        // is not checked.
        const QRect expected =
            platform::MapDialogRect(QRect(c.x, c.y, c.cx, c.cy), dlg.baseUnits());
        EXPECT_EQ(w->pos(), expected.topLeft()) << c.caption;
        EXPECT_EQ(w->width(), expected.width()) << c.caption;
        // For each tab-stop control, the walk starts at the previous tab stop, skips widgets
        // without Qt::TabFocus, and must land on this control, so Tab visits controls in template
        // order.
        if (c.style & platform::kTabStop) {
            if (previous != nullptr) {
                QWidget* next = previous->nextInFocusChain();
                while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
                EXPECT_EQ(next, w) << c.caption;
            }
            previous = w;
        }
    }
    EXPECT_EQ(dlg.combo()->accessibleName(), "Message route:");
    EXPECT_EQ(dlg.edit(IDC_SOURCE_TEXT)->accessibleName(), "Source message");
    EXPECT_EQ(dlg.edit(IDC_RESULTS_TEXT)->accessibleName(), "Results");
    EXPECT_TRUE(dlg.edit(IDC_RESULTS_TEXT)->isReadOnly());

    // Open starts with the focus and is the default button, which the Enter test below builds on.
    EXPECT_EQ(dlg.focusWidget(), dlg.button(IDC_OPEN));
    EXPECT_TRUE(dlg.button(IDC_OPEN)->isDefault());
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_strSource, "");
    EXPECT_EQ(dlg.m_strResults, "");
    EXPECT_EQ(dlg.combo()->count(), 0);
    EXPECT_FALSE(dlg.windowIcon().isNull());
    // Comparing cache keys checks that the drag icon is the same pixmap as m_hIcon, not merely one
    // that looks alike.
    EXPECT_EQ(dlg.OnQueryDragIcon().cacheKey(), dlg.m_hIcon.cacheKey());
}

TEST(MainDialog, UpdateListsTheRouteNearestHopFirst) {
    TestTraceDlg dlg;
    dlg.m_strContact = "@old.example";
    dlg.m_strResults = "old results";
    dlg.UpdateData(false);
    PasteIntoSource(dlg, QString::fromLatin1(kThreeHopsInOrder.c_str()));
    dlg.click(IDC_UPDATE);

    EXPECT_EQ(dlg.entries(),
              QStringList({"[1] - [203.0.113.3]", "[2] - [198.51.100.2]", "[3] - [192.0.2.1]"}));
    EXPECT_EQ(dlg.combo()->currentIndex(), 0);
    EXPECT_EQ(dlg.m_routes[0], "203.0.113.3");
    EXPECT_EQ(dlg.m_routes[1], "198.51.100.2");
    EXPECT_EQ(dlg.m_routes[2], "192.0.2.1");
    // Update clears the earlier contact and results, both in the members and in the results box.
    EXPECT_EQ(dlg.m_strContact, "");
    EXPECT_EQ(dlg.m_strResults, "");
    EXPECT_EQ(dlg.edit(IDC_RESULTS_TEXT)->toPlainText(), "");
    EXPECT_EQ(dlg.m_strSource, kThreeHopsInOrder);

    // A new message pasted in replaces the route entirely.
    PasteIntoSource(dlg, "Received: from x [10.1.2.3]\r\n");
    dlg.click(IDC_UPDATE);
    EXPECT_EQ(dlg.entries(), QStringList({"[1] - [10.1.2.3]"}));
    EXPECT_EQ(dlg.combo()->currentIndex(), 0);
}

TEST(MainDialog, MoreThanTwentyAddressesListTheFirstTwentyFound) {
    TestTraceDlg dlg;
    QString text;
    for (int i = 1; i <= 23; ++i) text += QStringLiteral("[10.0.0.%1]\r\n").arg(i);
    PasteIntoSource(dlg, text);
    dlg.click(IDC_UPDATE);
    ASSERT_EQ(dlg.combo()->count(), 20);
    EXPECT_EQ(dlg.entries().front(), "[1] - [10.0.0.20]");
    EXPECT_EQ(dlg.entries().back(), "[20] - [10.0.0.1]");
    EXPECT_EQ(dlg.m_routes[19], "10.0.0.1");
}

TEST(MainDialog, UpdateWithoutAnAddressShowsTheMessageAndEmptiesTheList) {
    TestTraceDlg dlg;
    PasteIntoSource(dlg, QString::fromLatin1(kThreeHops.c_str()));
    dlg.click(IDC_UPDATE);
    ASSERT_EQ(dlg.combo()->count(), 3);

    // Neither input yields an address: the bracket holds only three parts, and the second input is
    // empty. On the first pass, the three entries from the earlier Update must go.
    for (const QString& text : {QStringLiteral("no address [1.2.3] here"), QString()}) {
        // The watcher is built inside the loop, so seen() holds only this pass's warning.
        ModalWatcher watcher;
        PasteIntoSource(dlg, text);
        dlg.click(IDC_UPDATE);
        ASSERT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(watcher.seen()[0].caption, "Brindle");
        EXPECT_EQ(watcher.seen()[0].text, "No information about message sender");
        EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(dlg.combo()->count(), 0);
        EXPECT_EQ(dlg.edit(IDC_SOURCE_TEXT)->toPlainText(), text) << "the source text stands";
    }
}

TEST(MainDialog, ClearTextEmptiesBothBoxesAndTheListButKeepsTheSlots) {
    TestTraceDlg dlg;
    PasteIntoSource(dlg, QString::fromLatin1(kThreeHops.c_str()));
    dlg.click(IDC_UPDATE);
    dlg.m_strResults = "results";
    dlg.m_strContact = "@example.net";
    dlg.UpdateData(false);

    ModalWatcher watcher;
    dlg.click(IDC_CLEAR_TEXT);
    EXPECT_TRUE(watcher.seen().empty());
    EXPECT_EQ(dlg.edit(IDC_SOURCE_TEXT)->toPlainText(), "");
    EXPECT_EQ(dlg.edit(IDC_RESULTS_TEXT)->toPlainText(), "");
    EXPECT_EQ(dlg.combo()->count(), 0);
    EXPECT_EQ(dlg.m_strContact, "");
    // Clear Text empties the visible list, but m_routes keeps the addresses from the last Update.
    EXPECT_EQ(dlg.m_routes[0], "192.0.2.1") << "slots are left as they were";
}

TEST(MainDialog, ExchangeGivesBackEveryByteAndLineBreakUnchanged) {
    TestTraceDlg dlg;
    std::string text;
    // Covers every byte value except zero, then mixes CR LF, bare LF, bare CR and high bytes. The
    // members are written out, cleared, and read back, so neither direction may change any byte or
    // any line break.
    for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
    text += "\r\nCR LF\nbare LF\rbare CR\r\n\n\r\r\n\xA0\x81\x8D\x8F\x90\x9D\tend";
    dlg.m_strSource = text;
    dlg.m_strResults = text + "\r\n";
    dlg.UpdateData(false);
    dlg.m_strSource.clear();
    dlg.m_strResults.clear();
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_strSource, text);
    EXPECT_EQ(dlg.m_strResults, text + "\r\n");
}

TEST(MainDialog, EnterInTheSourceBoxRunsOpenInsteadOfBreakingTheLine) {
    TestTraceDlg dlg;
    // The watcher must exist before the first key, because each Enter below runs Open or Update
    // inside the key press.
    ModalWatcher watcher;  // cancels Open's file dialogs and closes Update's message
    QSignalSpy openClicks(dlg.button(IDC_OPEN), &QPushButton::clicked);
    QSignalSpy updateClicks(dlg.button(IDC_UPDATE), &QPushButton::clicked);
    QPlainTextEdit* source = dlg.edit(IDC_SOURCE_TEXT);
    source->setFocus();
    QTest::keyClicks(source, "abc");
    QTest::keyClick(source, Qt::Key_Return);
    QTest::keyClick(source, Qt::Key_Enter);
    // Return and Enter each count as an Open click, and neither adds a line break to the box.
    EXPECT_EQ(openClicks.count(), 2);
    EXPECT_EQ(source->toPlainText(), "abc");

    // Enter on another push button presses that button instead.
    dlg.button(IDC_UPDATE)->setFocus();
    QTest::keyClick(dlg.button(IDC_UPDATE), Qt::Key_Return);
    EXPECT_EQ(updateClicks.count(), 1);
    EXPECT_EQ(openClicks.count(), 2);

    // Enter on the closed route list runs Open too.
    dlg.combo()->setFocus();
    QTest::keyClick(dlg.combo(), Qt::Key_Return);
    EXPECT_EQ(openClicks.count(), 3);

    // Tab leaves the source box rather than inserting a tab.
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Tab);
    EXPECT_EQ(source->toPlainText(), "abc");
    EXPECT_NE(QApplication::focusWidget(), source);
}

TEST(MainDialog, EscapeEndsTheModalRunEvenWithUnusedText) {
    CTraceDlg dlg;
    platform::SetMainWindow(&dlg);
    // The single-shot timer fires only once DoModal's loop is running; it types into the source
    // box and presses Escape. Unused text must not keep the run from ending with kIdCancel.
    QTimer::singleShot(0, &dlg, [&] {
        auto* source = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_SOURCE_TEXT));
        source->setFocus();
        QTest::keyClicks(source, "typed and never used");
        QTest::keyClick(source, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), platform::kIdCancel);
    platform::SetMainWindow(nullptr);
}

TEST(MainDialog, TheCloseBoxEndsTheModalRun) {
    CTraceDlg dlg;
    // Closing the window from inside the modal run counts as a cancel, just like Escape.
    QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
    EXPECT_EQ(dlg.DoModal(), platform::kIdCancel);
}

}  // namespace
