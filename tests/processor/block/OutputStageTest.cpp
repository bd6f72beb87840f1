/*
 * Exercises the last steps on the output buffer one at a time, without a processor: the non-finite
 * guard, the mono fold, the latency pad and the fade around a preset load. Each works in place on
 * the buffer it is given, and the last three keep state from call to call, so the order and length
 * of the blocks matter. Constant signals make a gain readable straight from the samples, and
 * impulses make a delay readable from their position.
 */
#include "processor/block/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> constant (int channels, int n, float left, float right)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int i = 0; i < n; ++i)
    {
        b.setSample (0, i, left);
        if (channels > 1)
            b.setSample (1, i, right);
    }
    return b;
}
} // namespace

TEST (OutputGuard, ANonFiniteSampleAnywhereSilencesTheBlock)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        auto b = constant (2, 64, 0.5f, 0.5f);
        // The last sample of the second channel, which a check that stops early or looks at one
        // channel would miss.
        b.setSample (1, 63, bad);
        EXPECT_TRUE (veskblock::silenceIfNonFinite (b));
        EXPECT_EQ (b.getMagnitude (0, 64), 0.0f);
    }
    auto fine = constant (2, 64, 0.5f, -0.5f);
    EXPECT_FALSE (veskblock::silenceIfNonFinite (fine));
    EXPECT_EQ (fine.getSample (1, 10), -0.5f);
}

TEST (MonoCheck, FoldsToTheMeanOverTenMillisecondsAndBack)
{
    veskblock::MonoCheck fold;
    // At 48 kHz, 480 samples are the whole 10 ms fade, so the last sample has reached the mean of
    // 1 and 0.
    auto b = constant (2, 480, 1.0f, 0.0f);
    fold.process (b, true, rate);
    EXPECT_NEAR (b.getSample (0, 479), 0.5f, 1e-4f);
    EXPECT_NEAR (b.getSample (1, 479), 0.5f, 1e-4f);
    EXPECT_GT (b.getSample (0, 0), 0.99f) << "the fold fades in";

    auto off = constant (2, 480, 1.0f, 0.0f);
    // Goes on from the level the first call left behind, so this block fades from fully folded
    // back to stereo.
    fold.process (off, false, rate);
    EXPECT_NEAR (off.getSample (0, 479), 1.0f, 1e-4f);
    EXPECT_EQ (fold.level, 0.0f);

    auto mono = constant (1, 16, 0.3f, 0.0f);
    fold.process (mono, true, rate);
    EXPECT_EQ (mono.getSample (0, 15), 0.3f) << "a mono output is left alone";
}

TEST (LatencyAlign, DelaysByThePadAndCrossfadesWhenStagesEngage)
{
    veskblock::LatencyAlign align;
    // With nothing engaged the pad is the full 125 samples, which moves the impulse from sample 10
    // to 135.
    align.prepare (512, 0);

    // An impulse comes out 125 samples later with nothing engaged.
    juce::AudioBuffer<float> b (2, 256);
    b.clear();
    b.setSample (0, 10, 1.0f);
    align.process (b, 0, rate);
    EXPECT_EQ (b.getSample (0, 135), 1.0f);
    EXPECT_EQ (b.getMagnitude (0, 0, 135), 0.0f);

    // A 47-sample stage engages: a steady signal stays steady through the
    // 15 ms crossfade and the pad ends at 78.
    auto dc = constant (2, 256, 0.25f, 0.25f);
    for (int block = 0; block < 8; ++block)
    {
        // Filled again for each pass, because process overwrites the buffer. Eight blocks are 2048
        // samples, well past the crossfade's 720.
        dc = constant (2, 256, 0.25f, 0.25f);
        align.process (dc, 47, rate);
    }
    EXPECT_NEAR (dc.getSample (0, 255), 0.25f, 1e-6f);
    EXPECT_EQ (align.currentPad, 78);
    EXPECT_FALSE (align.crossfading);

    juce::AudioBuffer<float> impulse (2, 256);
    impulse.clear();
    impulse.setSample (1, 0, 1.0f);
    align.process (impulse, 47, rate);
    EXPECT_EQ (impulse.getSample (1, 78), 1.0f);
}

