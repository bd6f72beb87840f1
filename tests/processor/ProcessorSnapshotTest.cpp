/*
 * Checks how the current parameters and modulation are gathered into the snapshot from which
 * wavetables are built. The fixture writes routing slots, depths, modulation sums and pad
 * positions straight into the processor's tables, so no LFO has to run and each expected value can
 * be worked out by hand. Tests then read the single helpers, snapModValue, xyPadContribution and
 * snapModSwing, or the whole snapshotParams() result. One test goes further and waits for the
 * table generator to build a changed value.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
using vesktest::setPlain;
constexpr auto target = vesktest::targetIndex;

namespace
{
/** A processor with direct access to its routing tables. */
struct SnapshotFixture : ::testing::Test
{
    // The host has to be declared first: p and mod are references taken from it, and members are
    // initialised in order of declaration.
    TestHost host;
    VeskAudioProcessor& p = host.vesk();
    tarvol::VeskModEngine& mod = p.getModEngine();

    // Fills one routing slot and one depth. Depths lie in one flat array with 569 targets per
    // slot, so slot 3 and target 10 use entry 3 * 569 + 10 = 1717. A second call for the same slot
    // replaces its source and polarity but leaves depths for other targets in place.
    void route (int slot, int t, float depth, tarvol::SourceType source = tarvol::SourceType::lfo, bool bipolar = false)
    {
        mod.slots[(size_t) slot] = { true, source, bipolar };
        mod.depth[(size_t) (slot * 569 + t)] = depth;
    }

    // Sets the summed modulation of a target directly, in place of running a modulation source.
    void setModSum (int t, float v) { p.getTargetModSums()[(size_t) t].store (v); }

    /** Slot 0's pad edges top, right, bottom, left. */
    void edgeTargets (std::array<int, 4> targets)
    {
        for (size_t e = 0; e < 4; ++e)
            p.xyEdgeTarget[0][e] = targets[e];
    }

    /** Slot 0 as an X/Y pad with the dot at (x, y). */
    void padAt (float x, float y)
    {
        // Only the slot's source is rewritten here. Depths set by an earlier route() call stay as
        // they are, so a test can route once and then move the dot as often as it likes.
        mod.slots[0] = { true, tarvol::SourceType::xy, false };
        p.xyPadX[0] = x;
        p.xyPadY[0] = y;
    }
};

// Target indices start at 0, so -1 in both places means that no target is exempt from modulation
// and limiting.
constexpr VeskAudioProcessor::HeldTargets noneHeld { -1, -1 };
} // namespace

TEST_F (SnapshotFixture, ModValueAddsRoutedModulationAndLimits)
{
    const int bright = target ("bright");
    EXPECT_FLOAT_EQ (p.snapModValue ("bright", 0.4f, 0.0f, 1.0f, noneHeld), 0.4f);
    EXPECT_FLOAT_EQ (p.snapModValue ("bright", 1.7f, 0.0f, 1.0f, noneHeld), 1.0f);

    setModSum (bright, 0.25f);
    EXPECT_FLOAT_EQ (p.snapModValue ("bright", 0.4f, 0.0f, 1.0f, noneHeld), 0.65f);
    EXPECT_FLOAT_EQ (p.snapModValue ("bright", 0.9f, 0.0f, 1.0f, noneHeld), 1.0f);

    // A held (layout-swept) target and an id that is no target pass unchanged and unlimited.
    EXPECT_FLOAT_EQ (p.snapModValue ("bright", 1.5f, 0.0f, 1.0f, { -1, bright }), 1.5f);
    EXPECT_FLOAT_EQ (p.snapModValue ("no-such-target", -3.0f, 0.0f, 1.0f, noneHeld), -3.0f);
}

