/*
 * Checks the clock that drives a modulation slot. For a block, startSlotClock places the phase,
 * locking it to the song position where the settings allow, and updateSlotRate then sets the
 * increment and decides when a SYNC MULT change takes effect. advanceSlotPhase moves the phase
 * step by step and lands a pending change. SlotClock, SyncMultState and SlotRunState carry the
 * results between these calls, so the order matters.
 */
#include "engine/modulation/SlotClock.h"

#include <gtest/gtest.h>

#include <cmath>

using tarvol::ClockInput;
using tarvol::ClockTransport;
using tarvol::SlotClock;
using tarvol::SyncMultState;

namespace
{
constexpr int lfo = 0, step = 3, mseg = 8;

ClockInput synced (int num, int den, int source = lfo)
{
    ClockInput in;
    in.source = source;
    in.clocked = true;
    in.synced = true;
    in.syncNum = num;
    in.syncDen = den;
    return in;
}

// position counts quarter notes, which last 0.5 s at the default 120 BPM.
ClockTransport at (double position, bool playing = true, double bpm = 120.0)
{
    ClockTransport t;
    t.positionWhilePlaying = playing;
    t.position = position;
    t.tempo = bpm;
    t.sampleRate = 48000.0;
    return t;
}

/** The rate in Hz that one block sets up. */
double hzOf (const ClockInput& in, float rate = 0.0f, bool routed = false, float sum = 0.0f)
{
    // The transport is stopped at position 0, so no song lock interferes and a multiplier change
    // applies at once. increment is in cycles per sample, hence the factor 48000.
    SlotClock clock;
    SyncMultState sync;
    veskmod::SlotRunState run;
    auto block = tarvol::startSlotClock (clock, sync, run, 0, in, at (0.0, false));
    tarvol::updateSlotRate (clock, sync, block, in, at (0.0, false), rate, routed, sum);
    return clock.increment * 48000.0;
}
} // namespace

TEST (SlotClock, FreeAndSyncedRates)
{
    ClockInput free;
    free.clocked = true;
    EXPECT_NEAR (hzOf (free, 0.0f), 0.05, 1e-6);
    EXPECT_NEAR (hzOf (free, 1.0f), 200.0, 1e-3);
    // The rate is exponential, 0.05 * 4000^rate, so the middle gives 0.05 * 63.2 = 3.16 Hz. Rates
    // outside 0..1 are clamped to the ends.
    EXPECT_NEAR (hzOf (free, 0.5f), 0.05 * std::sqrt (4000.0), 1e-3);
    EXPECT_NEAR (hzOf (free, -0.3f), 0.05, 1e-6);
    EXPECT_NEAR (hzOf (free, 3.0f), 200.0, 1e-3);

    // 3/8 is 1.5 quarter notes, or 0.75 s at 120 BPM, and 1 / 0.75 = 1.333 Hz.
    EXPECT_NEAR (hzOf (synced (3, 8)), 4.0 / 3.0, 1e-4);
    EXPECT_NEAR (hzOf (synced (1, 4)), 2.0, 1e-4);
    EXPECT_NEAR (hzOf (synced (1, 4), 0.9f), 2.0, 1e-4) << "rate has no effect while synced";

    auto stepSlot = synced (1, 4, step);
    stepSlot.cells = tarvol::clockCells (step, 8, 0, 8);
    EXPECT_NEAR (hzOf (stepSlot), 0.25, 1e-5) << "8 steps of a quarter note";

    // With the third argument at 2 the counts follow 2n - 2: 4 cells give 6 and 16 give 30. A
    // single cell would give 0, so it stays at 1.
    EXPECT_EQ (tarvol::clockCells (step, 1, 2, 8), 1);
    EXPECT_EQ (tarvol::clockCells (step, 4, 2, 8), 6);
    EXPECT_EQ (tarvol::clockCells (step, 16, 2, 8), 30);
    EXPECT_EQ (tarvol::clockCells (6, 8, 0, 40), 16);
}

