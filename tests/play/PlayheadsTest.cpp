/*
 * Moves lane playheads and checks the positions they give against short written-out sequences.
 * Each walk starts from a fresh state and generator, and its first call yields step 0 before any
 * movement. The reset test places the playheads at one common offset, wrapped to the length of
 * each lane.
 */
#include "play/Playheads.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VeskPlay;

namespace
{
std::vector<int> walk (PatternMode mode, int length, int steps)
{
    Rng rng;
    PlayheadState state;
    std::vector<int> positions;
    for (int i = 0; i < steps; ++i)
        positions.push_back (advanceLanePlayhead ((int) mode, length, 1.0f, 0.25f, rng, state));
    return positions;
}
} // namespace

TEST (PlayLanePlayheads, LanesMoveOverTheirOwnLength)
{
    EXPECT_EQ (walk (PatternMode::normal, 3, 7), (std::vector<int> { 0, 1, 2, 0, 1, 2, 0 }));
    EXPECT_EQ (walk (PatternMode::reverse, 3, 5), (std::vector<int> { 0, 2, 1, 0, 2 }));
    // The end steps play once per turn, not twice.
    EXPECT_EQ (walk (PatternMode::pendulum, 3, 7), (std::vector<int> { 0, 1, 2, 1, 0, 1, 2 }));
    EXPECT_EQ (walk (PatternMode::oneShot, 3, 6), (std::vector<int> { 0, 1, 2, 2, 2, 2 })); // freezes at its end
    EXPECT_EQ (walk (PatternMode::staticStep, 3, 3), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ (walk ((PatternMode) 42, 2, 3), (std::vector<int> { 0, 1, 0 })); // unknown modes play forward
    for (auto mode : { PatternMode::normal, PatternMode::pendulum, PatternMode::random, PatternMode::oneShot })
        EXPECT_EQ (walk (mode, 1, 4), (std::vector<int> { 0, 0, 0, 0 }));

    for (int p : walk (PatternMode::random, 5, 200))
        ASSERT_TRUE (p >= 0 && p < 5);
}

TEST (PlayLanePlayheads, ResetPutsEachLaneAtTheOffsetWithinItsLength)
{
    Lanes lanes;
    lanes.vel.length = 3;
    lanes.gate.length = 8;
    // A length of 0 cannot be used to wrap the offset, so this lane must land on 0.
    lanes.harmonic.length = 0;
    std::array<PlayheadState, numLanes> heads {};
    heads[0].direction = -1;
    resetLanePlayheads (lanes, 7, heads);
    // The offset 7 wraps to 7 % 3 = 1 here, while the eight-step gate lane keeps 7.
    EXPECT_EQ (heads[(size_t) LaneId::vel].position, 1);
    EXPECT_EQ (heads[(size_t) LaneId::vel].direction, 1);
    EXPECT_EQ (heads[(size_t) LaneId::gate].position, 7);
    EXPECT_EQ (heads[(size_t) LaneId::harmonic].position, 0);
    EXPECT_EQ (heads[(size_t) LaneId::oct].position, 0);

    // A shrunk lane starts over instead of reading past its end.
    Rng rng;
    // Position 7 gives 0 here, not the wrapped 7 % 2 = 1.
    EXPECT_EQ (advanceLanePlayhead ((int) PatternMode::normal, 2, 1.0f, 0.25f, rng, heads[(size_t) LaneId::gate]), 0);
}
