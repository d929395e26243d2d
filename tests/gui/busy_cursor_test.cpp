/*
 * Checks the process-wide busy-cursor counter. ShowBusyCursor and HideBusyCursor nest, and
 * BusyCursorCount tracks them. The wait shape stays while any show is unmatched, and the last hide
 * brings back whatever override shape was in force before, whether none or one the test pushed.
 * Hides at zero are ignored, and the scoped BusyCursor undoes its show when an exception leaves
 * its scope. The tests share one counter, so each one ends at zero.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>

#include <stdexcept>

#include "platform/ui/busy_cursor.h"

namespace {

// The pointer shape the application shows over its windows, or -1 for none
// set by the program.
int Shape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? static_cast<int>(cursor->shape()) : -1;
}

TEST(BusyCursor, NestsAndBringsBackTheShapeInUseBefore) {
    // In the second round the test pushes its own override first, so the last hide must leave that
    // shape in place rather than clear every override; the test then pops it itself.
    for (const int before : {-1, static_cast<int>(Qt::CrossCursor)}) {
        if (before >= 0) QApplication::setOverrideCursor(static_cast<Qt::CursorShape>(before));
        platform::ShowBusyCursor();
        platform::ShowBusyCursor();
        EXPECT_EQ(platform::BusyCursorCount(), 2);
        EXPECT_EQ(Shape(), Qt::WaitCursor);
        platform::HideBusyCursor();
        EXPECT_EQ(Shape(), Qt::WaitCursor) << "one show is still unmatched";
        platform::HideBusyCursor();
        EXPECT_EQ(platform::BusyCursorCount(), 0);
        EXPECT_EQ(Shape(), before);
        if (before >= 0) QApplication::restoreOverrideCursor();
    }
}

TEST(BusyCursor, ExtraHidesAreIgnored) {
    platform::HideBusyCursor();
    EXPECT_EQ(platform::BusyCursorCount(), 0);
    platform::ShowBusyCursor();
    EXPECT_EQ(Shape(), Qt::WaitCursor);
    platform::HideBusyCursor();
    platform::HideBusyCursor();
    EXPECT_EQ(platform::BusyCursorCount(), 0);
    EXPECT_EQ(Shape(), -1);
}

TEST(BusyCursor, ScopedShowIsHiddenWhenAnErrorLeavesTheScope) {
    try {
        platform::BusyCursor busy;
        EXPECT_EQ(Shape(), Qt::WaitCursor);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(platform::BusyCursorCount(), 0);
    EXPECT_EQ(Shape(), -1);
}

}  // namespace
