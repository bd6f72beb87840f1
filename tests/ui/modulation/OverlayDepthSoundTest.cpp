// A depth gesture on the overlay is heard: an LFO slot routed to CUTOFF by a
// shift-drag makes the brightness of a held note move, and a bypass from the
// remap menu stops it again.
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::mouseAt;

namespace
{
/** How far the spectral centroid of the held note moves over two seconds. */
double centroidSwing (vesktest::ui::OverlayRig& rig)
{
    const auto render = rig.host.renderSeconds (2.0);
    const auto track = vesktest::measure::centroidTrack (render.audio, 0, rig.host.sampleRate(), 0, 2048, 1024);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (render.audio), 0);
    EXPECT_GT (vesktest::measure::rms (render.audio, 0), 1.0e-3f);
    return vesktest::measure::spread (track);
}
} // namespace

TEST (OverlayDepthSound, TheCentroidMovesOnlyAfterTheGestureAndNotWhileBypassed)
{
    vesktest::ui::OverlayRig rig;
    // CUTOFF half open (632 Hz) and a 2 Hz LFO at full strength in slot 1.
    vesktest::setPlain (rig.processor(), "cutoff", 0.5f);
    vesktest::setPlain (rig.processor(), "lfo1_depth", 1.0f);
    vesktest::setPlain (rig.processor(), "lfo1_rate", 0.45f);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.8f), rig.host.samplesRendered());
    rig.host.renderSeconds (0.5); // past the attack

    const double still = centroidSwing (rig);

    // Shift-drag on the CUTOFF dial: 100 px up give slot 1 a depth of 0.8.
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    rig.processor().setRouting (0, rig.dial, 0.002f); // routed, far too little to hear
    const auto from = rig.dialCentre();
    rig.overlay.mouseDown (mouseAt (rig.overlay, from, shift));
    rig.overlay.mouseDrag (mouseAt (rig.overlay, from.translated (0, -100), shift));
    rig.overlay.mouseUp (mouseAt (rig.overlay, from.translated (0, -100)));
    ASSERT_NEAR (rig.depth (0, rig.dial), 0.802f, 1.0e-4f);

    const double moving = centroidSwing (rig);

    vesktest::ui::DialogScript script;
    rig.overlay.mouseDown (mouseAt (rig.overlay, from,
                                    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier)));
    ASSERT_TRUE (script.choosePath ("BYPASS"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_TRUE (rig.bypassed (0, rig.dial));
    const double bypassed = centroidSwing (rig);

    // Held still, the note's brightness does not move; routed, it swings
    // with the LFO by tens of hertz; bypassed, it is still again.
    EXPECT_LT (still, 1.0) << still;
    EXPECT_GT (moving, 20.0) << moving;
    EXPECT_LT (bypassed, 1.0) << bypassed;
}
