/*
 * Drives a whole plugin instance through TestHost to check how modulation slots reach their
 * targets. A test sets parameters and restores slot state, then adds routings with setRouting or
 * pad edges with setXyEdge, prepares, renders blocks and compares the results. These are read from
 * the published sum per target, from the routing block with its shared, fast and per-voice parts,
 * and from the modulation engine's slot state. MACRO slots need many blocks to settle before
 * values can be compared, while tests of weights and flags need only one.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <map>

using vesktest::TestHost;
using vesktest::setPlain;
constexpr auto target = vesktest::targetIndex;
namespace tg = veskblock::targets;

namespace
{
// The sum is in the target's own units, not normalised: a unipolar slot at 1 and full depth gives
// 1 on a 0..1 target and 2 on a -1..1 target.
float sumOf (VeskAudioProcessor& p, int t) { return p.getTargetModSums()[(size_t) t].load(); }

// The switch is a property of the state tree rather than a parameter, and it acts through a fade,
// so a test has to render blocks before it compares sums.
void setModMasterBypass (VeskAudioProcessor& p, bool on)
{
    p.getParameterState().state.setProperty ("modMasterBypass", on, nullptr);
}

/** Slot 1 as a MACRO at the given knob value, unipolar or bipolar, at full depth. */
void macroSlot (TestHost& host, float macro, bool bipolar, juce::NamedValueSet more = {})
{
    auto& p = host.vesk();
    setPlain (p, "lfo1_macro", macro);
    setPlain (p, "lfo1_depth", 1.0f);
    // Source 4 is the MACRO; the tests below also use 1 for ENV, 2 for CONTEXT and 7 for the pad.
    // The set is taken by value, so these two keys are added to a copy, replacing entries of the
    // same name, before everything is restored in one go.
    more.set ("lfo1Source", 4);
    more.set ("lfo1Polarity", bipolar ? 1 : 0);
    host.restoreWith (more);
}

/** Renders until the MACRO's block smoothing (a quarter per block) has settled. */
void settle (TestHost& host)
{
    host.prepare (48000.0, 480);
    // With a quarter of the gap closed per block, 0.75 to the power of 80 leaves about 1e-10 of
    // it, far below the 1e-4 tolerances used here.
    host.render (80);
}
} // namespace

TEST (RoutingStage, SlotsMoveLinearTargetsOverTheirRange)
{
    struct Case
    {
        bool bipolar;
        // The expected sum is slot value x depth x 2 if unipolar, or 1 if bipolar, x half the
        // target's range. Half the range of the mix is 0.5, so a unipolar slot at depth -0.5 gives
        // 1 x -0.5 x 2 x 0.5 = -0.5.
        float depth, expectedMix, expectedThresh;
    };
    // fxDelay_mix spans 0..1, lfo2_thresh -1..1; the slot sits at 1.
    const Case cases[] = { { false, 1.0f, 1.0f, 2.0f }, { true, 1.0f, 0.5f, 1.0f }, { false, -0.5f, -0.5f, -1.0f } };
    for (const auto& c : cases)
    {
        TestHost host;
        auto& p = host.vesk();
        macroSlot (host, 1.0f, c.bipolar, { { "lfo2Active", true } });
        // slotKey counts slots from 0, so 1 addresses a knob of lfo2, the slot activated above.
        const int mix = target ("fxDelay_mix"), thresh = tg::slotKey (1, tg::thresh);
        p.setRouting (0, mix, c.depth);
        p.setRouting (0, thresh, c.depth);
        settle (host);
        EXPECT_NEAR (sumOf (p, mix), c.expectedMix, 1.0e-4f) << c.bipolar << " " << c.depth;
        EXPECT_NEAR (sumOf (p, thresh), c.expectedThresh, 1.0e-4f) << c.bipolar << " " << c.depth;
        EXPECT_NEAR (p.routingBlock().shared[(size_t) mix], c.expectedMix, 1.0e-4f);
    }
}

