#include "analysis/sample/SampleFiles.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

// The load gate: the message thread's short wait and the audio side's fade
// out, hold and fade in around a whole-state load.

using vesktest::TestHost;

namespace
{
/** A clock for the gate wait that starts `sinceLastBlock` ms after the last
    block and moves 1 ms per sleep; each sleep may run the audio side. */
struct SteppedClock
{
    juce::uint64 now = 0;
    int sleeps = 0;
    std::function<void()> duringSleep;

    veskblock::GateClock clock()
    {
        return { [this] { return now; }, [this] {
                    ++sleeps;
                    ++now;
                    if (duringSleep)
                        duringSleep();
                } };
    }
};

int sleepsOfOneGate (VeskAudioProcessor& p, SteppedClock& stepped, juce::uint64 sinceLastBlock)
{
    stepped.now = p.getLoadFade().lastBlockMs.load() + sinceLastBlock;
    stepped.sleeps = 0;
    p.loadGateClock = stepped.clock();
    p.beginLoadGate();
    p.releaseLoadGate();
    return stepped.sleeps;
}
} // namespace

TEST (LoadGate, WaitsOnlyWhileAudioRanRecentlyAndAtMostTwentyMilliseconds)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    SteppedClock stepped;

    stepped.now = 5000;
    p.loadGateClock = stepped.clock();
    p.beginLoadGate();
    EXPECT_EQ (stepped.sleeps, 0) << "no block yet";
    p.releaseLoadGate();

    host.render (1);
    ASSERT_GT (p.getLoadFade().lastBlockMs.load(), 0u);
    EXPECT_EQ (sleepsOfOneGate (p, stepped, 250), 0);
    EXPECT_EQ (sleepsOfOneGate (p, stepped, 249), 20) << "a silent audio side ends the wait at 20 ms";

    // An audio side that runs answers as soon as it has faded out (5 ms < one block).
    stepped.duringSleep = [&host] { host.render (1); };
    EXPECT_EQ (sleepsOfOneGate (p, stepped, 0), 1);
    EXPECT_EQ (p.getLoadFade().gateAck.load(), p.getLoadFade().gateSerial.load());
}

