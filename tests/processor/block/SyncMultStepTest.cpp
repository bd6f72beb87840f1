/*
 * Checks how a modulation sum picks a rate multiplier step and when the change takes effect. Calls
 * to advance return the exponent in use, so 1 means twice the rate, and carry the chosen step from
 * one call to the next. A synced rate holds a change back until a block reaches the chosen grid
 * point; without sync or a song position it applies at once.
 */
#include "processor/block/SyncMultStep.h"

#include <gtest/gtest.h>

#include <limits>

using veskblock::SyncMult;

namespace
{
const SyncMult::Sync synced { true, 1, 4 };
const SyncMult::Sync unsyncedRate { false, 1, 4 };

SyncMult::Block at (double position, double quarters = 0.0213, int num = 4, int den = 4)
{
    return { quarters, position, num, den };
}
} // namespace

TEST (SyncMultStep, ModulationPicksAStepWithHysteresis)
{
    SyncMult s;
    EXPECT_EQ (s.advance (false, 0.3f, 0, 0, unsyncedRate, at (0.0)), 0);
    EXPECT_EQ (s.chosenStep, -1);

    // The cases share one object and depend on their order: sum 0.1 gives step 2 when coming from
    // step 2, but step 3 after 0.2 has moved it up. Reordering them would lose the hysteresis
    // check.
    struct Case { int set; float sum; int step, exponent; };
    // Set 0 (5 steps): sum 0 is the middle; 0.1 (x = 2.4) keeps it, 0.2 (x = 2.8) moves up.
    for (const auto& c : { Case { 0, 0.0f, 2, 0 }, Case { 0, 0.1f, 2, 0 }, Case { 0, 0.2f, 3, 1 },
                           Case { 0, 0.1f, 3, 1 }, Case { 0, -0.5f, 0, -2 }, Case { 1, 0.5f, 2, 1 },
                           Case { 2, -0.5f, 0, -3 }, Case { 2, 0.5f, 6, 3 }, Case { 3, 0.0f, 2, 0 } })
    {
        EXPECT_EQ (s.advance (true, c.sum, c.set, 0, unsyncedRate, at (0.0)), c.exponent) << c.set << " " << c.sum;
        EXPECT_EQ (s.chosenStep, c.step) << c.set << " " << c.sum;
        EXPECT_EQ (s.shown.load(), c.exponent);
    }
    EXPECT_EQ (s.advance (false, 0.5f, 0, 0, unsyncedRate, at (0.0)), 0) << "routing gone: back to x1";
    EXPECT_EQ (s.chosenStep, -1);
}

TEST (SyncMultStep, SyncedChangesWaitForTheirGridPoint)
{
    // 120 BPM at 48 kHz in 512-sample blocks: 0.0213 quarter notes per block.
    const double B = veskblock::blockQuarterNotes (512, 48000.0, 120.0);
    EXPECT_NEAR (B, 0.02133, 1.0e-4);

    // The first position lies in a block without the grid point, the second just before it: 3.99 +
    // 0.0213 passes beat 4, and 3.49 + 0.0213 passes the 7/8 bar line at 3.5. The bar case waits
    // at 3.0, which is a beat but no bar line.
    struct Case { int switchAt; int num, den; double waitsAt, landsAt; };
    for (const auto& c : { Case { 0, 4, 4, 3.5, 3.99 },     // BEAT
                           Case { 3, 7, 8, 3.0, 3.49 },     // BAR of 7/8 = 3.5 quarters
                           Case { 4, 4, 4, 0.5, 0.99 } })   // CYCLE of the synced 1/4
    {
        SyncMult s;
        EXPECT_EQ (s.advance (true, 0.2f, 0, c.switchAt, synced, at (c.waitsAt, B, c.num, c.den)), 0) << c.switchAt;
        EXPECT_EQ (s.advance (true, 0.2f, 0, c.switchAt, synced, at (c.landsAt, B, c.num, c.den)), 1) << c.switchAt;
    }

    // The same position 3.5 made the synced BEAT case wait.
    SyncMult unsynced;
    EXPECT_EQ (unsynced.advance (true, 0.2f, 0, 0, unsyncedRate, at (3.5, B)), 1) << "not synced: at once";
    SyncMult lost;
    EXPECT_EQ (lost.advance (true, 0.2f, 0, 3, synced, at (std::numeric_limits<double>::quiet_NaN(), B)), 1)
        << "no song position: at once";
}