TEST (LatencyAlign, ASecondChangeFadesOnFromTheDelayBeingLeft)
{
    veskblock::LatencyAlign align;
    align.prepare (512, 0);
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    align.process (b, 47, rate);
    ASSERT_TRUE (align.crossfading);
    align.process (b, 100, rate);
    EXPECT_EQ (align.previousPad, 125);
    EXPECT_EQ (align.currentPad, 25);
    // One block of 64 samples is about 0.089 of the 720-sample crossfade. Had the position carried
    // on from the first change it would be about 0.178, so the limit of 0.1 shows the restart.
    EXPECT_LT (align.position, 0.1f) << "the crossfade restarts toward the newest pad";

    align.process (b, 200, rate);
    EXPECT_EQ (align.currentPad, 0) << "beyond the budget nothing is compensated";
}

TEST (LatencyAlign, TheCoveredLatencyIsNeverBelowTheRealOne)
{
    // Two oversampled filters in series (31 each), SATURATE 4X (47) and
    // GRIND FOLDBACK (47) engage 156 samples: no pad, and the latency the
    // host is told grows with them instead of staying 31 samples short.
    struct Case { int engaged, pad, covered; };
    for (const auto& c : { Case { 0, 125, 125 }, Case { 94, 31, 125 }, Case { 125, 0, 125 }, Case { 156, 0, 156 } })
    {
        // The pad is what remains of 125 after the engaged samples, and never less than 0: 94
        // leaves 31, while 156 leaves none and is reported in full.
        EXPECT_EQ (veskblock::LatencyAlign::padFor (c.engaged), c.pad) << c.engaged;
        EXPECT_EQ (veskblock::LatencyAlign::coveredLatency (c.engaged), c.covered) << c.engaged;
        EXPECT_EQ (veskblock::LatencyAlign::padFor (c.engaged) + c.engaged, c.covered) << c.engaged;
    }
}

TEST (LoadFade, OutHoldAndBackInWithoutSteps)
{
    veskblock::LoadFade fade;
    const int n = 256;
    float previous = 1.0f, biggestStep = 0.0f, lowest = 1.0f;
    int blocks = 0;
    bool ready = false;
    for (; blocks < 200; ++blocks)
    {
        // A constant 1 going in means each output sample is the fade's gain. The previous gain is
        // carried across blocks, so a jump at a block edge counts as a step too.
        auto b = constant (1, n, 1.0f, 0.0f);
        ready = blocks >= 10; // the tables arrive after ten blocks
        fade.process (b, 1, ready, rate);
        for (int i = 0; i < n; ++i)
        {
            biggestStep = std::max (biggestStep, std::abs (b.getSample (0, i) - previous));
            previous = b.getSample (0, i);
            lowest = std::min (lowest, previous);
        }
        // The block count is checked too, so that an idle state seen before the tables arrive
        // cannot end the loop.
        if (blocks > 10 && fade.state == veskblock::LoadFade::idle)
            break;
    }
    EXPECT_EQ (lowest, 0.0f);
    EXPECT_EQ (fade.gateFadedOut, 1);
    EXPECT_EQ (previous, 1.0f);
    // A 5 ms ramp is 240 samples, so the gain may move by 1/240 per sample, plus a little
    // rounding.
    EXPECT_LE (biggestStep, 1.0f / (float) (rate * 0.005) + 1e-5f);
    EXPECT_LT (blocks, 20);
}

TEST (LoadFade, ComesBackAfterTwoHundredMillisecondsWhenTablesNeverArrive)
{
    veskblock::LoadFade fade;
    const int n = 480;
    int silentBlocks = 0;
    for (int block = 0; block < 40; ++block)
    {
        auto b = constant (1, n, 1.0f, 0.0f);
        fade.process (b, 3, false, rate);
        // Only a block that is zero throughout counts. The 200 ms hold is 20 blocks of 10 ms, and
        // the limits of 19 and 22 allow for how it falls on block edges.
        silentBlocks += b.getMagnitude (0, 0, n) == 0.0f ? 1 : 0;
    }
    EXPECT_EQ (fade.state, veskblock::LoadFade::idle);
    EXPECT_GE (silentBlocks, 19);
    EXPECT_LE (silentBlocks, 22);

    // A new gate while fading in restarts the fade-out from where it is.
    auto b = constant (1, n, 1.0f, 0.0f);
    // A changed gate number is what starts a fade-out; the repeated 3 above ended in idle without
    // starting another.
    fade.process (b, 4, false, rate);
    EXPECT_EQ (fade.state, veskblock::LoadFade::fadingOut);
}
