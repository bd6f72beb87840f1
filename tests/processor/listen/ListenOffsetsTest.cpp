/*
 * Checks how LISTEN turns the worker's analyses into modulation offsets on the engines' timbre
 * parameters. An analysis publishes heard values, the next rendered block smooths them into shown
 * values, and the offset is the distance from the knob to the shown value, scaled by a gate that
 * fades over ten blocks. The thread is stopped, so a change shows only after an explicit analysis
 * and a render. The tests also cover target, locks, shape morphing and the status text.
 */
#include "processor/listen/ListenFixture.h"

#include <cmath>

using vesktest::ListenFixture;

namespace
{
// The order must match the descriptor indices: position d here is compared with the shown and
// heard values of index d.
const char* const descriptorsA[] = { "bright", "soft", "full", "jag", "warp", "formant", "air", "weight" };
const char* const descriptorsB[] = { "bright_b", "soft_b", "full_b", "jag_b", "warp_b", "formant_b", "air_b", "weight_b" };
} // namespace

using ListenOffsets = ListenFixture;

TEST_F (ListenOffsets, EngineBIsPulledToWhatIsHeardAndThenFollowsAtTheSpeedRate)
{
    // Nothing is pulled before the first analysis has heard the side chain.
    host.render (20);
    for (const auto* id : descriptorsB)
        EXPECT_EQ (modSum (id), 0.0f) << id;

    // The first heard values are taken as they are, and faded in.
    worker().analyseOnce();
    // The first block copies the heard values without smoothing, hence the exact comparison.
    host.render (1);
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ (shown (d), worker().listenDescriptors[(size_t) d].load()) << descriptorsB[d];
    // Ten more blocks complete the fade-in, after which the sum equals the whole pull.
    host.render (10);
    // Counts real movements, since the comparisons above it would also hold if every pull were
    // zero.
    int moved = 0;
    for (int d = 0; d < 8; ++d)
    {
        SCOPED_TRACE (descriptorsB[d]);
        const float pull = shown (d) - plain (descriptorsB[d]);
        EXPECT_NEAR (modSum (descriptorsB[d]), pull, 1.0e-4f);
        EXPECT_EQ (modSum (descriptorsA[d]), 0.0f) << "engine A is no target";
        moved += std::abs (pull) > 0.01f ? 1 : 0;
    }
    EXPECT_GE (moved, 2) << "the side chain should sound unlike engine B";
    EXPECT_GT (modSum ("bright_b"), 0.2f) << "a brighter saw than engine B's";
    EXPECT_GT (modSum ("weight_b"), 0.005f) << "a line an octave below";

    // A new timbre is followed at the speed rate.
    sideChainSignal = vesktest::sawWave (48000, rate, 220.0);
    // 200 ms of the new signal, so that the analysis window no longer holds any of the old one.
    host.render (20);
    worker().analyseOnce();
    const float heard = worker().listenDescriptors[0].load();
    // Still the old value: an analysis alone does not touch what is shown, only the next block
    // does.
    const float before = shown (0);
    ASSERT_GT (before - heard, 0.2f) << "a plain saw is darker";
    host.render (1);
    // One smoothing step for a 10 ms block and a 0.15 s time constant: 1 - exp(-0.0667), about
    // 0.065 of the remaining distance.
    const float a = 1.0f - std::exp (-(float) blockSize / ((float) rate * 0.15f));
    EXPECT_NEAR (shown (0), before + a * (heard - before), 1.0e-5f);
    // With 1 ms a 10 ms block covers 1 - exp(-10), about 0.99995 of the distance, which is within
    // the tolerance.
    settings().speedSec = 0.0f; // acts as 1 ms: all the way in one block
    host.render (1);
    EXPECT_NEAR (shown (0), heard, 1.0e-4f);
}

TEST_F (ListenOffsets, BothEnginesMoveWithTargetBothAndLockedDescriptorsStay)
{
    settings().target = 2;
    // Bits set in the mask keep their descriptors still; WEIGHT stays free, so it can show that
    // both engines move.
    settings().lockMask = (1 << VeskListen::lockBright) | VeskListen::shapeLockBit;
    // If 1.7 were used as it is, the offset would overshoot the shown value and the comparison
    // below would fail.
    settings().amount = 1.7f; // acts as 1
    listen (1);
    host.render (10);
    for (const auto* id : { "weight", "weight_b" })
    {
        EXPECT_NEAR (modSum (id), shown (VeskListen::lockWeight) - plain (id), 1.0e-4f) << id;
        EXPECT_GT (modSum (id), 0.005f) << id << ": the side chain has a line an octave below";
    }
    EXPECT_EQ (modSum ("bright"), 0.0f);
    EXPECT_EQ (modSum ("bright_b"), 0.0f);

    // The offsets drop to zero within one block here, without the ten-block fade of switching off.
    settings().target = 5; // outside 0..2 moves neither engine
    host.render (1);
    EXPECT_EQ (modSum ("weight"), 0.0f);
    EXPECT_EQ (modSum ("weight_b"), 0.0f);
}

