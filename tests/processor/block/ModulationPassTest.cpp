/*
 * Runs the processor block by block and inspects the modulation engine's per-slot state, rather
 * than the sound. Settings go in as plain parameter values and as restored state properties, then
 * the host is prepared and rendered, since the state checked here is computed during a block. The
 * tests cover clocks and random seeds, followers, saved configuration, parameter curves,
 * allocation while rendering and the choice of the cheaper eco rates. Small blocks with round
 * lengths make the expected phases easy to work out by hand.
 */
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;
using vesktest::setPlain;

namespace
{
void restoreWith (TestHost& host, const juce::NamedValueSet& properties) { host.restoreWith (properties); }

// Counts from 0, so index 0 is the slot whose properties begin with lfo1.
const tarvol::SlotRun& slot (TestHost& host, int k) { return host.vesk().getModEngine().state[(size_t) k]; }
} // namespace

TEST (ModulationPass, FixedSeedsRepeatAfterPreparesAtDifferentRates)
{
    TestHost host;
    host.prepare (44100.0, 256);
    // Read before the 20 blocks below, which could move the random state on. The second reading
    // also comes straight after a prepare, so the two can be compared.
    const auto first = host.vesk().getModRunState();
    host.render (20);
    host.prepare (96000.0, 64);
    const auto second = host.vesk().getModRunState();

    for (size_t k = 0; k < 12; ++k)
    {
        // Working copies, because advancing changes the state it is given. Both are moved on in
        // step, and a difference in seed would show in one of the 32 draws.
        auto a = first[k];
        auto b = second[k];
        for (int i = 0; i < 32; ++i)
        {
            tarvol::advanceRandomOnWrap (a, tarvol::lfoshape::curvy);
            tarvol::advanceRandomOnWrap (b, tarvol::lfoshape::curvy);
            ASSERT_EQ (a.randomNext, b.randomNext) << "slot " << k << " draw " << i;
        }
    }
}

TEST (ModulationPass, SyncedLfoLocksToTheSongPosition)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_syncon", 1.0f);
    setPlain (p, "lfo1_syncnum", 1.0f);
    setPlain (p, "lfo1_syncden", 2.0f);
    host.setTransport (120.0, 5.5, true);
    host.prepare (48000.0, 480);
    host.render (1);

    // Half a bar at 120 BPM is 1 Hz; 5.5 quarter notes into 2-quarter cycles is phase 0.75.
    EXPECT_NEAR (slot (host, 0).clock.increment * 48000.0, 1.0, 1e-5);
    EXPECT_NEAR (slot (host, 0).blockValue, -1.0f, 1e-4f) << "sine at phase 0.75";
    // The block value belongs to the phase at the start of the block. The 480 samples then add
    // 0.01 of a cycle at 1 Hz, which moves the phase from 0.75 to 0.76.
    EXPECT_NEAR (slot (host, 0).clock.phase, 0.76, 1e-6) << "then runs on for the block";

    // Stopped, it runs freely at the synced rate.
    host.setTransport (120.0, 0.0, false);
    // Ten blocks add 0.1 of a cycle. The song position of 0 given above must not pull the phase
    // back while the transport is stopped.
    host.render (10);
    EXPECT_NEAR (slot (host, 0).clock.phase, 0.76 + 0.1, 1e-6);
}

TEST (ModulationPass, FreeRateAndOutputPolarity)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_rate", 1.0f);
    setPlain (p, "lfo1_shape", 2.0f); // SAW
    restoreWith (host, { { "lfo1Polarity", 0 }, { "lfo1Flip", true } });
    host.prepare (48000.0, 120);
    host.render (1);
    // The knob's full value of 1 stands for 200 Hz, so a block of 120 samples covers exactly half
    // a cycle.
    EXPECT_NEAR (slot (host, 0).clock.increment * 48000.0, 200.0, 1e-3);
    EXPECT_NEAR (slot (host, 0).blockValue, 1.0f, 1e-6f) << "SAW -1 at phase 0, unipolar 0, flipped 1";
    host.render (1);
    // The saw has risen to 0 by now, which is 0.5 as unipolar and still 0.5 once flipped.
    EXPECT_NEAR (slot (host, 0).blockValue, 0.5f, 1e-4f) << "half a cycle on";
}

TEST (ModulationPass, SidechainFollowerReadsTheInputLevel)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_fatk", 0.1f);
    setPlain (p, "lfo1_frel", 0.1f);
    restoreWith (host, { { "lfo1Source", 5 }, { "lfo1FollowerTap", 1 }, { "lfo1FollowerDetector", 1 } });
    // A sine with a peak of 0.5 has an RMS of 0.5 * 0.7071, about 0.354, and that is the level
    // expected below.
    host.setSideChain ([] (int, juce::int64 t) { return 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 440.0 * t / 48000.0); });
    host.prepare (48000.0, 256, true);
    host.renderSeconds (1.5);
    EXPECT_NEAR (slot (host, 0).reading, 0.5f * 0.7071f, 0.02f);
    EXPECT_FALSE (slot (host, 0).noSidechain);
    EXPECT_NEAR (slot (host, 0).blockValue, 0.5f * 0.7071f, 0.02f) << "RMS is unipolar by nature";
}

