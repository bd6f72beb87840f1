/*
 * Sends a synthetic sine into the side chain and checks the voice that LISTEN plays from its
 * pitch. The first test exercises ListenVoiceState alone with made-up readings; the fixture tests
 * run the whole processor. In those, the segments of the sine are set first, then the host is
 * prepared and tracking switched on, and rendering moves the input along its timeline. Time runs
 * on across the render calls of a test, so each expectation belongs to a point on that timeline.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/block/ListenVoiceState.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

double semitonesAbove440 (double s) { return 440.0 * std::pow (2.0, s / 12.0); }

/** A side-chain sine whose frequency (0: silence) changes at given samples, phase-continuous. */
struct SideChainSine
{
    // Must be sorted by start sample, as the loop stops at the first segment that begins after t.
    // With no segments the input is silent.
    std::vector<std::pair<juce::int64, double>> segments; // start sample, Hz

    float operator() (int, juce::int64 t) const
    {
        // Counts cycles from sample 0 on each call, so nothing is stored between calls. Finished
        // segments add their whole length: 330 Hz for 0.5 s gives 165 cycles, and the next
        // frequency carries on from there without a jump.
        double phase = 0.0, hz = 0.0;
        for (size_t i = 0; i < segments.size() && segments[i].first <= t; ++i)
        {
            const auto end = i + 1 < segments.size() ? std::min (segments[i + 1].first, t) : t;
            hz = segments[i].second;
            phase += hz * (double) (end - segments[i].first) / rate;
        }
        // A silent segment adds no cycles, so a tone after a gap resumes at the phase where it
        // stopped.
        return hz > 0.0 ? 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * phase) : 0.0f;
    }
};

struct ListenVoiceTest : ::testing::Test
{
    vesktest::TestHost host;
    // Bound to host when the fixture is built, so host has to stay declared above it.
    VeskAudioProcessor& p = host.vesk();
    SideChainSine sine;

    void start (bool quantize)
    {
        host.prepare (rate, blockSize, true);
        p.listenSettings.listenOn = true;
        p.listenSettings.trackPitch = true;
        p.listenSettings.pitchQuantize = quantize;
        // No smoothing, so the expected frequencies are not blurred by a glide time.
        p.listenSettings.pitchSmoothSec = 0.0f;
        host.setSideChain ([this] (int c, juce::int64 t) { return sine (c, t); });
    }

    juce::int64 seconds (double s) const { return (juce::int64) (s * rate); }