// On a switch, a negative depth weighs the slot's distance from 1, so the sum at depth -1 is 1 -
// macro. At macro 0.5 a linear 0..1 target would read -0.5, where the switch reads 0.5.
TEST (RoutingStage, SwitchTargetsNeverGoBelowZero)
{
    // Depth -1 from a unipolar slot runs the switch backwards: 1 gives 0, 0 gives the slot weight.
    for (const auto& [macro, expected] : { std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { 0.5f, 0.5f } })
    {
        TestHost host;
        auto& p = host.vesk();
        macroSlot (host, macro, false);
        const int on = target ("fxSat_on");
        p.setRouting (0, on, -1.0f);
        settle (host);
        EXPECT_NEAR (sumOf (p, on), expected, 1.0e-4f) << macro;
    }
}

TEST (RoutingStage, BypassedAndZeroDepthRoutingsAddNothing)
{
    TestHost host;
    auto& p = host.vesk();
    macroSlot (host, 1.0f, false);
    const int mix = target ("fxDelay_mix");
    const int feedback = target ("fxDelay_feedback");
    p.setRouting (0, mix, 0.8f);
    p.setRoutingBypass (0, mix, true);
    p.setRouting (0, feedback, 0.8f);
    p.setRoutingBypass (0, feedback, true);
    // The order matters: the bypass must already be set when the depth goes to 0, or the check
    // below would pass without anything having been cleared.
    p.setRouting (0, feedback, 0.0f);
    EXPECT_FALSE (p.getModEngine().bypass[(size_t) feedback]) << "a depth of 0 clears the bypass";
    // Depths are limited to 1, so 1.7 is stored as 1.
    p.setRouting (0, target ("fxDelay_tone"), 1.7f);
    EXPECT_FLOAT_EQ (p.getModEngine().depth[(size_t) target ("fxDelay_tone")], 1.0f);
    settle (host);
    EXPECT_EQ (sumOf (p, mix), 0.0f);
    EXPECT_EQ (sumOf (p, feedback), 0.0f);
    // A bypassed routing counts as inactive even though it was given a depth of 0.8.
    EXPECT_FALSE (p.anyActiveRoutingTo (mix));
}

TEST (RoutingStage, ModMasterBypassFadesRoutingsOutOver30Ms)
{
    TestHost host;
    auto& p = host.vesk();
    macroSlot (host, 1.0f, false, { { "lfo2Active", true } });
    const int mix = target ("fxDelay_mix"), thresh = tg::slotKey (1, tg::thresh);
    p.setRouting (0, mix, 1.0f);
    p.setRouting (0, thresh, 1.0f);
    settle (host);
    ASSERT_NEAR (sumOf (p, mix), 1.0f, 1.0e-4f);

    setModMasterBypass (p, true);
    host.render (1);
    EXPECT_NEAR (p.modMasterGain(), 2.0f / 3.0f, 1.0e-5f) << "480 samples at 48 kHz is a third of 30 ms";
    EXPECT_NEAR (sumOf (p, mix), 2.0f / 3.0f, 1.0e-4f);
    // Each 10 ms block takes a third off the gain, so these two go from 2/3 through 1/3 to 0. The
    // exact comparisons need the ramp to land on 0, not merely near it.
    host.render (2);
    EXPECT_EQ (p.modMasterGain(), 0.0f);
    EXPECT_EQ (sumOf (p, mix), 0.0f);
    // The routing is still set, but with the gain at 0 it no longer counts as active.
    EXPECT_FALSE (p.anyActiveRoutingTo (mix));
    EXPECT_NEAR (sumOf (p, thresh), 2.0f, 1.0e-4f) << "slots still move each other's knobs";

    setModMasterBypass (p, false);
    host.render (3);
    EXPECT_NEAR (sumOf (p, mix), 1.0f, 1.0e-4f);
}

TEST (RoutingStage, ASlotMovesOtherKnobsButNotItsOwnDepth)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo2_depth", 0.3f);
    macroSlot (host, 1.0f, false, { { "lfo2Active", true }, { "lfo2Source", 4 } });
    // This has to follow macroSlot, which sets the depth of slot 1 to 1.
    setPlain (p, "lfo1_depth", 0.5f);
    p.setRouting (0, tg::slotKey (0, tg::depth), 1.0f);
    p.setRouting (0, tg::slotKey (1, tg::depth), 1.0f);
    settle (host);
    const auto& engine = p.getModEngine();
    // If the routing to the slot's own depth counted, this value would rise from 0.5 towards 1.
    EXPECT_NEAR (engine.state[0].effectiveDepth, 0.5f, 1.0e-5f);
    EXPECT_NEAR (engine.state[1].effectiveDepth, 0.8f, 1.0e-5f) << "0.3 + level 0.5 x depth 1 x unipolar 2 x span 0.5";
}