TEST (ModulationPass, SidechainFollowerWithoutASidechainHearsSilence)
{
    TestHost host;
    restoreWith (host, { { "lfo1Source", 5 }, { "lfo1FollowerTap", 1 } });
    host.prepare (48000.0, 256, false);
    host.render (8);
    // The flag tells an absent side-chain from one that is connected but silent, as both read 0.
    EXPECT_TRUE (slot (host, 0).noSidechain);
    EXPECT_EQ (slot (host, 0).reading, 0.0f);
}

TEST (ModulationPass, NodeConfigurationAndCurvesTravelWithTheHostState)
{
    TestHost host;
    auto& p = host.vesk();
    // Two values are out of range on purpose: controller number 300 comes back as 127 and anchor 9
    // as 3, while the switch value 3 is kept as it is.
    restoreWith (host, { { "lfo3Active", true }, { "lfo3Source", 3 }, { "lfo3Steps", "4;2;1;0.5,-0.5;1,0.25" },
                         { "lfo3CcNum", 300 }, { "lfo3MsegAnchor", 9 }, { "playSyncMultSwitch", 3 } });
    // The middle node sends 0.5 to 0.2, which the last check uses to show that the restored curve
    // is in effect and not just stored as text.
    ASSERT_TRUE (p.setParamCurve ("lfo1_depth", "N 0,0 0.5,0.2 1,1 | 0 0 | 1 1", true).wasOk());

    const auto saved = host.saveState();
    TestHost other;
    other.restoreState (saved);
    const auto& engine = other.vesk().getModEngine();
    const auto& s = engine.slots[2];
    EXPECT_TRUE (s.active);
    EXPECT_EQ (s.source.get(), tarvol::SourceType::step);
    EXPECT_EQ ((int) s.steps.count, 4);
    EXPECT_FLOAT_EQ (s.steps.probabilities[1], 0.25f);
    EXPECT_EQ ((int) s.ccNum, 127);
    EXPECT_EQ ((int) s.msegAnchor, 3);
    EXPECT_EQ ((int) engine.playSyncMultSwitch, 3);

    const auto& bank = other.vesk().getCurveBank();
    // Asserted rather than expected, because the lookup with at() below would throw if the id were
    // missing.
    ASSERT_EQ (bank.curvedIds().count ("lfo1_depth"), 1u);
    const auto& curve = bank.slot (bank.curvedIds().at ("lfo1_depth"));
    EXPECT_EQ (curve.nodeText, "N 0,0 0.5,0.2 1,1 | 0 0 | 1 1");
    EXPECT_TRUE (curve.throughCurve);
    // The bank is asked by the parameter's raw value pointer, so the pointer has to come from the
    // restored processor, whose bank this is.
    auto* depth = other.vesk().getParameterState().getRawParameterValue ("lfo1_depth");
    EXPECT_NEAR (bank.effSlow (depth, 0.5f), 0.2f, 1e-3f);
}

TEST (ModulationPass, AMalformedCurveTextIsRefusedAndKeepsTheOldCurve)
{
    TestHost host;
    auto& p = host.vesk();
    ASSERT_TRUE (p.setParamCurve ("lfo2_rate", "N 0,0 1,0.5 | 0 | 1", false).wasOk());
    for (const char* bad : { "N 0.5,0.5", "0,0 1,1", "   " })
    {
        // The three texts are a single node, a node list without its leading N, and blanks only.
        // Blanks count as an error, unlike the empty text further down, which is a request to
        // remove the curve.
        const auto result = p.setParamCurve ("lfo2_rate", bad, false);
        EXPECT_TRUE (result.failed()) << bad;
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }
    const auto& bank = p.getCurveBank();
    ASSERT_EQ (bank.curvedIds().count ("lfo2_rate"), 1u);
    EXPECT_EQ (bank.slot (bank.curvedIds().at ("lfo2_rate")).nodeText, "N 0,0 1,0.5 | 0 | 1");
    // The state tree is checked as well as the bank: the refused texts must neither add an entry
    // nor drop the one already there.
    EXPECT_EQ (p.getParameterState().state.getChildWithName ("paramCurves").getNumChildren(), 1);

    EXPECT_TRUE (p.setParamCurve ("lfo2_rate", "", false).wasOk()) << "an empty text removes the curve";
    EXPECT_EQ (bank.activeCount(), 0);
    EXPECT_TRUE (p.setParamCurve ("no_such_param", "N 0,0 1,0.5", false).failed());
}