TEST (LoadGate, ARenderedSwapFadesOutHoldsAndFadesBackInWithoutSteps)
{
    TestHost host;
    const double rate = 48000.0;
    host.processor().setNonRealtime (true); // the block waits for asked-for tables, so the hold is exact
    host.prepare (rate, 64);
    auto& p = host.vesk();
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    host.render (600); // past the attack: a steady tone

    // Each gate sleep renders a block, as a running host would.
    juce::AudioBuffer<float> out (1, 48000);
    int written = 0;
    const auto append = [&] (int blocks) {
        const auto r = host.render (blocks);
        for (int i = 0; i < r.audio.getNumSamples() && written < out.getNumSamples(); ++i)
            out.setSample (0, written++, r.audio.getSample (0, i));
    };
    append (40);
    const int swapAt = written;
    SteppedClock stepped;
    stepped.now = veskblock::monotonicMs();
    stepped.duringSleep = [&] { append (1); };
    p.loadGateClock = stepped.clock();
    ASSERT_TRUE (vesktest::loadPreset (p, p.captureFullState()).loaded);
    append (400);

    // Level per millisecond (48 samples) around the swap.
    const auto levelAt = [&] (int ms) {
        float peak = 0.0f;
        for (int i = 0; i < 48; ++i)
            peak = std::max (peak, std::abs (out.getSample (0, swapAt + ms * 48 + i)));
        return peak;
    };
    float steady = 0.0f, steadyStep = 0.0f;
    for (int i = 1; i < swapAt; ++i)
    {
        steady = std::max (steady, std::abs (out.getSample (0, i)));
        steadyStep = std::max (steadyStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
    }
    ASSERT_GT (steady, 0.01f);

    int firstSilent = -1, lastSilent = -1, backAt = -1;
    for (int ms = 0; ms < (written - swapAt) / 48 - 1; ++ms)
    {
        const float level = levelAt (ms);
        if (level == 0.0f && firstSilent < 0)
            firstSilent = ms;
        if (level == 0.0f)
            lastSilent = ms;
        if (firstSilent >= 0 && level > 0.9f * steady && backAt < 0)
            backAt = ms;
    }
    ASSERT_GE (firstSilent, 0) << "the swap is heard in silence";
    EXPECT_GE (firstSilent, 4) << "fades out over 5 ms";
    EXPECT_LE (firstSilent, 7);
    EXPECT_LE (lastSilent - firstSilent, 20) << "the hold ends once released with the tables in";
    ASSERT_GT (backAt, lastSilent);
    EXPECT_GE (backAt - lastSilent, 8) << "fades in over 10 ms";
    EXPECT_LE (backAt - lastSilent, 13);

    float biggestStep = 0.0f;
    for (int i = swapAt + 1; i < written; ++i)
        biggestStep = std::max (biggestStep, std::abs (out.getSample (0, i) - out.getSample (0, i - 1)));
    EXPECT_LE (biggestStep, steadyStep * 1.5f + 1.0e-3f);
}

TEST (LoadGate, ALoadWhileNoAudioRanIsFadedOutAndInByTheBlocksAfterIt)
{
    // No block answers the gate, so the load goes ahead at once and the first
    // blocks afterwards run the whole fade: a note played straight after the
    // load is heard under the fade-out's tail, then not until the tables are
    // in, then rising over the fade-in; once back it plays the loaded patch.
    const double rate = 48000.0;
    vesktest::TempFolder folder;
    const auto file = folder.file ("tone.wav");
    {
        std::vector<float> x ((size_t) (1.2 * rate), 0.0f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (0.3 * std::min (1.0, (double) i / (0.005 * rate)) * std::sin (6.283185307179586 * 196.0 * (double) i / rate));
        ASSERT_TRUE (vesktest::samples::writeAudio (file, { x }, rate, 32));
    }
    const auto load = [&file] (TestHost& host, bool import) {
        auto& p = host.vesk();
        if (import)
            ASSERT_TRUE (p.importSample (file, true, nullptr, nullptr));
        else
            ASSERT_TRUE (vesktest::loadPreset (p, vesktest::presetWith (p, "gain", 0.35f)).loaded);
    };

    struct Case
    {
        bool import;
        int block, noteAfterBlocks, key;
    };
    for (const auto c : { Case { false, 64, 0, 57 }, Case { false, 512, 1, 45 }, Case { true, 64, 1, 55 },
                          Case { true, 256, 0, 67 }, Case { true, 512, 0, 43 } })
    {
        SCOPED_TRACE (juce::String (c.import ? "import" : "preset") + " block " + juce::String (c.block) + " note after "
                      + juce::String (c.noteAfterBlocks) + " key " + juce::String (c.key));
        const auto play = [&] (bool settled) {
            TestHost host;
            host.processor().setNonRealtime (true);
            host.prepare (rate, c.block);
            load (host, c.import);
            if (settled)
                vesktest::settleAfterLoad (host);
            host.render (c.noteAfterBlocks);
            host.vesk().setVoiceRandomSeed (5);
            host.addMidi (juce::MidiMessage::noteOn (1, c.key, 0.8f), host.samplesRendered());
            return host.renderSeconds (0.4).audio;
        };
        const auto played = play (false), reference = play (true);
        ASSERT_EQ (vesktest::measure::nonFiniteCount (played), 0);
        const float top = 1.25f * vesktest::measure::peak (reference) + 1.0e-6f;
        ASSERT_GT (top, 0.01f);

        // The blocks since the load fade out over 5 ms from full gain.
        const int fadeOut = (int) (rate * 0.005), fadeIn = (int) (rate * 0.01);
        const int start = c.noteAfterBlocks * c.block;
        for (int i = 0; i < fadeOut - start; ++i)
            ASSERT_LE (std::abs (played.getSample (0, i)), (1.0f - (float) (start + i) / (float) fadeOut) * top) << i;
        int backAt = juce::jmax (0, fadeOut - start);
        while (backAt < played.getNumSamples() && played.getSample (0, backAt) == 0.0f)
            ++backAt;
        EXPECT_GE (backAt + start, fadeOut + c.block) << "at least one silent block";
        ASSERT_LE (backAt + start, (int) (rate * 0.2) + fadeOut + 2 * c.block);
        for (int k = 0; k < fadeIn; ++k)
            ASSERT_LE (std::abs (played.getSample (0, backAt + k)), (float) (k + 1) / (float) fadeIn * top) << k;

        const int late = (int) (rate * 0.3);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (vesktest::measure::rms (played, 0, late, 4800)),
                     juce::Decibels::gainToDecibels (vesktest::measure::rms (reference, 0, late, 4800)), 1.0);
    }
}

TEST (LoadGate, HoldsSilenceUntilReleasedOrTwoHundredMilliseconds)
{
    TestHost host;
    host.processor().setNonRealtime (true);
    host.prepare (48000.0, 480);
    auto& p = host.vesk();
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    host.render (100);

    SteppedClock stepped;
    stepped.duringSleep = [&host] { host.render (1); };
    for (const bool release : { true, false })
    {
        SCOPED_TRACE (release);
        stepped.now = p.getLoadFade().lastBlockMs.load();
        p.loadGateClock = stepped.clock();
        p.beginLoadGate();
        EXPECT_EQ (vesktest::measure::peak (host.render (15).audio), 0.0f) << "150 ms unreleased: silent";
        if (release)
            p.releaseLoadGate();
        host.render (6);
        EXPECT_GT (vesktest::measure::peak (host.render (2).audio), 0.01f) << "back after the release or the 200 ms";
        p.releaseLoadGate();
        host.render (5);
    }
}

TEST (LoadGate, TheWaitHoldsAfterFiftyDaysOfUptime)
{
    // Past 2^32 ms a 32-bit counter wraps; the gate compares 64-bit stamps.
    veskblock::LoadFade fade;
    const juce::uint64 fiftyDays = 50ull * 24 * 3600 * 1000;
    fade.lastBlockMs.store (fiftyDays);
    SteppedClock stepped;
    for (const auto [since, sleeps] : { std::pair<juce::uint64, int> { 249, 20 }, { 250, 0 }, { 0, 20 } })
    {
        stepped.now = fiftyDays + since;
        stepped.sleeps = 0;
        veskblock::raiseLoadGate (fade, stepped.clock());
        EXPECT_EQ (stepped.sleeps, sleeps) << since;
    }
}
