// The panel's other pointer zones in the editor window: the PLAY slot
// squares, the scrollbar and the lock icons.
#include "EditorOnDesktop.h"
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

TEST (PanelPointerZones, PlaySlotSquaresEditLaunchAndRename)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("playCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& p = rig.processor();

    rig.driver->click (rig.centre (panel.playSlotRect[3]));
    EXPECT_EQ (p.editSlot, 3);
    EXPECT_EQ (panel.playSlotBinder.editSlot, 3);

    // A double click on an empty slot stores the live settings in it first, then launches it.
    const int steps = rig.undoSteps();
    rig.driver->doubleClick (rig.centre (panel.playSlotRect[5]));
    EXPECT_TRUE (p.getPlaySlotBank().slots[5].used);
    EXPECT_GT (rig.undoSteps(), steps);

    // RENAME opens the inline editor over the square, 24 px wider each side and 4 px taller;
    // the open editor grows it about its centre where its text needs more height.
    DialogScript script;
    rig.driver->rightClick (rig.centre (panel.playSlotRect[5]));
    ASSERT_TRUE (script.chooseId (2));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.playRenameSlot, 5);
    EXPECT_TRUE (panel.playRenameEditor.isShowing());
    const auto placed = panel.playSlotRect[5].expanded (24, 4);
    const auto shown = panel.playRenameEditor.getBounds();
    EXPECT_EQ (shown.getX(), placed.getX());
    EXPECT_EQ (shown.getWidth(), placed.getWidth());
    EXPECT_GE (shown.getHeight(), placed.getHeight());
    EXPECT_LE (std::abs (shown.getCentreY() - placed.getCentreY()), 1);
    auto* editor = panel.playRenameEditor.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("LEAD", juce::dontSendNotification);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (p.getPlaySlotBank().slots[5].name, "LEAD");
    EXPECT_EQ (rig.undo().getUndoDescription(), "Rename PLAY slot 6");
    EXPECT_FALSE (panel.playRenameEditor.isVisible());
    EXPECT_EQ (panel.playRenameEditor.getBounds(), placed) << "closing gives back the bounds the fit changed";
    EXPECT_EQ (panel.playRenameSlot, -1);
}

TEST (PanelPointerZones, ScrollbarAndLockIcons)
{
    vesktest::ui::ManualClock clock;
    vesktest::ui::PanelRig rig;
    rig.setAllCollapsed (false);
    auto& panel = rig.build();
    // The scroll range as the editor window sets it for a 700 px viewport.
    const int visible = 700;
    panel.maxScrollY = panel.getHeight() - visible;
    vesktest::ui::DesktopWindow window (panel, { 0, 0 });
    vesktest::ui::PeerDriver driver (panel);

    // Dragging the scrollbar strip to its bottom scrolls to the end, and back to the top.
    const int x = panel.getWidth() - 6;
    driver.drag ({ x, 60 }, { x, visible - 1 });
    EXPECT_EQ (panel.scrollY, panel.maxScrollY);
    EXPECT_FALSE (panel.scrollbarDragging);
    driver.drag ({ x, visible - 1 }, { x, 52 });
    EXPECT_EQ (panel.scrollY, 0);
    EXPECT_EQ (panel.lastScrollMs, clock.nowMs());

    // Below the visible height the strip is no scrollbar.
    driver.click ({ x, visible + 20 });
    EXPECT_EQ (panel.scrollY, 0);

    // A lock icon flips its group in the preset lock mask, with no undo step.
    const int steps = rig.processor().getUndoManager().getUndoDescriptions().size();
    const int mask = rig.processor().getPresetLockMask();
    driver.click (panel.lockIconRect[1].getCentre());
    EXPECT_EQ (rig.processor().getPresetLockMask(), mask ^ 2);
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescriptions().size(), steps);
}
