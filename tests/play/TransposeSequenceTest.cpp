/*
 * Checks the level sequence each transpose shape builds for a range. The builder fills a fixed
 * array and returns how many entries count; the Rng and TransposeMemory passed in carry state
 * between calls. Fixed shapes are compared exactly, random ones by the rules they keep.
 */
#include "play/TransposeSequence.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VeskPlay;

namespace
{
std::vector<int> sequenceOf (TransposeShape shape, int range)
{
    // A new generator and memory for each call keep one case from affecting the next.
    Rng rng;
    TransposeMemory memory;
    TransposeLevels levels {};
    const int length = buildTransposeSequence ((int) shape, range, rng, memory, levels);
    return { levels.begin(), levels.begin() + length };
}
} // namespace

TEST (TransposeSequence, ShapesBuildTheirLevels)
{
    using S = TransposeShape;
    struct Case
    {
        S shape;
        int range;
        std::vector<int> expected;
    };
    // Diverge is converge reversed: range 3 gives 0, 2, 1 and then 1, 2, 0, and convergeDiverge
    // joins both, repeating the turning level. An unknown shape or a range of 0 still yields one
    // level, 0, so the sequence is never empty.
    const std::vector<Case> cases {
        { S::up, 3, { 0, 1, 2 } },
        { S::down, 3, { 0, -1, -2 } },
        { S::upDown, 2, { 0, 1, 0, -1 } },
        { S::downPlusUp, 2, { 0, -1, 0, 1 } },
        { S::thumbUp, 3, { 0, 1, 0, 2 } },
        { S::thumbUpDown, 3, { 0, 1, 0, 2, 2, 0, 1, 0 } },
        { S::pinkyUp, 3, { 2, 0, 2, 1 } },
        { S::pinkyUpDown, 1, { 0, 0 } },
        { S::thumbUpDown, 1, { 0, 0 } },
        { S::thumbUp, 1, { 0 } },
        { S::converge, 4, { 0, 3, 1, 2 } },
        { S::diverge, 3, { 1, 2, 0 } },
        { S::convergeDiverge, 3, { 0, 2, 1, 1, 2, 0 } },
        { S::chord, 5, { 0 } },
        { (S) 99, 5, { 0 } },
        { S::up, 0, { 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sequenceOf (c.shape, c.range), c.expected) << "shape " << (int) c.shape << " range " << c.range;
}

TEST (TransposeSequence, RandomShapesStayInRangeAndRndOnceHoldsItsDraw)
{
    Rng rng;
    TransposeMemory memory;
    TransposeLevels levels {};
    for (auto shape : { TransposeShape::random, TransposeShape::randomNoDuplicate, TransposeShape::randomDrift })
        for (int cycle = 0; cycle < 20; ++cycle)
        {
            const int length = buildTransposeSequence ((int) shape, 5, rng, memory, levels);
            ASSERT_EQ (length, 5);
            // Repeats are checked inside a cycle only; the last level of one cycle may equal the
            // first of the next.
            for (int i = 0; i < length; ++i)
            {
                ASSERT_GE (levels[(size_t) i], 0);
                ASSERT_LE (levels[(size_t) i], 4);
                if (shape == TransposeShape::randomNoDuplicate && i > 0)
                    ASSERT_NE (levels[(size_t) i], levels[(size_t) i - 1]);
            }
        }

    // The first call may draw; the ten after it share its memory and must return that level in all
    // 8 places.
    buildTransposeSequence ((int) TransposeShape::randomOnce, 8, rng, memory, levels);
    const int taken = levels[0];
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        ASSERT_EQ (buildTransposeSequence ((int) TransposeShape::randomOnce, 8, rng, memory, levels), 8);
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ (levels[(size_t) i], taken);
    }
}
