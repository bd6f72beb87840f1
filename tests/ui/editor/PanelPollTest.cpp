// The panel's 33 ms poll, driven tick by tick: the undo arrows, the MOD dot
// dwell preview and the type watcher's coalesced refresh.
#include "EditorOnDesktop.h"
#include "support/ui/ManualClock.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::ManualClock;

// The right-clicks record their undo steps at once, but the arrows take their enabled state from
// the undo manager only in the tick. With two steps recorded, the first undo leaves both arrows
// enabled and the second leaves only redo.
TEST (PanelPoll, UndoAndRedoArrowsFollowTheUndoManagerOnTheNextTick)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    // Starts from an empty history, so the two right-clicks below are the only steps and two undos
    // use them up.
    rig.undo().clearUndoHistory();
    rig.tick();
    EXPECT_FALSE (panel.undoButton.isEnabled());
    EXPECT_FALSE (panel.redoButton.isEnabled());

    rig.driver->rightClick (rig.centre (panel.sectionDotRect[AmpEnv]));
    rig.driver->rightClick (rig.centre (panel.sectionDotRect[Fm]));
    EXPECT_FALSE (panel.undoButton.isEnabled()); // not before the tick
    rig.tick();
    EXPECT_TRUE (panel.undoButton.isEnabled());
    EXPECT_FALSE (panel.redoButton.isEnabled());

    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    EXPECT_TRUE (panel.undoButton.isEnabled());
    EXPECT_TRUE (panel.redoButton.isEnabled());

    ASSERT_TRUE (rig.undo().undo());
    rig.tick();
    EXPECT_FALSE (panel.undoButton.isEnabled());
    EXPECT_TRUE (panel.redoButton.isEnabled());
    EXPECT_FALSE (rig.processor().rootMirrors().ampEnvBypass.load());
}

TEST (PanelPoll, Resting400MsOnAModDotPreviewsItsSlot)
{
    // Declared before the rig, so it is in place while the editor is built and still there when
    // the rig is destroyed.
    ManualClock clock;
    EditorOnDesktop rig;
    rig.setActiveSlots ({ 0, 1, 2 });
    auto& panel = rig.open();
    ASSERT_EQ (panel.focusedSlot, 0);

    rig.driver->hover (rig.centre (panel.modDotRect[2]));
    // One millisecond short of the dwell: the tick at 399 ms must leave slot 0 shown, and the one
    // at 400 ms must show slot 2, so the limit itself counts as reached.
    clock.advance (399);
    rig.tick();
    EXPECT_EQ (panel.shownSlot(), 0);
    clock.advance (1);
    rig.tick();
    EXPECT_EQ (panel.shownSlot(), 2);
    EXPECT_EQ (panel.focusedSlot, 0);
    EXPECT_EQ (panel.pendingHoverLfo, -1); // consumed

    // Resting on the focused slot's dot ends the preview.
    rig.driver->hover (rig.centre (panel.modDotRect[0]));
    clock.advance (400);
    rig.tick();
    EXPECT_EQ (panel.shownSlot(), 0);

    // Leaving a dot before the dwell time is over previews nothing.
    rig.driver->hover (rig.centre (panel.modDotRect[1]));
    clock.advance (200);
    // Moves the pointer to a point 40 pixels above the section header, off the dots. The 400 ms
    // that follow would be enough for a preview if leaving did not drop the pending one.
    rig.driver->hover (rig.at ({ 4, panel.sectionHeaderRect[Modulation].getY() - 40 }));
    clock.advance (400);
    rig.tick();
    EXPECT_EQ (panel.shownSlot(), 0);
}

TEST (PanelPoll, SeveralTypeChangesBeforeTheMessageLoopRunsRefreshOnce)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    int refreshes = 0;
    // The panel's own callback is kept and called from the counting one, so the real refresh still
    // runs and the filter type checked below is its result.
    auto refresh = panel.fxTypeWatcher.onChange;
    panel.fxTypeWatcher.onChange = [&] {
        ++refreshes;
        refresh();
    };
    rig.setParam ("filttype", 2.0f);
    rig.setParam ("f2_filttype", 3.0f);
    rig.setParam ("filttype", 4.0f);
    EXPECT_EQ (refreshes, 0);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (panel.filterTypeValue (0), 4);

    // Undo changes the type without any control being touched: the watcher still hears it.
    rig.flushParameters();
    rig.undo().undo();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (refreshes, 2);
}

TEST (PanelPoll, AfterTheUndoRefreshTheNextTickAppliesTheEngineModeAgain)
{
    EditorOnDesktop rig;
    rig.setActiveSlots ({ 0, 1 });
    auto& panel = rig.open();
    rig.tick();
    // The mode has to be 0 or more here, because -1 is what the refresh leaves behind. Starting
    // from -1, the last check could pass without the tick applying anything.
    const int mode = panel.engineModeShown;
    ASSERT_GE (mode, 0);
    panel.refreshAfterUndoRedo();
    EXPECT_EQ (panel.engineModeShown, -1);
    rig.tick();
    EXPECT_EQ (panel.engineModeShown, mode);
}

TEST (PanelPoll, MatrixAndPlayEditFollowTheirWindows)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    auto& matrix = VeskPanelPopouts::ensure (panel.popouts.modMatrix, "modMatrix");
    // Opens and closes the window without touching the matrix button, so its toggle state can only
    // come from the tick's look at the window.
    panel.openPopout (matrix);
    EXPECT_FALSE (panel.matrixButton.getToggleState());
    rig.tick();
    EXPECT_TRUE (panel.matrixButton.getToggleState());
    EXPECT_FALSE (panel.playEditButton.getToggleState());
    matrix.content.closeContent();
    rig.tick();
    EXPECT_FALSE (panel.matrixButton.getToggleState());
}

TEST (PanelPoll, RestingOnTheFilterOneDotPreviewsItWhileFilterTwoIsShown)
{
    ManualClock clock;
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
    auto& panel = rig.open();
    // Puts page 1 on show first. On page 0, hovering dot 0 would change nothing and the preview
    // could not be told from the resting state.
    rig.driver->click (rig.centre (panel.addFilterDotRect));
    ASSERT_EQ (panel.shownFilterPage(), 1);

    rig.driver->hover (rig.centre (panel.filterDotRect[0]));
    clock.advance (399);
    rig.tick();
    EXPECT_EQ (panel.shownFilterPage(), 1);
    clock.advance (1);
    rig.tick();
    EXPECT_EQ (panel.shownFilterPage(), 0);
    EXPECT_TRUE (panel.filterPanels[0].cutoffKnob.isVisible());
    EXPECT_FALSE (panel.filterPanels[1].cutoffKnob.isVisible());
    EXPECT_EQ (panel.filterPage, 1); // a preview, not a switch
}