TEST (RoutingStage, RemapCurvesReshapeTheRouting)
{
    TestHost host;
    auto& p = host.vesk();
    macroSlot (host, 0.25f, false);
    const int mix = target ("fxDelay_mix");
    p.setRouting (0, mix, 1.0f);
    // The curve's points are input,output pairs: 0 maps to 1 and 1 to 0. The call reports whether
    // it succeeded, and without the curve the rendering below would prove nothing.
    ASSERT_TRUE (p.assignRemapInternal (0, mix, "N 0,1 1,0 | 0 | 1"));
    settle (host);
    EXPECT_NEAR (sumOf (p, mix), 0.75f, 1.0e-4f) << "the inverted curve turns 0.25 into 0.75";

    p.freeRemapSlot (0, mix);
    // One block is enough, as the MACRO has already settled and dropping the curve brings no
    // smoothing of its own. The routing itself survives: 0.25 x 1 x 2 x 0.5 = 0.25.
    host.render (1);
    EXPECT_NEAR (sumOf (p, mix), 0.25f, 1.0e-4f);
}

TEST (RoutingStage, GlobalAndPerVoiceSlotsReachTheFastTargets)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_depth", 1.0f);
    setPlain (p, "lfo2_depth", 1.0f);
    host.restoreWith ({ { "lfo2Active", true }, { "lfo2Source", 1 } }); // slot 2: ENV, per voice
    p.setRouting (0, tg::pitch, 0.5f);
    p.setRouting (0, tg::cutoff, 0.5f);
    // Cutoff gets a global and a per-voice slot at once, so the checks can tell the two paths
    // apart: index 1 must appear in the voice amounts and not in the fast rows, and index 0 must
    // stay out of the voice amounts.
    p.setRouting (1, tg::cutoff, 0.5f);
    host.prepare (48000.0, 480);
    host.render (1);

    const auto& r = p.routingBlock();
    // fastCoeff is indexed by row, then by slot. The row numbers are written out here, so they
    // must be kept in step with the row order of the stage.
    constexpr size_t cutoffRow = 1, pitchRow = 4;
    EXPECT_NEAR (r.fastCoeff[pitchRow][0], 0.5f * 48.0f, 1.0e-4f) << "global LFO: weight in semitones";
    EXPECT_EQ (r.shared[(size_t) tg::pitch], 0.0f) << "pitch has no block offset";
    EXPECT_EQ (r.fastCoeff[cutoffRow][1], 0.0f) << "the ENV slot is not among the fast rows";
    EXPECT_NE (r.voiceAmount[(size_t) veskblock::perVoiceRow (tg::cutoff)][1], 0.0f);
    EXPECT_EQ (r.voiceAmount[(size_t) veskblock::perVoiceRow (tg::cutoff)][0], 0.0f);
    EXPECT_TRUE (r.voiceModFlags[veskblock::groupFilter]);
    EXPECT_TRUE (r.voiceModPresent);
    EXPECT_TRUE (r.blockModulated[0]) << "pitch is modulated by a global slot";
    // The headroom matches the reach of the routing: 0.5 x 48 = 24 semitones.
    EXPECT_NEAR (p.pitchModHeadroomSemitones(), 24.0, 1.0e-3);
}