    // Looks at the voices themselves, apart from the note that listenVoiceNote() reports, so a
    // test can notice a voice that sounds on after its note is gone.
    int liveListenVoices()
    {
        int n = 0;
        for (int i = 0; i < p.numConstructedVoices(); ++i)
            n += p.voiceAt (i).listenVoice && p.voiceAt (i).isLive() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (ListenVoiceState, MedianOfThreeHopsRejectsASingleOutlierAndSnapsWithHysteresis)
{
    veskblock::ListenVoiceState s;
    // Fills the history with 8, so one reading of 9 leaves the median at 8 and a second one moves
    // it to 9.
    s.restart (8.0);
    s.addReading (9.0, 384, 48000.0); // one 8 ms hop of an outlier
    EXPECT_DOUBLE_EQ (s.smooth (384, 48000.0, 0.0f), 8.0);
    s.addReading (9.0, 384, 48000.0);
    EXPECT_DOUBLE_EQ (s.smooth (384, 48000.0, 0.0f), 9.0) << "two of three hops move the median";

    veskblock::ListenVoiceState t;
    t.restart (8.0);
    EXPECT_DOUBLE_EQ (t.smooth (480, 48000.0, 0.1f), 8.0) << "the first value is taken as it is";
    t.addReading (9.0, 480, 48000.0);
    t.addReading (9.0, 480, 48000.0);
    // 480 samples are 10 ms, a tenth of the 0.1 s smoothing time. One step covers 1 - exp(-0.1),
    // about 0.095 of the way from 8 to 9.
    EXPECT_NEAR (t.smooth (480, 48000.0, 0.1f), 8.0 + (1.0 - std::exp (-0.1)), 1.0e-8);

    // The first call takes the offered note. After that the pitch has to be more than 0.6 semitone
    // away from the held note: 0.55 and exactly -0.6 keep 69, and 0.61 moves to 70.
    EXPECT_EQ (t.holdNote (0.0, 69), 69);
    EXPECT_EQ (t.holdNote (0.55, 70), 69);
    EXPECT_EQ (t.holdNote (-0.6, 68), 69);
    EXPECT_EQ (t.holdNote (0.61, 70), 70);
}

TEST_F (ListenVoiceTest, FollowsASideChainSineSnappedWithHysteresis)
{
    sine.segments = { { 0, semitonesAbove440 (0.3) }, { seconds (0.6), semitonesAbove440 (0.5) },
                      { seconds (1.2), semitonesAbove440 (0.85) } };
    start (true);

    auto first = host.renderSeconds (0.6).audio;
    EXPECT_EQ (p.listenVoiceNote(), 69);
    EXPECT_FLOAT_EQ (p.listenVoiceHz(), 440.0f) << "0.3 semitone sharp snaps to A";
    // Measures the last 9600 samples (0.2 s), well after the tracker has found the pitch and the
    // voice has started.
    EXPECT_NEAR (measure::fundamentalHz (first, 0, rate, first.getNumSamples() - 9600, 9600), 440.0, 2.0);
    EXPECT_GE (liveListenVoices(), 1);

    host.renderSeconds (0.6);
    EXPECT_FLOAT_EQ (p.listenVoiceHz(), 440.0f) << "0.5 semitone stays inside the 0.6 hysteresis";

    auto moved = host.renderSeconds (0.6).audio;
    EXPECT_NEAR (p.listenVoiceHz(), semitonesAbove440 (1.0), 0.01) << "0.85 semitone moves on to A#";
    EXPECT_NEAR (measure::fundamentalHz (moved, 0, rate, moved.getNumSamples() - 9600, 9600), semitonesAbove440 (1.0), 2.0);
    EXPECT_EQ (p.listenVoiceNote(), 69) << "the voice glides; it is not restarted";
    EXPECT_EQ (measure::nonFiniteCount (moved), 0);
}

TEST_F (ListenVoiceTest, FreePitchFollowsTheHeardFrequency)
{
    sine.segments = { { 0, semitonesAbove440 (0.3) } };
    start (false);
    host.renderSeconds (0.6);
    // 0.3 % is about 5 cents, while snapping to A would be 30 cents off, so a quantized voice
    // fails here.
    EXPECT_NEAR (p.listenVoiceHz(), semitonesAbove440 (0.3), semitonesAbove440 (0.3) * 0.003);
}

TEST_F (ListenVoiceTest, PitchSettingsComeBackWithTheHostState)
{
    vesktest::TestHost saver;
    saver.vesk().listenSettings.trackPitch = true;
    saver.vesk().listenSettings.pitchQuantize = true;
    saver.vesk().listenSettings.pitchSmoothSec = 0.05f;
    const auto saved = saver.saveState();

    // start() is not used here, since it would write the very settings that have to come from the
    // restored state.
    sine.segments = { { 0, semitonesAbove440 (0.3) } };
    host.prepare (rate, blockSize, true);
    host.setSideChain ([this] (int c, juce::int64 t) { return sine (c, t); });
    host.restoreState (saved);
    EXPECT_FLOAT_EQ (p.listenSettings.pitchSmoothSec.load(), 0.05f);
    ASSERT_FALSE (p.listenSettings.on()) << "a restore leaves LISTEN off";
    host.renderSeconds (0.2);
    EXPECT_EQ (p.listenVoiceNote(), -1);

    p.listenSettings.listenOn = true;
    host.renderSeconds (0.6);
    EXPECT_EQ (p.listenVoiceNote(), 69) << "pitch tracking came back on";
    EXPECT_FLOAT_EQ (p.listenVoiceHz(), 440.0f) << "and snapping with it";
}

TEST_F (ListenVoiceTest, ShortGapKeepsTheVoiceAndLongSilenceReleasesIt)
{
    // 330 Hz is closest to E4, note 64. The tone breaks off from 0.5 to 0.55 s and ends at 1.0 s.
    sine.segments = { { 0, 330.0 }, { seconds (0.5), 0.0 }, { seconds (0.55), 330.0 }, { seconds (1.0), 0.0 } };
    start (true);
    host.renderSeconds (0.5);
    ASSERT_EQ (p.listenVoiceNote(), 64);
    host.renderSeconds (0.2); // through a 50 ms gap in the input
    EXPECT_EQ (p.listenVoiceNote(), 64);
    EXPECT_GE (liveListenVoices(), 1);

    // The input falls silent for good: once the tracker's estimates turn
    // unvoiced, the voice holds 100 ms and is then released.
    host.renderSeconds (0.3);
    // Waits for two unvoiced blocks in a row, since a single one could be a passing dropout. The
    // limit of 100 blocks, about 0.53 s, ends the loop if that never happens, and the assertion
    // below then fails.
    int unvoicedBlocks = 0;
    for (int b = 0; b < 100 && unvoicedBlocks < 2; ++b)
    {
        host.render (1);
        unvoicedBlocks = p.sideChain.sidechainPitchValid ? 0 : unvoicedBlocks + 1;
    }
    ASSERT_EQ (unvoicedBlocks, 2);
    // Two blocks of 5.3 ms and these 40 ms make about 51 ms without a pitch, inside the 100 ms
    // hold. The 60 ms after that bring it to about 111 ms and past it.
    host.renderSeconds (0.04);
    EXPECT_EQ (p.listenVoiceNote(), 64) << "50 ms without a pitch keeps the voice";
    host.renderSeconds (0.06);
    EXPECT_EQ (p.listenVoiceNote(), -1);
    EXPECT_EQ (p.listenVoiceHz(), 0.0f);
    EXPECT_EQ (liveListenVoices(), 0);
}

TEST_F (ListenVoiceTest, APlayedKeyReleasesTheListenVoiceUntilItIsLetGo)
{
    sine.segments = { { 0, 330.0 } };
    start (true);
    host.renderSeconds (0.4);
    ASSERT_EQ (p.listenVoiceNote(), 64);

    host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.9f), host.samplesRendered() + 10);
    host.render (1);
    EXPECT_EQ (p.listenVoiceNote(), -1) << "the note-on releases it at once";
    host.renderSeconds (0.3);
    EXPECT_EQ (p.listenVoiceNote(), -1) << "no new one while the key is held";
    EXPECT_EQ (liveListenVoices(), 0);

    // The sine has sounded throughout, so letting go of the key is enough for the voice to come
    // back.
    host.addMidi (juce::MidiMessage::noteOff (1, 48), host.samplesRendered() + 10);
    host.renderSeconds (0.2);
    EXPECT_EQ (p.listenVoiceNote(), 64);

    // Switching tracking off releases it too.
    p.listenSettings.trackPitch = false;
    host.render (1);
    EXPECT_EQ (p.listenVoiceNote(), -1);
    EXPECT_EQ (liveListenVoices(), 0);
}
