/*
 * Covers the morph positions offered to the display, first as plain data and then through a
 * running processor. collectDistinct gathers values that differ enough, publish stores them,
 * thinned to sixteen if there are more, and read copies them out and returns how many there are.
 * The host tests play notes and check that voices at the same position collapse into one entry.
 */
#include "engine/voice/DisplayPositions.h"
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <vector>

using veskvoice::DisplayPositions;

TEST (DisplayPositions, CollectsDistinctValuesAndThinsMoreThanSixteen)
{
    float collected[40] {};
    int n = 0;
    // The second value is half a step from 0.1 and is skipped. The fourth lies right at the limit
    // and is skipped too, while the last is 1.5 steps away and is kept.
    for (const float p : { 0.1f, 0.1f + 0.5f / 256.0f, 0.2f, 0.1f - 1.0f / 256.0f, 0.1f - 1.5f / 256.0f })
        veskvoice::collectDistinct (collected, n, 40, p);
    ASSERT_EQ (n, 3) << "values within 1/256 of a collected one are skipped";
    EXPECT_FLOAT_EQ (collected[2], 0.1f - 1.5f / 256.0f);

    DisplayPositions shown;
    float out[DisplayPositions::maxShown] {};
    shown.publish (collected, n);
    ASSERT_EQ (shown.read (out), 3);
    // Values keep the order in which they were collected; they are not sorted.
    EXPECT_FLOAT_EQ (out[1], 0.2f);

    // 29 values (last index 28): indices 0, 1, then min(28, floor(k * 28 / 14) + 1) for k = 1..13, then 28.
    for (int i = 0; i < 29; ++i)
        collected[i] = (float) i;
    // For k = 1 the formula gives floor(2) + 1 = 3, and for k = 13 it gives 27, so both the first
    // and the last value survive the thinning.
    shown.publish (collected, 29);
    ASSERT_EQ (shown.read (out), 16);
    const std::vector<float> expected { 0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 28 };
    EXPECT_EQ (std::vector<float> (out, out + 16), expected);
}

TEST (DisplayPositions, WithoutPerVoicePositionsTheSharedOneIsShown)
{
    vesktest::TestHost host;
    host.processor().setNonRealtime (true);
    vesktest::setPlain (host.vesk(), "position", 0.3f);
    host.prepare (48000.0, 256);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    host.render (4);
    float out[DisplayPositions::maxShown] {};
    ASSERT_EQ (host.vesk().getDisplayPositions().read (out), 1);
    EXPECT_NEAR (out[0], 0.3f, 1.0e-3f);
}

TEST (DisplayPositions, PerVoicePositionsShowEverySoundingVoice)
{
    // VELOCITY per voice moves each voice's morph position by up to 0.5.
    vesktest::TestHost host;
    auto& p = host.vesk();
    host.processor().setNonRealtime (true);
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    vesktest::setPlain (p, "position", 0.2f);
    host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 0 }, { "lfo1Polarity", 0 } });
    p.setRouting (0, 0, 0.5f);
    host.prepare (48000.0, 256);
    // The last two notes share a velocity and so share a position, which leaves two entries for
    // three voices. If velocity scaled the 0.5 linearly, they would stand at 0.3 and 0.7, well
    // over the 0.2 gap required below.
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.2f), 10);
    host.addMidi (juce::MidiMessage::noteOn (1, 64, 1.0f), 20);
    host.addMidi (juce::MidiMessage::noteOn (1, 67, 1.0f), 30);
    host.render (8);
    float out[DisplayPositions::maxShown] {};
    ASSERT_EQ (p.getDisplayPositions().read (out), 2) << "two distinct positions among three voices";
    EXPECT_GT (out[1] - out[0], 0.2f);
}