TEST (SlotClock, SyncMultStepsWithHysteresis)
{
    // -1 means that nothing is chosen yet. The variable carries the held step from call to call,
    // so the moves below form one sequence and cannot be reordered.
    int chosen = -1;
    EXPECT_EQ (tarvol::chooseSyncMultStep (0, true, 0.0f, chosen), 2);
    struct Move { float sum; int expected; };
    const Move moves[] = { { 0.1f, 2 }, { 0.2f, 3 }, { 0.15f, 3 }, { 0.05f, 2 }, { 0.5f, 4 }, { -0.5f, 0 } };
    for (const auto& m : moves)
        EXPECT_EQ (tarvol::chooseSyncMultStep (0, true, m.sum, chosen), m.expected) << m.sum;

    // The second argument is off: the sum of 0.5 is ignored, the middle step comes back and the
    // held choice is cleared.
    EXPECT_EQ (tarvol::chooseSyncMultStep (0, false, 0.5f, chosen), 2);
    EXPECT_EQ (chosen, -1);
    EXPECT_EQ (tarvol::chooseSyncMultStep (2, true, 0.5f, chosen) - tarvol::syncMultMiddle (2), 3);
    EXPECT_EQ (tarvol::chooseSyncMultStep (1, true, -0.5f, chosen) - tarvol::syncMultMiddle (1), -1);

    // x2 on a 3/8 LFO at its cycle start applies at once: 2.667 Hz.
    EXPECT_NEAR (hzOf (synced (3, 8), 0.0f, true, 0.2f), 8.0 / 3.0, 1e-4);
}

TEST (SlotClock, SongLockFollowsThePosition)
{
    SlotClock clock;
    SyncMultState sync;
    veskmod::SlotRunState run;
    const auto halfNote = synced (1, 2);

    // A half note spans 2 quarter notes, so position 5.5 is 2.75 cycles in.
    tarvol::startSlotClock (clock, sync, run, 0, halfNote, at (5.5));
    EXPECT_NEAR (clock.phase, 0.75, 1e-9);

    // A 1/4 LFO at 0.25 is not pulled back by less than a millionth.
    const auto quarter = synced (1, 4);
    clock.phase = 0.25;
    tarvol::startSlotClock (clock, sync, run, 0, quarter, at (10.2499995));
    // Exact equality is meant: the song phase 0.2499995 is 0.0000005 away, so the phase must not
    // be written at all.
    EXPECT_EQ (clock.phase, 0.25);
    tarvol::startSlotClock (clock, sync, run, 0, quarter, at (10.2));
    EXPECT_NEAR (clock.phase, 0.2, 1e-9);

    // Stopped transport, RETRIG on, or a FREE anchor: no lock.
    clock.phase = 0.4;
    tarvol::startSlotClock (clock, sync, run, 0, quarter, at (10.7, false));
    EXPECT_EQ (clock.phase, 0.4);
    auto retrig = quarter;
    retrig.retrigParam = true;
    EXPECT_FALSE (tarvol::startSlotClock (clock, sync, run, 0, retrig, at (10.7)).locked);
    auto freeAnchor = quarter;
    freeAnchor.anchor = 3;
    EXPECT_FALSE (tarvol::startSlotClock (clock, sync, run, 0, freeAnchor, at (10.7)).locked);
    // Copied from retrig, so this anchor has to lock even with RETRIG on.
    auto songAnchor = retrig;
    songAnchor.anchor = 2;
    EXPECT_TRUE (tarvol::startSlotClock (clock, sync, run, 0, songAnchor, at (10.7)).locked);

    // A random LFO that the lock carries forward through the wrap draws its next value.
    run.restart (0);
    // Read before the call, which moves it into randomNow. Going from 0.9 to 0.1 is a forward step
    // of 0.2 across the wrap.
    const float next = run.randomNext;
    clock.phase = 0.9;
    tarvol::startSlotClock (clock, sync, run, 5, quarter, at (11.1));
    EXPECT_EQ (run.randomNow, next);
}

TEST (SlotClock, MsegSongPhase)
{
    // The phase runs to the loop end and then repeats the loop: 1.7 - 0.2 = 1.5, less two loops of
    // 0.6 leaves 0.3, and 0.2 + 0.3 = 0.5.
    EXPECT_NEAR (veskmseg::songPositionPhase (1.7, 1.0, false, 0.2f, 0.8f), 0.5, 1e-7);
    EXPECT_EQ (veskmseg::songPositionPhase (1.7, 1.0, true, 0.2f, 0.8f), 1.0);
    // Reversed loop ends, a loop of zero length and a position that is not a number must still
    // give a phase within 0..1.
    EXPECT_NEAR (veskmseg::songPositionPhase (0.5, 1.0, false, 0.8f, 0.2f), 0.5, 1e-9);
    EXPECT_EQ (veskmseg::songPositionPhase (2.0, 1.0, false, 0.4f, 0.4f), 0.4f);
    EXPECT_EQ (veskmseg::songPositionPhase (std::nan (""), 1.0, false, 0.0f, 1.0f), 0.0);
    EXPECT_NEAR (vesksynclock::lockedMsegLoopPhase (1.7, 1.0, 0.2f, 0.8f), 0.5, 1e-7);
}

