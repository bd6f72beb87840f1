/*
 * Checks the LFO shape evaluator, its random draws and its two chaotic systems against values
 * worked out by hand. evalShapeOrRandom turns a run state, a shape number and a phase into one
 * sample, while advanceRandomOnWrap moves the random pair on by one cycle and is called directly
 * where a test wants a wrap. The run state carries the draws, the glide and the attractor position
 * from call to call, so a test first restarts it for a slot or sets its fields by hand.
 */
#include "engine/modulation/SlotShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using veskmod::SlotRunState;
namespace shape = tarvol::lfoshape;

TEST (SlotShapes, PlainShapesAtTheirCorners)
{
    SlotRunState run;
    run.restart (0);
    struct Case { int shape; double phase; float expected; };
    // Saw at 0.75 gives 2 * 0.75 - 1 = 0.5. Square is still high at 0.49 and already low at
    // exactly 0.5, so the edge belongs to the second half.
    const Case cases[] = {
        { shape::sine, 0.25, 1.0f },   { shape::tri, 0.25, 0.0f },   { shape::tri, 0.5, 1.0f },
        { shape::tri, 0.0, -1.0f },    { shape::saw, 0.75, 0.5f },   { shape::square, 0.49, 1.0f },
        { shape::square, 0.5, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tarvol::evalShapeOrRandom (run, c.shape, c.phase, 0.01f, false, 0.0f), c.expected, 1e-6f)
            << c.shape << " at " << c.phase;
}

TEST (SlotShapes, RandomShapesRunFromFirstToSecondValue)
{
    SlotRunState run;
    run.randomNow = -0.5f;
    run.randomNext = 0.5f;
    EXPECT_FLOAT_EQ (tarvol::evalShapeOrRandom (run, shape::curvy, 0.5, 0.0f, false, 0.0f), 0.0f);
    // Brown is a straight line between the two values: -0.5 + 0.25 * (0.5 - -0.5) = -0.25.
    EXPECT_FLOAT_EQ (tarvol::evalShapeOrRandom (run, shape::brown, 0.25, 0.0f, false, 0.0f), -0.25f);
    EXPECT_FLOAT_EQ (tarvol::evalShapeOrRandom (run, shape::perlin, 0.0, 0.0f, false, 0.0f), -0.5f);
    EXPECT_NEAR (tarvol::evalShapeOrRandom (run, shape::perlin, 0.999999, 0.0f, false, 0.0f), 0.5f, 1e-3f);

    // "Steppy RND" glides to the held value with 1.5 ms; the two state sets are separate.
    float out = 0.0f;
    // 48 samples at 48 kHz last 1 ms, so the glide from 0 towards randomNow = -0.5 has covered 1 -
    // exp(-1 / 1.5) = 0.487 of the way, about -0.243.
    for (int i = 0; i < 48; ++i)
        out = tarvol::evalShapeOrRandom (run, shape::steppy, 0.3, 1.0f / 48000.0f, true, 1.0f);
    EXPECT_NEAR (out, -0.5f * (1.0f - std::exp (-1.0f / 1.5f)), 1e-3f);
    EXPECT_EQ (run.stepped[SlotRunState::blockSet], 0.0f);
}

TEST (SlotShapes, BrownWalkReflectsAndDrawsStayBelowOne)
{
    SlotRunState run;
    run.restart (3);
    for (int i = 0; i < 20000; ++i)
    {
        tarvol::advanceRandomOnWrap (run, shape::brown);
        ASSERT_GE (run.randomNext, -1.0f);
        ASSERT_LE (run.randomNext, 1.0f);
    }
    juce::Random r (1);
    for (int i = 0; i < 100000; ++i)
        ASSERT_LT (veskmod::drawBipolar (r), 1.0f);

    // The reflection: B = 0.9 and a draw of 0.8 walk to 1.18, reflected to 0.82.
    float r8 = 0.0f;
    juce::int64 seed = 0;
    // Looks for a seed whose first draw lies near 0.8. Seeding the run with it makes the walk take
    // that same draw, so the reflection is reached on demand.
    for (; seed < 100000; ++seed)
    {
        juce::Random probe (seed);
        r8 = veskmod::drawBipolar (probe);
        if (std::abs (r8 - 0.8f) < 0.002f)
            break;
    }
    run.random.setSeed (seed);
    run.randomNext = 0.9f;
    tarvol::advanceRandomOnWrap (run, shape::brown);
    EXPECT_FLOAT_EQ (run.randomNow, 0.9f);
    EXPECT_NEAR (run.randomNext, 2.0f - (0.9f + 0.35f * r8), 1e-6f);
}

TEST (SlotShapes, AttractorsAdvanceOnlyWhenIntegratingAndStayInRange)
{
    for (int attractor : { shape::lorenz, shape::rossler })
    {
        SlotRunState run;
        run.restart (0);
        const float still = tarvol::evalShapeOrRandom (run, attractor, 0.0, 0.01f, false, 0.0f);
        // With the integrating flag off the state keeps its start value of 0.1, and the output is
        // that value scaled: 0.1 / 20 = 0.005 for lorenz.
        EXPECT_EQ (run.chaosX, 0.1);
        EXPECT_NEAR (still, (float) (0.1 / (attractor == shape::lorenz ? 20.0 : 12.0)), 1e-7f);

        float lo = 1.0f, hi = -1.0f;
        for (int i = 0; i < 200000; ++i)
        {
            const float v = tarvol::evalShapeOrRandom (run, attractor, 0.0, 1.0f / 48000.0f, true, 5.0f);
            ASSERT_TRUE (std::isfinite (v));
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
        EXPECT_GE (lo, -1.0f);
        EXPECT_LE (hi, 1.0f);
        EXPECT_GT (hi - lo, 0.2f) << attractor;
    }

    const auto d = tarvol::lorenzDeriv (1.0, 2.0, 3.0);
    EXPECT_DOUBLE_EQ (d.dx, 10.0);
    EXPECT_DOUBLE_EQ (d.dy, 1.0 * 25.0 - 2.0);
    EXPECT_DOUBLE_EQ (d.dz, 2.0 - 8.0);
}

TEST (SlotShapes, RestartGivesTheSameDrawsForTheSameSlot)
{
    SlotRunState a, b;
    // Ten extra draws move this state on, so matching a fresh one shows that restart also rewinds
    // the generator.
    a.restart (5);
    for (int i = 0; i < 10; ++i)
        tarvol::advanceRandomOnWrap (a, shape::curvy);
    a.restart (5);
    b.restart (5);
    for (int i = 0; i < 10; ++i)
    {
        tarvol::advanceRandomOnWrap (a, shape::curvy);
        tarvol::advanceRandomOnWrap (b, shape::curvy);
        ASSERT_EQ (a.randomNext, b.randomNext);
    }
    SlotRunState other;
    other.restart (6);
    EXPECT_NE (other.randomNow, b.randomNow);
}