TEST_F (SnapshotFixture, PadEdgesFeedTheirTargets)
{
    const int warp = target ("warp");
    route (0, warp, 0.5f, tarvol::SourceType::xy);
    edgeTargets ({ warp, -1, -1, warp }); // top and left

    // An edge's amount is 0 at the centre and 1 at the edge itself, with y = 0 at the top and x =
    // 0 at the left. At the top-left corner both edges give 1, so (1 + 1) x 0.5 = 1. With the top
    // negated, (-1 + 1) x 0.5 = 0.
    struct Case { float x, y; bool bypassed, topPositive; float expected; const char* what; };
    const Case cases[] = {
        { 0.5f, 0.5f, false, true, 0.0f, "centre gives nothing" },
        { 0.5f, 0.0f, false, true, 0.5f, "top edge centre: top amount 1 x depth 0.5 x range 1" },
        { 0.0f, 0.0f, false, true, 1.0f, "top-left corner: both edges add" },
        { 0.0f, 0.0f, false, false, 0.0f, "negated top cancels left" },
        { 0.0f, 0.0f, true, true, 0.0f, "bypassed routing contributes nothing" },
    };
    for (const auto& c : cases)
    {
        padAt (c.x, c.y);
        mod.bypass[(size_t) warp] = c.bypassed;
        p.xyEdgePositive[0][0] = c.topPositive;
        EXPECT_NEAR (p.xyPadContribution (warp), c.expected, 1.0e-6f) << c.what;
    }
    // Valid targets are 0 to 568. An index just outside either end must give 0 and not read past
    // the tables.
    EXPECT_EQ (p.xyPadContribution (-1), 0.0f);
    EXPECT_EQ (p.xyPadContribution (569), 0.0f);

    // The pad's own modulation moves the dot.
    padAt (0.5f, 0.5f);
    // The last case left the routing bypassed, so it has to be switched on again.
    mod.bypass[(size_t) warp] = false;
    p.xyEdgePositive[0][0] = true;
    ASSERT_EQ (target ("mod1_pady"), 405);
    // The sum is added to the stored Y: 0.5 - 0.5 = 0 puts the dot at the centre of the top edge,
    // which gives 1 x 0.5 = 0.5.
    setModSum (405, -0.5f); // pad 1 Y
    EXPECT_NEAR (p.xyPadContribution (warp), 0.5f, 1.0e-6f);
    // The pad's share is added without being part of the target's own modulation sum: 0.2 + 0.5 =
    // 0.7.
    EXPECT_NEAR (p.snapModValue ("warp", 0.2f, 0.0f, 1.0f, noneHeld), 0.7f, 1.0e-6f);
}

TEST_F (SnapshotFixture, PadMovesCycleInItsOwnUnits)
{
    // CYCLE spans 1..8, so a pad edge at full travel and depth 0.5 moves it
    // by half its 7-step range, and the tables are built from the sum.
    const int cycle = target ("cycle");
    route (0, cycle, 0.5f, tarvol::SourceType::xy);
    edgeTargets ({ -1, cycle, -1, -1 }); // right edge
    padAt (1.0f, 0.5f);
    setPlain (p, "cycle", 1.0f);

    // Full travel gives 1 x 0.5 x 7 = 3.5. Added to the knob's 1, the snapshot holds 4.5.
    EXPECT_NEAR (p.xyPadContribution (cycle), 3.5f, 1.0e-5f);
    EXPECT_NEAR (p.snapshotParams().engineA.cycle, 4.5f, 1.0e-5f);

    padAt (0.75f, 0.5f); // half way to the edge
    // 0.5 of the travel x depth 0.5 x range 7 = 1.75.
    EXPECT_NEAR (p.xyPadContribution (cycle), 1.75f, 1.0e-5f);
}

TEST_F (SnapshotFixture, ModSwingCountsUnipolarSlotsTwice)
{
    const int jag = target ("jag");
    setPlain (p, "lfo1_depth", 1.0f);
    route (0, jag, -0.5f);
    // The swing is a size without a sign: a unipolar depth of -0.5 counts as 0.5, and the same
    // depth on a bipolar slot counts as 0.25. A bypassed target has no swing, whatever its depth.
    EXPECT_NEAR (p.snapModSwing (jag), 0.5f, 1.0e-6f);
    route (0, jag, -0.5f, tarvol::SourceType::lfo, true);
    EXPECT_NEAR (p.snapModSwing (jag), 0.25f, 1.0e-6f);
    mod.bypass[(size_t) jag] = true;
    EXPECT_EQ (p.snapModSwing (jag), 0.0f);
}

TEST_F (SnapshotFixture, SnapshotLimitsCycleAndFollowsEngineMode)
{
    setPlain (p, "cycle", 3.0f);
    setModSum (target ("cycle"), 20.0f);
    setModSum (target ("soft_b"), -5.0f);
    auto snap = p.snapshotParams();
    // 3 + 20 = 23 is held at CYCLE's upper end of 8, and the -5 on engine B's soft is held at 0.
    // Limits therefore work at both ends and on both engines.
    EXPECT_FLOAT_EQ (snap.engineA.cycle, 8.0f);
    EXPECT_FLOAT_EQ (snap.engineB.soft, 0.0f);
    EXPECT_EQ (snap.engineA.drawSlot, 0);
    EXPECT_EQ (snap.engineB.drawSlot, 2);
    // The snapshot carries the version of the drawn cycles as well as the slot numbers, so a
    // redrawn cycle can be told apart even when no parameter moved.
    EXPECT_EQ (snap.drawVersion, p.getTableGenerator().drawnCycleVersion());

    setPlain (p, "engmode", 0.0f); // engine A alone
    snap = p.snapshotParams();
    // With engine A alone, B's parameters must equal A's, and the layout falls back to 0.
    EXPECT_TRUE (VeskEngineParams::equal (snap.engineA, snap.engineB));
    EXPECT_EQ (snap.layout, 0);
}

