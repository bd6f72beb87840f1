#include "play/Evolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace VeskPlay;

TEST (PlayEvolution, LockOneNeverDriftsAndHomeOneReturns)
{
    Rng rng;
    const EvolveRange<float> floats { 0.0f, 2.0f, false };
    const EvolveRange<std::int32_t> ints { -24, 24, false };
    float f = 1.0f;
    std::int32_t i = 3;
    bool b = true;
    for (int n = 0; n < 500; ++n)
    {
        f = evolveFloat (f, 1.0f, floats, { 1.0f, 1.0f, 0.0f }, rng);
        i = evolveInt (i, 3, ints, { 1.0f, 1.0f, 0.0f }, rng);
        b = evolveBool (b, true, { 1.0f, 1.0f, 0.0f }, rng);
    }
    EXPECT_EQ (f, 1.0f);
    EXPECT_EQ (i, 3);
    EXPECT_TRUE (b);

    // With lock 0 every step drifts; with home 1 a drifted step comes back next time.
    const EvolveAmounts wander { 0.0f, 1.0f, 1.0f };
    for (int n = 0; n < 100; ++n)
    {
        const float drifted = evolveFloat (1.0f, 1.0f, floats, wander, rng);
        ASSERT_NE (drifted, 1.0f);
        ASSERT_GE (drifted, 0.0f);
        ASSERT_LE (drifted, 2.0f);
        ASSERT_EQ (evolveFloat (drifted, 1.0f, floats, wander, rng), 1.0f);

        const auto moved = evolveInt (3, 3, ints, wander, rng);
        ASSERT_GE (std::abs (moved - 3), 1);
        ASSERT_EQ (evolveInt (moved, 3, ints, wander, rng), 3);
        ASSERT_EQ (evolveBool (! b, b, wander, rng), b);
    }
}

TEST (PlayEvolution, DriftsStayInRangeAndClampedDrawnValuesAreHome)
{
    Rng rng;
    const EvolveRange<std::int32_t> narrow { 2, 4, true };
    std::int32_t v = 3;
    for (int n = 0; n < 300; ++n)
    {
        v = evolveInt (v, 10, narrow, { 0.3f, 1.0f, 0.1f }, rng);
        ASSERT_GE (v, 2);
        ASSERT_LE (v, 4);
    }
    EXPECT_EQ (evolveInt (2, 10, narrow, { 0.0f, 1.0f, 1.0f }, rng), 4) << "home is the drawn value clamped";

    // Extreme bounds cannot overflow the span or the move.
    const EvolveRange<std::int32_t> full { std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max(), false };
    std::int32_t far = 0;
    for (int n = 0; n < 100; ++n)
    {
        v = evolveInt (v, 0, full, { 0.0f, 1.0f, 0.0f }, rng);
        far = std::max (far, v < 0 ? -(v + 1) : v);
    }
    EXPECT_GT (far, 1 << 20) << "a full-width range drifts by large steps";
}

TEST (PlayEvolution, LanesThatDoNotEvolveDrawNothing)
{
    Lane<float> playing = uniformLane (1.0f, false);
    const Lane<float> drawn = playing;
    Rng rng;
    const auto before = rng.state;
    mutateFloatStep (playing, drawn, 0, { 0.0f, 1.0f, 0.0f }, { 0.0f, 2.0f, false }, rng);
    playing.gen = true;
    playing.locked = true;
    mutateFloatStep (playing, drawn, 0, { 0.0f, 1.0f, 0.0f }, { 0.0f, 2.0f, false }, rng);
    EXPECT_EQ (rng.state, before);
    EXPECT_EQ (playing.v[0], 1.0f);

    playing.locked = false;
    mutateFloatStep (playing, drawn, 99, { 0.0f, 1.0f, 0.0f }, { 0.0f, 2.0f, false }, rng); // step 99 is step 63
    EXPECT_NE (playing.v[63], 1.0f);
    EXPECT_EQ (playing.v[0], 1.0f);
}
