// The live values the overlay reads back from the audio thread: how far the
// modulation of the last block moved a target, which the live dot and the
// animation of moving targets follow.
#include "support/ProcessorDrive.h"
#include "support/ui/OverlayRig.h"

#include <gtest/gtest.h>

TEST (OverlayLiveValues, ARoutedLfoMovesTheTargetBlockByBlockAndABypassStopsIt)
{
    vesktest::ui::OverlayRig rig;
    vesktest::setPlain (rig.processor(), "cutoff", 0.5f);
    vesktest::setPlain (rig.processor(), "lfo1_depth", 1.0f);
    vesktest::setPlain (rig.processor(), "lfo1_rate", 0.45f); // about 2 Hz
    rig.host.render (4);
    EXPECT_EQ (rig.overlay.modDeltaNorm (rig.dial), 0.0f);
    EXPECT_NEAR (rig.overlay.effNorm (rig.dial), 0.5f, 1.0e-6f);

    rig.processor().setRouting (0, rig.dial, 0.5f);
    float lowest = 1.0f, highest = 0.0f, largestDelta = 0.0f;
    for (int block = 0; block < 200; ++block) // about a second
    {
        rig.host.render (1);
        const float e = rig.overlay.effNorm (rig.dial);
        ASSERT_GE (e, 0.0f);
        ASSERT_LE (e, 1.0f);
        lowest = juce::jmin (lowest, e);
        highest = juce::jmax (highest, e);
        largestDelta = juce::jmax (largestDelta, rig.overlay.modDeltaNorm (rig.dial));
        EXPECT_NEAR (rig.overlay.modDeltaNorm (rig.dial), std::abs (e - 0.5f), 1.0e-5f);
    }
    EXPECT_GT (highest - lowest, 0.2f);
    EXPECT_GT (largestDelta, 0.1f);
    EXPECT_EQ (rig.overlay.modDeltaNorm (rig.hBar), 0.0f); // an unrouted target stays put

    rig.processor().setRoutingBypass (0, rig.dial, true);
    rig.host.render (2);
    EXPECT_LT (rig.overlay.modDeltaNorm (rig.dial), 0.003f);
}