TEST_F (SnapshotFixture, BlurFlagsFromValueOrRouting)
{
    setPlain (p, "morphblur", 0.2f);
    auto snap = p.snapshotParams();
    EXPECT_TRUE (snap.blurOn);
    // A fixed blur amount switches on blur but not smear. Smear needs a routing to the target.
    EXPECT_FALSE (snap.smearOn);

    setPlain (p, "morphblur", 0.0f);
    // With the knob at 0, the routing alone must raise both flags.
    route (3, target ("morphblur"), 0.1f);
    snap = p.snapshotParams();
    EXPECT_TRUE (snap.blurOn);
    EXPECT_TRUE (snap.smearOn);
}

TEST_F (SnapshotFixture, LayoutAxisKeepsItsKnobUnmodulated)
{
    host.prepare (48000.0, 256);
    const int bright = target ("bright");
    setPlain (p, "lfo1_depth", 1.0f);
    setPlain (p, "bright", 0.3f);
    route (0, bright, 0.4f);
    setModSum (bright, 0.2f);
    // This step picks the layout. It has to run before the snapshot, because the axis fields read
    // below come from its choice.
    p.runWavetableRequestStep (256);

    const auto snap = p.snapshotParams();
    EXPECT_EQ (snap.layout, 1);
    EXPECT_EQ (snap.axisParam, 0);
    EXPECT_EQ (snap.axisEngine, 0);
    EXPECT_EQ (snap.axisMask, vesktable::axisMaskFor (1, 0));
    // The range is the routed depth, 0.4, with the LFO's own depth at 1.
    EXPECT_NEAR (snap.axisRange, 0.4f, 1.0e-6f);
    // bright is swept across the table layout, so the 0.2 of modulation is not added: the snapshot
    // keeps the knob's 0.3, not 0.5. Adding it here as well would count the modulation twice.
    EXPECT_NEAR (snap.engineA.bright, 0.3f, 1.0e-3f);
}

TEST (ProcessorSnapshot, ParameterChangeIsBuiltIntoTheNextTableSet)
{
    TestHost host;
    auto& p = host.vesk();
    auto& gen = p.getTableGenerator();
    // Waits for the first build, so that later waits are about the changes made below.
    ASSERT_TRUE (gen.offlineWait (10000));

    // The values lie on either side of the 0.5 expected for engine B. The second pass cannot
    // succeed on the table set left by the first, and B shows that a change to A stays with A.
    for (const float bright : { 0.85f, 0.15f })
    {
        setPlain (p, "bright", bright);
        ASSERT_TRUE (gen.offlineWait (10000));
        const auto built = gen.lastBuilt();
        EXPECT_NEAR (built.engineA.bright, bright, 1.0e-3f);
        EXPECT_NEAR (built.engineB.bright, 0.5f, 1.0e-3f);
    }
}

TEST_F (SnapshotFixture, EndpointsReadThePlainParameters)
{
    setPlain (p, "soft_b", 0.7f);
    setPlain (p, "shape2", 4.0f);
    // An empty suffix reads engine A's parameter ids and "_b" reads engine B's. Only soft_b and
    // shape2 were changed, so the other expectations are the defaults: A starts as a square and B
    // as a sine.
    auto a = VeskAudioProcessor::readEndpoint (p.getParameterState(), {}, p.getCurveBank());
    auto b = VeskAudioProcessor::readEndpoint (p.getParameterState(), "_b", p.getCurveBank());
    EXPECT_EQ (a.shape, shapeSquare);
    EXPECT_EQ (a.shape2, shapeNoise);
    EXPECT_EQ (b.shape, shapeSine);
    EXPECT_NEAR (b.soft, 0.7f, 1.0e-3f);
    EXPECT_NEAR (a.soft, 0.0f, 1.0e-6f);
    EXPECT_FALSE (a.cyclekey);
}