TEST (ModulationPass, EverySlotKindRunsWithoutAllocating)
{
    TestHost host;
    restoreWith (host, { { "lfo1Source", 5 }, { "lfo1FollowerDetector", 6 },                     // SELF pitch
                         { "lfo2Active", true }, { "lfo2Source", 5 }, { "lfo2FollowerTap", 1 },    // side-chain centroid
                         { "lfo2FollowerDetector", 3 }, { "lfo2FollowerBand", 4 },
                         { "lfo3Active", true }, { "lfo3Source", 0 }, { "lfo3Func", 7 }, { "lfo3InputBType", 1 },
                         { "lfo3InputBSlot", 1 }, { "lfo3Proc1", 3 }, { "lfo3Proc2", 8 },
                         { "lfo4Active", true }, { "lfo4Source", 4 },
                         { "lfo5Active", true }, { "lfo5Source", 1 },
                         { "lfo6Active", true }, { "lfo6Source", 2 }, { "lfo6CtxSel", 20 } });
    setPlain (host.vesk(), "lfo3_shape", 8.0f);
    host.setSideChain ([] (int, juce::int64 n) { return 0.3f * std::sin ((float) n * 0.03f); });
    host.prepare (48000.0, 256, true);
    // These blocks run before the count starts, so it covers a processor that is already
    // rendering.
    host.render (2);

    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 16,
                                                     [] (int, juce::int64 n) { return 0.3f * std::sin ((float) n * 0.03f); }),
               0u);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE (std::isfinite (slot (host, k).blockValue)) << k;
}

TEST (ModulationPass, EcoDecision)
{
    // One row sets up slot 1 and names the two decisions expected from it: control for the eco
    // control rate and filter for the eco filter rate. In these rows the filter rate is granted
    // only together with the control rate. The rate is a knob position, where Hz = 0.05 *
    // 4000^rate: 0.3 gives about 0.6 Hz and 0.855 about 60 Hz.
    struct Case
    {
        const char* name;
        juce::NamedValueSet state;
        float rate;
        bool ecoOn, control, filter;
    };
    const Case cases[] = {
        { "per-voice ENV in SUSTAIN", { { "lfo1Source", 1 } }, 0.3f, true, true, true },
        { "per-voice ENV looping 15 ms", { { "lfo1Source", 1 }, { "lfo1EnvMode", 2 } }, 0.3f, true, false, false },
        { "global 60 Hz LFO on cutoff", {}, 0.855f, true, true, false },
        { "global 0.6 Hz LFO on cutoff", {}, 0.3f, true, true, true },
        { "per-voice PITCH follower", { { "lfo1Source", 5 }, { "lfo1FollowerTap", 2 }, { "lfo1FollowerDetector", 6 } }, 0.3f, true, true, true },
        { "per-voice PEAK follower", { { "lfo1Source", 5 }, { "lfo1FollowerTap", 2 } }, 0.3f, true, false, false },
        { "eco mode off", { { "lfo1Source", 1 } }, 0.3f, false, false, false },
        { "no active slot", { { "lfo1Active", false } }, 0.3f, true, true, true },
        // The rate knob sets the step rate: 64 steps per second, 4 cycles of 16 steps.
        { "global STEP of 16 steps at 4 Hz on cutoff", { { "lfo1Source", 3 }, { "lfo1Steps", "16;0;0;0;1" } },
          (float) (std::log (1280.0) / std::log (4000.0)), true, true, false },
        { "global STEP of 16 steps at 3 Hz on cutoff", { { "lfo1Source", 3 }, { "lfo1Steps", "16;0;0;0;1" } },
          (float) (std::log (960.0) / std::log (4000.0)), true, true, true },
    };
    for (const auto& c : cases)
    {
        // A fresh host for each row keeps one row's state out of the next.
        TestHost host;
        auto& p = host.vesk();
        setPlain (p, "lfo1_rate", c.rate);
        setPlain (p, "lfo1_depth", 1.0f);
        // With the 10 ms decay below, this makes the 15 ms loop named in the table.
        setPlain (p, "lfo1_atk", 0.005f);
        setPlain (p, "lfo1_dec", 0.01f);
        restoreWith (host, c.state);
        p.setRouting (0, 1, 0.5f); // slot 1 to cutoff
        p.setEcoModeSetting (c.ecoOn);
        host.prepare (48000.0, 256);
        host.render (1);
        EXPECT_EQ (p.getModEngine().ecoControlRate, c.control) << c.name;
        EXPECT_EQ (p.getModEngine().ecoFilterRate, c.filter) << c.name;
    }
}
