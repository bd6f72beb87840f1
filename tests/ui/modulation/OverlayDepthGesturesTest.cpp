// Depth gestures on the modulation overlay's own targets: shift-drags on a
// dial (in the editor window, undone from its top bar), presses and lane drags
// on bars, and the one undo step each leaves.
#include "OverlayWindow.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/OverlayRig.h"

#include <gtest/gtest.h>

using vesktest::ui::mouseAt;
using vesktest::ui::OverlayRig;
using vesktest::ui::OverlayWindow;

namespace
{
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys plainLeft (juce::ModifierKeys::leftButtonModifier);

/** A press, drags through the given points and a release, as the overlay receives them. */
void gesture (VeskModOverlay& overlay, juce::Point<float> from, std::initializer_list<juce::Point<float>> through,
              juce::ModifierKeys mods)
{
    overlay.mouseDown (mouseAt (overlay, from, mods));
    auto last = from;
    for (auto p : through)
    {
        overlay.mouseDrag (mouseAt (overlay, p, mods));
        last = p;
    }
    overlay.mouseUp (mouseAt (overlay, last, mods.withoutMouseButtons()));
}
} // namespace

TEST (OverlayDepthGestures, ShiftDragOnADialMovesTheDepthByPixelsInOneUndoStep)
{
    struct Case
    {
        int upPixels;
        float expected;
    };
    for (const auto c : { Case { 60, 0.68f }, Case { 200, 1.0f }, Case { -25, 0.0f } })
    {
        SCOPED_TRACE (c.upPixels);
        OverlayWindow rig;
        rig.processor().setRouting (0, rig.cutoff, 0.2f);
        rig.processor().writeRoutingsToState (nullptr);
        const auto from = rig.body (rig.cutoffSquare);
        int clicks = 0;
        rig.panel().mainOverlay.onDepthClick = [&clicks] (int, int) { ++clicks; };

        rig.driver->drag (from, from.translated (0, -c.upPixels), 8, juce::ModifierKeys::shiftModifier);

        EXPECT_NEAR (rig.depth (rig.cutoff), c.expected, 1.0e-4f);
        EXPECT_EQ (rig.undoSteps(), 1);
        EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
        EXPECT_EQ (clicks, 0);

        // The step holds the whole gesture: the top bar's undo brings back the depth it started from.
        rig.driver->click (rig.driver->centreOf (rig.panel().undoButton));
        EXPECT_NEAR (rig.depth (rig.cutoff), 0.2f, 1.0e-5f);
        EXPECT_FALSE (rig.undo().canUndo());
    }
}

TEST (OverlayDepthGestures, APressWithoutMovementStillRecordsTheStepAndReportsTheClick)
{
    OverlayRig rig;
    rig.processor().setRouting (0, rig.dial, 0.4f);
    std::vector<std::pair<int, int>> clicks;
    rig.overlay.onDepthClick = [&clicks] (int slot, int target) { clicks.emplace_back (slot, target); };

    gesture (rig.overlay, rig.dialCentre(), {}, shiftLeft);

    EXPECT_NEAR (rig.depth (0, rig.dial), 0.4f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_EQ (clicks[0], std::make_pair (0, rig.dial));
}

TEST (OverlayDepthGestures, ADialWithoutShiftOrRoutingStartsNoGesture)
{
    OverlayRig rig;
    // Unrouted: shift finds nothing to adjust.
    gesture (rig.overlay, rig.dialCentre(), { rig.dialCentre().translated (0, -40) }, shiftLeft);
    EXPECT_EQ (rig.depth (0, rig.dial), 0.0f);
    // Routed but no shift: the press belongs to the knob, not to the overlay.
    rig.processor().setRouting (0, rig.dial, 0.3f);
    gesture (rig.overlay, rig.dialCentre(), { rig.dialCentre().translated (0, -40) }, plainLeft);
    EXPECT_NEAR (rig.depth (0, rig.dial), 0.3f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 0);
}

TEST (OverlayDepthGestures, APressOnARoutedBarJumpsToThePointer)
{
    OverlayRig rig;
    struct Case
    {
        int target;
        juce::Point<float> at;
        float expected;
    };
    const auto h = rig.hBarBounds.toFloat(), v = rig.vBarBounds.toFloat();
    for (const auto& c : { Case { rig.hBar, { h.getX() + h.getWidth() * 0.25f, h.getCentreY() }, -0.5f },
                           Case { rig.hBar, { h.getRight() - 1.0f, h.getCentreY() }, 0.95f },
                           Case { rig.vBar, { v.getCentreX(), v.getY() + v.getHeight() * 0.25f }, 0.5f } })
    {
        rig.processor().setRouting (0, c.target, 0.1f);
        rig.undo().clearUndoHistory();
        rig.overlay.mouseDown (mouseAt (rig.overlay, c.at, plainLeft));
        EXPECT_NEAR (rig.depth (0, c.target), c.expected, 1.0e-5f); // at once, before any drag
        rig.overlay.mouseUp (mouseAt (rig.overlay, c.at));
        EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
    }
}

TEST (OverlayDepthGestures, ALaneDragMovesThatSlotsDepthByTheTravelAlongTheBar)
{
    OverlayRig rig;
    rig.processor().setLfoActive (4, true, nullptr);
    rig.processor().setRouting (4, rig.hBar, 0.1f); // slot 5's lane: the only lane, 7 px above the bar
    rig.overlay.setShowAll (true);
    const float laneY = rig.hBarBounds.toFloat().getCentreY() - 7.0f;
    const juce::Point<float> from (110.0f, laneY);

    gesture (rig.overlay, from, { from.translated (5, 0), from.translated (10, 0) }, plainLeft);

    EXPECT_NEAR (rig.depth (4, rig.hBar), 0.6f, 1.0e-5f); // 10 px of a 40 px bar: +0.5
    EXPECT_EQ (rig.depth (0, rig.hBar), 0.0f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
}

TEST (OverlayDepthGestures, ADragEndingAtZeroClearsTheBypass)
{
    OverlayRig rig;
    rig.processor().setRouting (0, rig.hBar, 0.5f);
    rig.processor().setRoutingBypass (0, rig.hBar, true);
    const auto bar = rig.hBarBounds.toFloat();
    const juce::Point<float> from (bar.getX() + 30.0f, bar.getCentreY()), centre (bar.getCentreX(), bar.getCentreY());

    // On the way the routing stays bypassed; the bar's centre is exactly 0.
    rig.overlay.mouseDown (mouseAt (rig.overlay, from, plainLeft));
    EXPECT_TRUE (rig.bypassed (0, rig.hBar));
    rig.overlay.mouseDrag (mouseAt (rig.overlay, centre, plainLeft));
    rig.overlay.mouseUp (mouseAt (rig.overlay, centre));

    EXPECT_EQ (rig.depth (0, rig.hBar), 0.0f);
    EXPECT_FALSE (rig.bypassed (0, rig.hBar));
    const auto rows = rig.processor().getParameterState().state.getChildWithName ("modRoutings");
    EXPECT_EQ (rows.getNumChildren(), 0);
}
