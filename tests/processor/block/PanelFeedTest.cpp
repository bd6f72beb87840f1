// What the audio block publishes for the main panel: the morph position and
// the sounding voices with their positions, and the PLAY status.
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using namespace vesktest;

TEST (PanelFeed, VoicesAndMorphPositionFollowThePlayedNotes)
{
    ScopedTempHome home;
    TestHost host;
    host.prepare (48000.0, 256);
    auto* position = host.vesk().getParameterState().getParameter ("position");
    position->setValueNotifyingHost (position->convertTo0to1 (0.25f));
    host.render (8);
    const auto& feed = host.vesk().panelFeed;
    EXPECT_EQ (feed.voiceCount.get(), 0);

    const juce::int64 now = 8 * 256; // positions count from the start of rendering
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), now);
    host.addMidi (juce::MidiMessage::noteOn (1, 67, 0.8f), now);
    host.render (8);
    EXPECT_EQ (feed.voiceCount.get(), 2);
    EXPECT_NEAR (feed.morphPosition.get(), 0.25f, 0.01f);
    float shown[16];
    ASSERT_EQ (host.vesk().getDisplayPositions().read (shown), 1) << "both voices share the morph position";
    EXPECT_NEAR (shown[0], 0.25f, 0.01f);
    EXPECT_EQ (feed.playStep.get(), -1); // the pattern player is off
}
