// The MOD dot row in the editor window: focus, add and Ctrl-click removal.
#include "EditorOnDesktop.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

TEST (ModDotRow, ClickFocusesCtrlClickRemovesAndTheAddDotAdds)
{
    EditorOnDesktop rig;
    rig.setActiveSlots ({ 0, 1, 2 });
    auto& panel = rig.open();
    const auto& slots = rig.processor().getModEngine().slots;
    const int steps = rig.undoSteps();

    rig.driver->click (rig.centre (panel.modDotRect[2]));
    EXPECT_EQ (panel.focusedSlot, 2);
    EXPECT_EQ (rig.undoSteps(), steps); // focusing is no edit

    rig.driver->commandClick (rig.centre (panel.modDotRect[2]));
    EXPECT_FALSE (slots[2].active);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Remove MOD 3");
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_EQ (panel.focusedSlot, 1);     // the nearest active slot
    EXPECT_TRUE (panel.modDotRect[2].isEmpty());
    ASSERT_FALSE (panel.addDotRect.isEmpty());

    // The add dot takes the first free slot, focused at once.
    rig.driver->click (rig.centre (panel.addDotRect));
    EXPECT_TRUE (slots[2].active);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Add MOD 3");
    EXPECT_EQ (rig.undoSteps(), steps + 2);
    EXPECT_EQ (panel.focusedSlot, 2);
    EXPECT_FALSE (panel.modDotRect[2].isEmpty());

    // Undoing the add, as the UNDO arrow does it, switches the slot off and moves the focus away.
    ASSERT_TRUE (rig.undo().undo());
    panel.refreshAfterUndoRedo();
    EXPECT_FALSE (slots[2].active);
    EXPECT_TRUE (panel.modDotRect[2].isEmpty());
    EXPECT_NE (panel.focusedSlot, 2);
}
