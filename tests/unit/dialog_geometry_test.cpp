/*
 * Checks the mapping of dialog units to pixels and where the minimised icon is drawn.
 */
#include <gtest/gtest.h>

#include "app/trace_dlg.h"
#include "platform/ui/dialog.h"

namespace {

TEST(MapDialogRect, ScalesByBaseUnitsWithRounding) {
    const platform::BaseUnits base{6, 13};
    // Units times base, over 4 across and 8 down, with halves rounded up: 401·6/4 = 601.5 gives
    // 602.
    EXPECT_EQ(platform::MapDialogRect(QRect(0, 0, 401, 255), base), QRect(0, 0, 602, 414));
    // Edges are mapped, so neighbours never overlap or leave gaps.
    EXPECT_EQ(platform::MapDialogRect(QRect(10, 30, 91, 13), base), QRect(15, 49, 137, 21));
    EXPECT_EQ(platform::MapDialogRect(QRect(1, 1, 1, 1), platform::BaseUnits{7, 15}),
              QRect(2, 2, 2, 2));
}

TEST(MinimizedIconOrigin, CentresAndTruncatesTowardZero) {
    EXPECT_EQ(MinimizedIconOrigin(36, 36, 32, 32), QPoint(2, 2));
    EXPECT_EQ(MinimizedIconOrigin(30, 30, 32, 32), QPoint(0, 0));
    // Each expected point equals (space − icon + 1) / 2 truncated: 20 gives −11/2 = −5, and 40
    // gives 9/2 = 4.
    EXPECT_EQ(MinimizedIconOrigin(20, 40, 32, 32), QPoint(-5, 4));
}

}  // namespace
