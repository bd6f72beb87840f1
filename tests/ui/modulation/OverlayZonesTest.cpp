// Which points the overlay takes from the controls below it: the reach of a
// dial's lane rings with SHOW ALL, value labels, and a slot's own depth knob.
#include "support/ui/OverlayRig.h"

#include <gtest/gtest.h>

namespace
{
/** Sets the modifiers the overlay's hit test reads, for the scope's life. */
struct HeldKeys
{
    explicit HeldKeys (juce::ModifierKeys mods) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = mods;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

bool takes (VeskModOverlay& overlay, juce::Point<float> p)
{
    return overlay.hitTest (juce::roundToInt (p.x), juce::roundToInt (p.y));
}
} // namespace

TEST (OverlayZones, WithShowAllAShiftGestureReachesADialsOutermostLaneRing)
{
    vesktest::ui::OverlayRig rig;
    auto& p = rig.processor();
    for (int s : { 1, 2, 3 })
    {
        p.setLfoActive (s, true, nullptr);
        p.setRouting (s, rig.dial, 0.4f);
    }
    const HeldKeys shift (juce::ModifierKeys::shiftModifier);
    const float R = 0.42f * (float) rig.dialBounds.getWidth(); // 16.8 px
    const auto right = [&] (float d) { return rig.dialCentre().translated (d, 0.0f); };

    struct Case
    {
        bool showAll;
        float distance; // whole pixels right of the centre
        bool taken;
    };
    // Three lanes reach R + 6 + 5 x 2 + 2.2 = 35 px; without SHOW ALL only the knob disc, R + 4 = 20.8 px.
    for (const auto& c : { Case { true, 34.0f, true }, Case { true, 36.0f, false }, Case { false, 20.0f, true },
                           Case { false, 22.0f, false } })
    {
        SCOPED_TRACE (c.distance);
        rig.overlay.setShowAll (c.showAll);
        EXPECT_EQ (takes (rig.overlay, right (c.distance)), c.taken);
    }

    // Without shift the ring of a dial the focused slot routes belongs to the knob.
    const HeldKeys none ({});
    rig.overlay.setShowAll (false);
    p.setRouting (0, rig.dial, 0.4f);
    EXPECT_FALSE (takes (rig.overlay, right (std::round (R + 1.0f))));
}

TEST (OverlayZones, ALabelHidesTheLanesThatPassThroughIt)
{
    vesktest::ui::OverlayRig rig;
    auto& p = rig.processor();
    p.setLfoActive (1, true, nullptr);
    p.setRouting (1, rig.dial, 0.4f);
    rig.overlay.setShowAll (true);
    const float R = 0.42f * (float) rig.dialBounds.getWidth();
    const auto onLane = rig.dialCentre().translated (0.0f, R + 6.0f); // slot 2's lane, below the knob
    EXPECT_EQ (rig.overlay.laneAt (onLane, true, true).slot, 1);

    rig.overlay.clearTargets();
    const juce::Rectangle<int> label (30, juce::roundToInt (onLane.y) - 2, 20, 6);
    rig.overlay.addTarget (rig.dial, rig.dialBounds, false, false, {}, label);
    EXPECT_EQ (rig.overlay.laneAt (onLane, true, true).target, -1);
}

TEST (OverlayZones, ASlotsOwnDepthKnobIsNeverOfferedToThatSlot)
{
    vesktest::ui::OverlayRig rig;
    const int ownDepth = vesktargets::modTargetIndex ("lfo4_depth");
    ASSERT_EQ (ownDepth, VeskModOverlay::ownDepthTarget (3));
    rig.processor().setLfoActive (3, true, nullptr);
    rig.overlay.clearTargets();
    rig.overlay.addTarget (ownDepth, rig.dialBounds, false, false, {}, {});
    rig.overlay.setAssignMode (true);
    const auto centre = rig.dialCentre();

    rig.overlay.setAssignSlot (3);
    EXPECT_EQ (rig.overlay.targetAt (centre), -1);
    rig.overlay.setAssignSlot (0);
    EXPECT_EQ (rig.overlay.targetAt (centre), ownDepth);
}