TEST (RoutingStage, PerVoiceAmountsRaiseTheirGroupFlags)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 1 }, { "lfo1Polarity", 0 } }); // a unipolar ENV, per voice
    p.setRouting (0, target ("fm_amount"), -0.5f);
    p.setRouting (0, target ("f2_cutoff"), 0.5f);
    p.setRouting (0, target ("fm_clean"), 0.25f);
    host.prepare (48000.0, 480);
    host.render (1);

    const auto& r = p.routingBlock();
    EXPECT_TRUE (r.voiceModFlags[veskblock::groupFm]);
    EXPECT_TRUE (r.voiceModFlags[veskblock::groupFmAmount]);
    EXPECT_EQ (r.fmUpAmount, 0.0f) << "a unipolar slot with a negative depth cannot raise FM";
    // The upward reach is scaled like the sums: depth 0.25, doubled for a unipolar slot, times the
    // target's span.
    EXPECT_NEAR (r.fmUpClean, 0.25f * 2.0f * p.targetSpan (target ("fm_clean")), 1.0e-5f);
    // The amount is stored even while filter 2 is off, so a non-zero amount does not mean that its
    // group flag is up.
    EXPECT_NE (r.voiceAmount[(size_t) veskblock::perVoiceRow (target ("f2_cutoff"))][0], 0.0f);
    EXPECT_FALSE (r.voiceModFlags[veskblock::groupFilter2]) << "filter 2 is off";
}

TEST (RoutingStage, ASlotMadePerVoiceByItsInputIsProcessedForTheSums)
{
    TestHost host;
    auto& p = host.vesk();
    // The offset is -0.2, so a MACRO reading of 0.8 ends up as 0.6.
    setPlain (p, "lfo1_p1amt", 0.4f); // OFFSET by 2 x 0.4 - 1
    // A function whose second input is VELOCITY makes the slot per voice.
    macroSlot (host, 0.8f, false, { { "lfo1Func", 5 }, { "lfo1InputBType", 2 }, { "lfo1InputBCtx", 0 }, { "lfo1Proc1", 10 } });
    const int mix = target ("fxDelay_mix");
    p.setRouting (0, mix, 1.0f);
    settle (host);

    const auto& st = p.getModEngine().state[0];
    EXPECT_TRUE (st.voiceDependent);
    // blockValue is the reading before function and processors, slotValues the result after them.
    // The sum uses the latter: 0.6 x 1 x 2 x 0.5 = 0.6.
    EXPECT_NEAR (st.blockValue, 0.8f, 1.0e-4f) << "the slot keeps its reading";
    EXPECT_NEAR (p.routingBlock().slotValues[0], 0.6f, 1.0e-3f);
    EXPECT_NEAR (sumOf (p, mix), 0.6f, 1.0e-3f) << "the sums hear it after its function and processors";
}

TEST (RoutingStage, VoiceScanSetsChordRanksAndTheGlobalContexts)
{
    TestHost host;
    auto& p = host.vesk();
    // Slots 1..3: CONTEXT DENSITY, POLY and CHORD.
    host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 11 }, { "lfo2Active", true }, { "lfo2Source", 2 },
                        { "lfo2CtxSel", 7 }, { "lfo3Active", true }, { "lfo3Source", 2 }, { "lfo3CtxSel", 10 } });
    host.prepare (48000.0, 480);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    host.addMidi (juce::MidiMessage::noteOn (1, 67, 0.8f), 24000);
    // 64 is added after 67, so ranks by order of arrival would differ from the ranks by pitch
    // expected below.
    host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.8f), 24000);
    // 60 blocks of 480 reach sample 28800, past the two notes at 24000.
    host.render (60);

    const auto& engine = p.getModEngine();
    // Density is (3 - 1) / 0.5 s = 4 on a scale of 15 per second. The other two readings are 3
    // voices out of 16, and a chord 7 semitones wide out of 48.
    EXPECT_NEAR (engine.state[0].reading, 4.0f / 15.0f, 1.0e-3f) << "three starts over 0.5 s: 4 per second";
    EXPECT_NEAR (engine.state[1].reading, 3.0f / 16.0f, 1.0e-5f);
    EXPECT_NEAR (engine.state[2].reading, 7.0f / 48.0f, 1.0e-5f);

    std::map<int, float> ranks;
    // Constructed voices may be idle, and the rank of an idle voice must not enter the map.
    for (int i = 0; i < p.numConstructedVoices(); ++i)
        if (const auto& v = p.voiceAt (i); v.isLive())
            ranks[v.note] = v.chordRankTarget;
    EXPECT_EQ (ranks, (std::map<int, float> { { 60, 0.0f }, { 64, 0.5f }, { 67, 1.0f } }));
}

