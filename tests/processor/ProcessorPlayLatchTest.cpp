#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// MOD modulation of the PLAY settings reaches the pattern player from the next block.

using vesktest::TestHost;

namespace
{
constexpr int playMute = 499;

/** RMS of the last half second of two seconds of a held C4 with PLAY on. */
float lateLevel (const std::function<void (VeskAudioProcessor&)>& setUp)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    vesktest::setPlain (p, "play_on", 1.0f);
    vesktest::setPlain (p, "play_thru", 0.0f);
    setUp (p);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto audio = host.renderSeconds (2.0).audio;
    const int half = 24000;
    double sum = 0.0;
    for (int i = audio.getNumSamples() - half; i < audio.getNumSamples(); ++i)
        sum += (double) audio.getSample (0, i) * audio.getSample (0, i);
    return (float) std::sqrt (sum / half);
}

/** MOD 1 as a MACRO at `value`, routed to MUTE at full depth. */
std::function<void (VeskAudioProcessor&)> muteFromMacro (float value)
{
    return [value] (VeskAudioProcessor& p) {
        p.setLfoActive (0, true, nullptr);
        p.setLfoSource (0, tarvol::SourceType::macro);
        vesktest::setPlain (p, "lfo1_macro", value);
        vesktest::setPlain (p, "lfo1_depth", 1.0f);
        p.setRouting (0, playMute, 1.0f);
    };
}
} // namespace

TEST (PlayModulationLatch, MuteRoutedFromAModSlotSilencesThePlayerAndOpensAboveTheMiddle)
{
    const float free = lateLevel ([] (VeskAudioProcessor&) {});
    const float closed = lateLevel (muteFromMacro (0.0f));
    const float open = lateLevel (muteFromMacro (1.0f));
    ASSERT_GT (free, 1.0e-3f) << "the player sounds with nothing routed";
    EXPECT_LT (closed, free * 0.01f) << "MUTE low: the player stops";
    EXPECT_GT (open, free * 0.5f) << "MUTE high: the player plays";
}
