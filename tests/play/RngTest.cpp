/*
 * Checks how a pattern seed becomes the generator's state and which values are drawn from it.
 */
#include "play/Rng.h"

#include <gtest/gtest.h>

using VeskPlay::Rng;

TEST (PlayRng, SeedsNeverGiveTheZeroState)
{
    Rng rng;
    // Zero shifted and XORed stays zero, so the generator would be stuck there; a fixed non-zero
    // state takes its place.
    rng.seedFromPattern (-244002641); // 0xF174D0AF: s * 0x9E3779B1 + 1 wraps to 0
    EXPECT_EQ (rng.state, 0x9E3779B9u);

    rng.seedFromPattern (1);
    EXPECT_EQ (rng.state, 0x9E3779B1u + 1u);
}

TEST (PlayRng, XorshiftStepsAndDerivedValues)
{
    Rng rng;
    rng.state = 1;
    EXPECT_EQ (rng.next(), 270369u); // 1 ^ 1<<13, ^ >>17, ^ <<5
    Rng same;
    same.state = 1;
    same.next();
    EXPECT_EQ (same.state, rng.state);

    Rng a;
    for (int i = 0; i < 1000; ++i)
    {
        const float u = a.uniform();
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        ASSERT_LT (a.below (7), 7);
    }
}