TEST_F (ListenOffsets, TheHeardShapeIsMorphedInOnlyOnceStableAndUnlocked)
{
    setPlain ("shape_b", (float) shapeSine);
    const int shapeinf = target ("shapeinf_b");
    auto& pending = p().listenOffsets.listenPendingShape[1];

    // The default SHAPE lock keeps the second shape and its blend untouched.
    listen (VeskListen::Worker::stableAfter);
    ASSERT_EQ (worker().stableShape.load(), (int) shapeSaw);
    EXPECT_EQ (pending.load(), -1);
    EXPECT_EQ (p().getTargetModSums()[(size_t) shapeinf].load(), 0.0f);
    EXPECT_EQ (p().listenOffsets.listenShapeMorphShown[1].load(), 0.0f);

    // The worker's stable shape is still there, so unlocking takes effect in the next block
    // without a new analysis.
    settings().lockMask = 0;
    host.render (1);
    EXPECT_EQ (pending.load(), (int) shapeSaw);
    EXPECT_GT (p().getTargetModSums()[(size_t) shapeinf].load(), 0.0f);
    EXPECT_TRUE (p().routingBlock().shapingModulated);

    // A drawn second shape is never replaced.
    setPlain ("shape2_b", (float) shapeDraw);
    host.render (1);
    EXPECT_EQ (pending.load(), -1);
}

TEST_F (ListenOffsets, ANewShapeNeedsTwelveAnalysesInARowThroughTheProcessor)
{
    settings().lockMask = 0;
    setPlain ("shape_b", (float) shapeSine);
    // One analysis short of the limit: nothing is pending yet, and the single analysis that
    // follows tips it over.
    listen (VeskListen::Worker::stableAfter - 1);
    EXPECT_EQ (p().listenOffsets.listenPendingShape[1].load(), -1);
    worker().analyseOnce();
    host.render (1);
    EXPECT_EQ (p().listenOffsets.listenPendingShape[1].load(), (int) shapeSaw);
    EXPECT_EQ (p().listenOffsets.listenShownShape.load(), (int) shapeSaw);
}

TEST_F (ListenOffsets, SwitchingOffFadesTheOffsetsOutOverTenBlocks)
{
    listen (1);
    host.render (10);
    const float full = modSum ("bright_b");
    ASSERT_NE (full, 0.0f);

    settings().listenOn = false;
    // The gate falls by a tenth per block, so after three blocks 0.7 of the offset is left and
    // after ten exactly none. The status reads off from the first block, ahead of the fade.
    for (int b = 1; b <= 9; ++b)
    {
        host.render (1);
        EXPECT_NEAR (modSum ("bright_b"), full * (1.0f - 0.1f * (float) b), 2.0e-3f) << b;
        EXPECT_EQ (p().listenOffsets.listenStatus.load(), VeskListen::statusOff);
    }
    host.render (1);
    EXPECT_EQ (modSum ("bright_b"), 0.0f);
    EXPECT_STREQ (VeskListen::statusText (p().listenOffsets.listenStatus.load()), "SIDECHAIN: LISTEN OFF");
}

TEST_F (ListenOffsets, StatusFollowsTheSideChain)
{
    // Reads the status afresh at each call, so it reflects the last rendered block.
    const auto status = [this] { return juce::String (VeskListen::statusText (p().listenOffsets.listenStatus.load())); };
    host.render (1);
    EXPECT_EQ (status(), "SIDECHAIN: OK");

    // Quiet input keeps the status for half a second after the last loud block.
    sideChainLoud = false;
    // 24000 samples are 50 blocks: after 49 quiet ones the status still holds, and the 50th
    // changes it.
    const int holdBlocks = (int) (rate * 0.5) / blockSize;
    host.render (holdBlocks - 1);
    EXPECT_EQ (status(), "SIDECHAIN: OK");
    host.render (1);
    EXPECT_EQ (status(), "SIDECHAIN: NO SIGNAL");

    // Prepared again without a side chain. The last check keeps it that way, so LISTEN being off
    // takes precedence over the missing input.
    host.prepare (rate, blockSize, false);
    host.render (1);
    EXPECT_EQ (status(), "SIDECHAIN: NOT SET");

    settings().listenOn = false;
    host.render (1);
    EXPECT_EQ (status(), "SIDECHAIN: LISTEN OFF");
}

TEST_F (ListenOffsets, SilenceKeepsTheSmoothedValuesWhileTheOffsetsStay)
{
    listen (1);
    host.render (10);
    sideChainLoud = false;
    // 200 ms of silence empties the window, which makes the next analysis invalid.
    host.render (20);
    worker().analyseOnce();
    ASSERT_FALSE (worker().listenValid.load());
    host.render (1);
    const float held = shown (0);
    const float offset = modSum ("bright_b");
    // An invalid analysis must not pull the values towards silence, so the shown value stays
    // exactly the same over further blocks and the offset stays with it.
    host.render (3);
    EXPECT_EQ (shown (0), held);
    EXPECT_NEAR (modSum ("bright_b"), offset, 1.0e-6f);
}
