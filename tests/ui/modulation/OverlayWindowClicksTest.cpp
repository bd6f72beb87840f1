// The modulation overlay over the panel in the editor window, driven through
// the window peer so the framework's own hit testing decides who gets a click.
#include "OverlayWindow.h"
#include "support/ui/DialogScript.h"

#include <gtest/gtest.h>

using vesktest::ui::OverlayWindow;

namespace
{
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
} // namespace

TEST (OverlayWindowClicks, APlainDragOnARoutedRingTurnsTheKnobAndAShiftDragTheDepth)
{
    OverlayWindow rig;
    rig.processor().setRouting (0, rig.cutoff, 0.2f);
    const auto ring = rig.ringTop (rig.cutoffSquare);
    const float before = rig.cutoffValue();

    rig.driver->drag (ring, ring.translated (0, 40)); // CUTOFF starts fully open
    EXPECT_LT (rig.cutoffValue(), before);
    EXPECT_NEAR (rig.depth (rig.cutoff), 0.2f, 1.0e-6f);

    const float turned = rig.cutoffValue();
    rig.driver->drag (ring, ring.translated (0, -40), 8, shift);
    EXPECT_NEAR (rig.depth (rig.cutoff), 0.52f, 1.0e-4f);
    EXPECT_EQ (rig.cutoffValue(), turned);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
}

TEST (OverlayWindowClicks, AssignModeConnectsAnUnroutedKnobOnceAndLeavesARoutedOne)
{
    OverlayWindow rig;
    rig.processor().setRouting (0, rig.reso, 0.4f);
    rig.panel().mainOverlay.setAssignMode (true);
    std::vector<std::pair<int, bool>> changes;
    rig.panel().mainOverlay.onRoutingChanged = [&changes] (int t, bool on) { changes.emplace_back (t, on); };

    rig.driver->click (rig.body (rig.cutoffSquare));
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], std::make_pair (rig.cutoff, true));

    // Routed now: further clicks reach the knob and connect nothing.
    rig.driver->click (rig.body (rig.cutoffSquare));
    rig.driver->click (rig.body (rig.resoSquare));
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f);
    EXPECT_NEAR (rig.depth (rig.reso), 0.4f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (changes.size(), 1u);

    // The connect undoes as one step.
    rig.undo().undo();
    rig.processor().loadRoutingsFromState();
    EXPECT_EQ (rig.depth (rig.cutoff), 0.0f);
}

TEST (OverlayWindowClicks, AShiftDoubleClickRemovesTheRoutingAndItsRemap)
{
    OverlayWindow rig;
    auto& p = rig.processor();
    p.setRouting (0, rig.cutoff, 0.6f);
    p.setRouting (0, rig.reso, 0.3f); // another routing stays behind
    p.writeRoutingsToState (nullptr);
    p.applyRemapEdit (0, rig.cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", {}, &rig.undo());
    rig.undo().clearUndoHistory();
    ASSERT_GE (p.getRemaps().valueIndex (0, rig.cutoff), 0);
    std::vector<std::pair<int, bool>> changes;
    rig.panel().mainOverlay.onRoutingChanged = [&changes] (int t, bool on) { changes.emplace_back (t, on); };

    rig.driver->doubleClick (rig.body (rig.cutoffSquare), shift);

    EXPECT_EQ (rig.depth (rig.cutoff), 0.0f);
    EXPECT_LT (p.getRemaps().valueIndex (0, rig.cutoff), 0);
    EXPECT_NEAR (rig.depth (rig.reso), 0.3f, 1.0e-6f);
    // The removal is the last step, after the two presses.
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], std::make_pair (rig.cutoff, false));

    // Undo brings the routing back with its remap.
    rig.undo().undo();
    p.loadRoutingsFromState();
    p.loadRemapsFromState();
    EXPECT_NEAR (rig.depth (rig.cutoff), 0.6f, 1.0e-6f);
    EXPECT_GE (p.getRemaps().valueIndex (0, rig.cutoff), 0);
}

TEST (OverlayWindowClicks, APopupClickOpensAssignToOrTheRemapMenuOfARouting)
{
    OverlayWindow rig;
    vesktest::ui::DialogScript script;

    // A right click on the knob offers it to the MOD slots; picking MOD 1 connects it.
    rig.driver->rightClick (rig.body (rig.cutoffSquare));
    ASSERT_EQ (script.menus.size(), 1u);
    EXPECT_EQ (script.menus[0][0].text, "ASSIGN TO");
    ASSERT_TRUE (script.choosePath ("MOD 1 (LFO)"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_NEAR (rig.depth (rig.cutoff), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    rig.undo().undo();
    rig.processor().loadRoutingsFromState();
    EXPECT_NEAR (rig.depth (rig.cutoff), 0.0f, 1.0e-6f);

    // A Ctrl-click is the command click on this platform, never the menu.
    rig.driver->click (rig.body (rig.cutoffSquare), juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (script.menus.size(), 1u);

    // With shift on the ring of a routing of the focused slot, the remap menu opens instead.
    rig.processor().setRouting (0, rig.cutoff, 0.5f);
    rig.driver->rightClick (rig.ringTop (rig.cutoffSquare), shift);
    ASSERT_EQ (script.menus.size(), 2u);
    EXPECT_EQ (script.menus[1][0].text, "REMAP...");
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
}