TEST (RoutingStage, PadEdgesFollowThePuck)
{
    TestHost host;
    auto& p = host.vesk();
    host.restoreWith ({ { "lfo1Source", 7 }, { "lfo2Active", true }, { "lfo2Source", 7 } });
    const int mix = target ("fxDelay_mix"), feedback = target ("fxDelay_feedback"), bright = target ("bright");
    // Pads and edges count from 0, and false as the last argument turns the edge's sign around.
    // The depth comes from the routing of the slot with the same index, set below.
    p.setXyEdge (0, 0, mix, true);       // top
    p.setXyEdge (0, 1, feedback, false); // right, negated
    p.setXyEdge (0, 2, target ("fxDelay_tone"), true);
    p.setXyEdge (1, 0, bright, true);
    for (const int t : { mix, feedback, target ("fxDelay_tone") })
        p.setRouting (0, t, 0.5f);
    p.setRouting (1, bright, 0.5f);
    host.prepare (48000.0, 480);
    host.render (1);
    for (const int t : { mix, feedback, bright })
        EXPECT_EQ (p.routingBlock().xy[(size_t) t], 0.0f) << "the centre gives nothing";

    // y counts from the top, so x 1 and y 0 put the puck of pad 0 in the top right corner: the top
    // and right edges are at 1, the bottom edge at 0.
    p.xyPadX[0] = 1.0f;
    p.xyPadY[0] = 0.0f;
    p.xyPadY[1] = 0.0f;
    host.render (1);
    EXPECT_NEAR (sumOf (p, mix), 0.5f, 1.0e-5f) << "top edge 1 x depth 0.5 x the full range";
    EXPECT_NEAR (sumOf (p, feedback), -0.5f * 2.0f * p.targetSpan (feedback), 1.0e-5f);
    EXPECT_EQ (sumOf (p, target ("fxDelay_tone")), 0.0f) << "the bottom edge is at 0";
    EXPECT_EQ (sumOf (p, bright), 0.0f) << "a shaping target leaves its pads to the table generator";
    EXPECT_TRUE (p.routingBlock().shapingModulated);
    // This is edge 1 x depth 0.5, read from the pad itself because the sum for bright stays at 0.
    EXPECT_NEAR (p.xyPadContribution (bright), 0.5f, 1.0e-5f);

    // The curve is flat at 0.5, so the edge value of 1 becomes 0.5 and the sum halves from 0.5 to
    // 0.25.
    ASSERT_TRUE (p.assignRemapInternal (0, mix, "N 0,0.5 1,0.5 | 0 | 1"));
    host.render (1);
    EXPECT_NEAR (sumOf (p, mix), 0.25f, 1.0e-5f) << "the edge passes through the routing's curve";

    // With MOD master bypassed the pads stop, the tables' pads included.
    setModMasterBypass (p, true);
    host.render (3);
    EXPECT_EQ (sumOf (p, mix), 0.0f);
    EXPECT_EQ (p.xyPadContribution (bright), 0.0f);
}

TEST (RoutingStage, RoutingTheBlockRunsWithoutAllocating)
{
    TestHost host;
    auto& p = host.vesk();
    // A MACRO, a per-voice ENV and a pad slot are combined with a slot-to-slot routing and a time
    // remap, so that their paths all run during the count.
    macroSlot (host, 1.0f, false, { { "lfo2Active", true }, { "lfo2Source", 1 }, { "lfo3Active", true },
                                    { "lfo3Source", 7 } });
    p.setRouting (0, target ("fxDelay_mix"), 0.5f);
    p.setRouting (1, tg::pitch, 0.5f);
    p.setRouting (0, tg::slotKey (1, tg::rate), 0.5f);
    veskremaptime::Cfg cfg;
    cfg.timeOn = true;
    cfg.timeModel = "N 0,0 1,1 | 0 | 1";
    ASSERT_TRUE (p.assignRemapTime (0, target ("fxDelay_mix"), cfg));
    p.setXyEdge (2, 0, target ("bright"), true);
    host.prepare (48000.0, 256);
    // Setup and these first blocks lie outside the count, so allocations made there do not fail
    // the test.
    host.render (2);
    EXPECT_EQ (vesktest::allocationsWhileProcessing (host.processor(), 256, 16, [] (int, juce::int64) { return 0.0f; }),
               0u);
}
