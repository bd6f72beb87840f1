/*
 * Calls the pad's change handler directly on a built panel and checks which slot's stored position
 * moves: the previewed slot if one is set, otherwise the focused one.
 */
#include "PanelRig.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

TEST (DrawerCallbacks, PadMovesTheShownSlotsPositionAndTheAxisSliders)
{
    PanelRig rig;
    auto& panel = rig.build();
    panel.xAxisSlider.setRange (0.0, 1.0);
    panel.yAxisSlider.setRange (0.0, 1.0);
    panel.focusedSlot = 3;

    ASSERT_TRUE (panel.xyPad.onChange);
    panel.xyPad.onChange (0.0f, 1.0f);
    EXPECT_EQ (rig.processor().xyPadX[3].load(), 0.0f);
    EXPECT_EQ (rig.processor().xyPadY[3].load(), 1.0f);
    EXPECT_EQ (panel.xAxisSlider.getValue(), 0.0);
    // The stored y is 1 while this slider reads 0, so it does not simply repeat the stored value.
    EXPECT_EQ (panel.yAxisSlider.getValue(), 0.0);

    // A previewed slot takes the move; values outside the pad are held to it.
    panel.previewSlot = 7;
    panel.xyPad.onChange (1.4f, -0.2f);
    EXPECT_EQ (rig.processor().xyPadX[7].load(), 1.0f);
    EXPECT_EQ (rig.processor().xyPadY[7].load(), 0.0f);
    EXPECT_EQ (rig.processor().xyPadX[3].load(), 0.0f);

    EXPECT_TRUE (panel.modRandButton.onClick);
    EXPECT_TRUE (panel.xyPopOutButton.onClick);
}