TEST (SlotClock, SwitchPointsOfAChange)
{
    // A locked one-bar LFO at phase 0.3 switching to x2 on the BEAT grid: pending at 0.5.
    SlotClock clock;
    SyncMultState sync;
    veskmod::SlotRunState run;
    const auto bar = synced (1, 1);
    auto block = tarvol::startSlotClock (clock, sync, run, 0, bar, at (1.2));
    ASSERT_TRUE (block.locked);
    ASSERT_NEAR (clock.phase, 0.3, 1e-9);
    tarvol::updateSlotRate (clock, sync, block, bar, at (1.2), 0.0f, true, 0.2f);
    EXPECT_TRUE (sync.pending);
    // The next beat after 1.2 is 2, which is 2 / 4 = 0.5 of the bar. applied counts steps from x1,
    // so it stays 0 while shownTarget already names x2.
    EXPECT_NEAR (sync.switchPhase, 0.5, 1e-9);
    EXPECT_EQ (sync.applied, 0);
    EXPECT_EQ (sync.shownTarget, 1);
    EXPECT_TRUE (sync.pendingOffGrid) << "a two-beat cycle from beat 2 leaves the bar grid";

    // The voices' phase advance lands it at 0.5.
    clock.phase = 0.49999;
    for (int i = 0; i < 20; ++i)
        tarvol::advanceSlotPhase (clock, sync);
    EXPECT_EQ (sync.applied, 1);
    EXPECT_TRUE (sync.offGrid);
    EXPECT_FALSE (sync.pending);
    EXPECT_NEAR (clock.increment * 48000.0, 1.0, 1e-5);

    // CYCLE, locked, x1 -> x2: pending at the wrap, where both lengths agree.
    auto cycle = bar;
    cycle.syncMultSwitch = 4;
    SlotClock c2;
    SyncMultState s2;
    auto b2 = tarvol::startSlotClock (c2, s2, run, 0, cycle, at (1.2));
    tarvol::updateSlotRate (c2, s2, b2, cycle, at (1.2), 0.0f, true, 0.2f);
    EXPECT_TRUE (s2.pending);
    // 2.0 lies outside the 0..1 phase range, so it stands for the wrap and not for a point inside
    // the cycle.
    EXPECT_EQ (s2.switchPhase, 2.0);

    // A free (unlocked) LFO at phase 0 switches at once.
    SlotClock c3;
    SyncMultState s3;
    auto b3 = tarvol::startSlotClock (c3, s3, run, 0, bar, at (0.0, false));
    tarvol::updateSlotRate (c3, s3, b3, bar, at (0.0, false), 0.0f, true, 0.2f);
    EXPECT_EQ (s3.applied, 1);
    // updateSlotRate also changes the block it is given: four quarter notes at x2 make a cycle of
    // 2.
    EXPECT_NEAR (b3.cycle, 2.0, 1e-9);

    // Leaving sync resets the SYNC MULT state.
    auto unsynced = bar;
    unsynced.synced = false;
    tarvol::startSlotClock (c3, s3, run, 0, unsynced, at (0.0, false));
    EXPECT_EQ (s3.applied, 0);
    EXPECT_EQ (s3.chosen, -1);

    // A one-shot MSEG has no wrap point: a CYCLE switch waits until its end.
    auto oneShot = synced (1, 1, mseg);
    oneShot.envMode = 1;
    oneShot.syncMultSwitch = 4;
    SlotClock c4;
    SyncMultState s4;
    c4.phase = 0.6;
    auto b4 = tarvol::startSlotClock (c4, s4, run, 0, oneShot, at (0.0, false));
    tarvol::updateSlotRate (c4, s4, b4, oneShot, at (0.0, false), 0.0f, true, 0.2f);
    EXPECT_FALSE (s4.pending);
    EXPECT_EQ (s4.applied, 0);
}

TEST (SlotClock, PhaseAdvanceWraps)
{
    SlotClock clock;
    SyncMultState sync;
    // 0.3f is slightly more than 0.3, so ten steps add up to just over 3 and the third wrap falls
    // on the last step.
    clock.increment = 0.3f;
    int wraps = 0;
    for (int i = 0; i < 10; ++i)
        wraps += tarvol::advanceSlotPhase (clock, sync) ? 1 : 0;
    EXPECT_EQ (wraps, 3);
    EXPECT_GE (clock.phase, 0.0);
    EXPECT_LT (clock.phase, 1.0);
}
