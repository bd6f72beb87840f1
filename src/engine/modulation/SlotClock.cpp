/*
 * Keeps a slot's phase running freely, at a tempo-synced rate or locked to the song position. For
 * a block, startSlotClock works out the cycle length and may set the phase from the song;
 * updateSlotRate then needs that ClockBlock to derive the per-sample increment and to decide when
 * a changed sync multiplier takes over. After that, advanceSlotPhase or advanceMsegPhase moves the
 * phase by one sample and lands a pending change. SyncMultState carries the applied and pending
 * exponents between these calls.
 */
#include "engine/modulation/SlotClock.h"

#include "engine/modulation/ModEngine.h"
#include "engine/modulation/SlotShapes.h"

#include <algorithm>
#include <cmath>

namespace veskmseg
{
// The part before the loop end plays straight through once, then the phase wraps between the loop
// points: with a loop of 0.25 to 0.75, position 5 and length 4, 1.25 becomes 0.25. Reversed loop
// points are swapped, an empty loop rests on its point, and an unusable position or length gives
// 0.
double songPositionPhase (double position, double length, bool oneShot, float loopStart, float loopEnd) noexcept
{
    const double o = (! std::isfinite (position) || ! (length > 0.0)) ? 0.0 : std::max (position / length, 0.0);
    if (oneShot)
        return std::min (o, 1.0);

    double s = std::clamp ((double) loopStart, 0.0, 1.0), e = std::clamp ((double) loopEnd, 0.0, 1.0);
    if (s > e)
        std::swap (s, e);
    if (o >= e)
        return e > s ? std::fmod (o - s, e - s) + s : s;
    return o;
}
} // namespace veskmseg

namespace vesksynclock
{
double lockedMsegLoopPhase (double position, double length, float loopStart, float loopEnd) noexcept
{
    return veskmseg::songPositionPhase (position, length, false, loopStart, loopEnd);
}
} // namespace vesksynclock

namespace tarvol
{
namespace
{
constexpr double eps = 1.0e-6;

double fraction (double position, double length) noexcept
{
    if (! std::isfinite (position) || ! (length > 0.0))
        return 0.0;
    // floor rather than truncation keeps negative positions in order: -0.25 of a length gives
    // 0.75. A tiny negative value can round to exactly 1, which the range test turns into 0.
    const double f = position / length - std::floor (position / length);
    return (f >= 0.0 && f < 1.0) ? f : 0.0;
}

/** The locked phase at a song position for a pattern length. */
double lockedPhaseAt (const ClockBlock& b, const ClockInput& in, double position, double length) noexcept
{
    if (b.lockKind == 2)
        return b.songLock ? veskmseg::songPositionPhase (position, length, b.oneShot, in.loopStart, in.loopEnd)
                          : vesksynclock::lockedMsegLoopPhase (position, length, in.loopStart, in.loopEnd);
    return fraction (position, length);
}

/** Whether the song grid agrees with a switch at this position. */
bool agreesWithSong (const ClockBlock& b, const ClockInput& in, double position, double before, double after) noexcept
{
    const double d = std::abs (lockedPhaseAt (b, in, position, before) - lockedPhaseAt (b, in, position, after));
    // Phases on a circle may differ by nearly 1 and still be neighbours, such as 0.9999999 and 0.
    // Envelope phases are compared directly.
    return (b.lockKind == 2 ? d : std::min (d, 1.0 - d)) < eps;
}

/** The switch point a slot uses: 1 STEP, 2 BEAT, 3 BAR, 4 CYCLE. */
int switchMode (int setting, int source) noexcept
{
    const bool stepped = source == (int) SourceType::step || source == (int) SourceType::pachinko;
    if (setting < 0 || setting > 4)
        setting = 0;
    if (setting <= 1)
        return stepped ? 1 : 2;
    return setting;
}
} // namespace

double freeRateHz (float x) noexcept
{
    // Exponential from 0.05 Hz at 0 to 200 Hz at 1; 0.5 gives about 3.2 Hz.
    return x < 0.0f ? 0.05 : 0.05 * std::pow (4000.0, (double) std::min (x, 1.0f));
}

int clockCells (int source, int stepCount, int stepDirection, int pachinkoCount) noexcept
{
    if (source == (int) SourceType::step)
    {
        const int n = std::clamp (stepCount, 1, 64);
        // Direction 2 makes 14 cells of 8 steps; the lower limit covers a single step, where the
        // formula gives 0.
        return stepDirection == 2 ? std::max (2 * n - 2, 1) : n;
    }
    if (source == (int) SourceType::pachinko)
        return std::clamp (pachinkoCount, 1, 16);
    return 1;
}

int syncMultSteps (int set) noexcept { return set == 1 ? 3 : (set == 2 ? 7 : 5); }
// The middle step is the unchanged rate: updateSlotRate subtracts it, so set 0 spans exponents -2
// to 2, a quarter to four times the speed.
int syncMultMiddle (int set) noexcept { return set == 1 ? 1 : (set == 2 ? 3 : 2); }

int chooseSyncMultStep (int set, bool routed, float sum, int& chosen) noexcept
{
    const int steps = syncMultSteps (set);
    if (! routed)
    {
        chosen = -1;
        return syncMultMiddle (set);
    }

    const double position = (steps - 1) * std::clamp ((double) sum + 0.5, 0.0, 1.0);
    // Leaving a step takes a distance above 0.6, not 0.5, so a sum hovering at a midpoint does not
    // flicker. In set 0 with step 2 chosen, position 2.55 keeps 2 and 2.65 moves to 3. A chosen of
    // -1, left by an unrouted call, rounds afresh.
    if (chosen < 0 || chosen >= steps || std::abs (position - chosen) > 0.6)
        chosen = std::clamp ((int) std::lround (position), 0, steps - 1);
    return chosen;
}

ClockBlock startSlotClock (SlotClock& clock, SyncMultState& sync, veskmod::SlotRunState& run, int shape,
                           const ClockInput& in, const ClockTransport& t) noexcept
{
    ClockBlock b;
    b.cycle = std::max (1, in.syncNum) / (double) std::max (1, in.syncDen) * 4.0;

    if (in.global)
    {
        clock.syncedLastBlock = in.synced;
        if (in.synced && in.clocked)
            b.cycle *= std::exp2 (-sync.applied);
        else
            sync.reset();
    }

    const int anchor = (in.anchor < 0 || in.anchor > 3) ? 0 : in.anchor;
    const bool retrigOff = ! clock.retrig && ! in.retrigParam;
    b.lockKind = in.source == (int) SourceType::mseg ? 2 : 1;
    b.oneShot = in.source == (int) SourceType::mseg && in.envMode == 1;

    // offGrid rules out the lock: after a switch that the song grid disagrees with, locking would
    // make the phase jump.
    if (! (in.synced && t.positionWhilePlaying && in.global && ! sync.offGrid && in.clocked))
        return b;

    b.songLock = anchor == 2;
    const bool loopLock = anchor == 0 && retrigOff && (in.source != (int) SourceType::mseg || in.envMode == 2);
    if (! b.songLock && ! loopLock)
        return b;

    b.locked = true;
    const double length = in.cells * std::max (b.cycle, 0.0001);

    if (b.lockKind == 2)
    {
        clock.phase = lockedPhaseAt (b, in, t.position, length);
        return b;
    }

    const double target = fraction (t.position, length);
    const double old = clock.phase;
    double d = target - old;
    if (d > 0.5)
        d -= 1.0;
    else if (d < -0.5)
        d += 1.0;

    // A phase a hair ahead of the song is left alone; pulling it back over 0 would make it wrap a
    // second time.
    if (d > -eps && d < 0.0)
        return b;

    clock.phase = target;
    // Here the lock itself carried the phase over the wrap, as from 0.98 to 0.01 (d = 0.03).
    // advanceSlotPhase will not report that wrap, so the random shape is advanced now.
    if (in.source == (int) SourceType::lfo && old > target && d > 0.0 && lfoshape::isRandom (shape))
        advanceRandomOnWrap (run, shape);
    return b;
}

void updateSlotRate (SlotClock& clock, SyncMultState& sync, ClockBlock& b, const ClockInput& in,
                     const ClockTransport& t, float rateX, bool routed, float sum) noexcept
{
    const double rate = std::max (t.sampleRate, 1.0);
    double hz = in.synced ? (t.tempo / 60.0) / std::max (b.cycle, 0.0001) : freeRateHz (rateX);
    // One round of the phase covers in.cells cycles: at tempo 120 with a quarter-note cycle and 16
    // cells, 2 Hz becomes 0.125 Hz.
    hz /= std::max (in.cells, 1);
    if (! std::isfinite (hz))
        hz = 0.0;

    if (in.synced && in.global && in.clocked)
    {
        // A switch still waiting from the last block is dropped and decided again from the current
        // phase and tempo.
        sync.pending = false;
        const int set = (in.syncMultSet < 0 || in.syncMultSet > 2) ? 0 : in.syncMultSet;
        const int e = chooseSyncMultStep (set, routed, sum, sync.chosen) - syncMultMiddle (set);
        const int a = sync.applied;

        if (e != a)
        {
            const double factor = std::exp2 (e - a);
            const double u = clock.phase;
            const double p = t.position;
            // The phase at which the source wraps; an envelope outside loop mode has none, marked
            // by -1.
            const double w = in.source == (int) SourceType::mseg ? (in.envMode == 2 ? (double) in.loopEnd : -1.0) : 1.0;
            const bool hasWrap = w > 0.0;
            const double wrapPosition = hasWrap ? w : 1.0;
            const double before = in.cells * std::max (b.cycle, 0.0001);
            const double after = before / factor;

            enum { wait, now, pendingAt } decision = wait;
            double switchPhase = 0.0, switchPosition = p;

            const auto cycleRule = [&]
            {
                if (u <= eps)
                    decision = now;
                else if (hasWrap)
                {
                    decision = pendingAt;
                    // 2 lies beyond the phase range, so the switch lands through the wrap test of
                    // the advance functions instead.
                    switchPhase = 2.0;
                    switchPosition = p + before * (w - u) + before * 1.0e-9;
                }
                else if (u >= 0.999999)
                    decision = now;
            };

            const int mode = switchMode (in.syncMultSwitch, in.source);
            bool offGrid = false;

            if (mode == 4)
            {
                if (! b.locked)
                {
                    if (u <= 0.0 || (u >= 1.0 && ! hasWrap))
                        decision = now;
                    else if (hasWrap)
                    {
                        decision = pendingAt;
                        switchPhase = 2.0;
                    }
                }
                else
                {
                    // A locked slot waits until both lengths give the same song phase. Slowing
                    // from 2 to 4 quarter notes is refused at position 6 (0 against 0.5) and
                    // accepted at 8.
                    if ((u <= eps || (b.oneShot && b.songLock)) && agreesWithSong (b, in, p, before, after))
                        decision = now;
                    else if (hasWrap && w > u)
                    {
                        switchPosition = p + before * (w - u) + before * 1.0e-9;
                        if (agreesWithSong (b, in, switchPosition, before, after))
                        {
                            decision = pendingAt;
                            switchPhase = 2.0;
                        }
                    }
                }
            }
            else
            {
                const int timeSigNum = t.numerator > 0 ? t.numerator : 4;
                const int timeSigDen = t.denominator > 0 ? t.denominator : 4;
                const double perBar = timeSigNum * 4.0 / timeSigDen;
                double g = 0.0;
                if (mode == 1)
                    g = in.cells < 2 ? 0.0 : 1.0 / in.cells;
                else if (mode == 2)
                    g = 1.0 / before;
                else
                    g = perBar / before;

                if (g > 0.0 && g < wrapPosition)
                {
                    // The next grid line at or after u: with a spacing of 0.25 and u = 0.3, q is
                    // 0.5. The eps still accepts a line that was only just passed.
                    const double q = g * std::ceil ((u - eps) / g);
                    if (std::abs (u - q) <= eps)
                        decision = now;
                    else if (q >= wrapPosition - eps)
                        cycleRule();
                    else
                    {
                        decision = pendingAt;
                        switchPhase = q;
                        switchPosition = p + before * (q - u);
                    }
                }
                else
                {
                    cycleRule();
                }

                // STEP, BEAT and BAR switch even where the song grid disagrees, and note it so
                // that the lock is given up once the change is applied.
                if (b.locked && decision != wait)
                    offGrid = ! agreesWithSong (b, in, switchPosition, before, after);
            }

            if (decision == now)
            {
                sync.applied = e;
                b.cycle /= factor;
                hz *= factor;
                if (offGrid)
                    sync.offGrid = true;
            }
            else if (decision == pendingAt)
            {
                sync.pending = true;
                sync.pendingExponent = e;
                // Worked out ahead so that the per-sample code can change rate in the middle of a
                // block; until then the old increment runs.
                sync.pendingIncrement = (float) (factor * hz / rate);
                sync.switchPhase = switchPhase;
                sync.pendingOffGrid = offGrid;
            }
        }

        sync.shownApplied = sync.applied;
        sync.shownTarget = e;
    }

    clock.increment = (float) (hz / rate);
}

namespace
{
void landPendingSyncMult (SlotClock& clock, SyncMultState& sync) noexcept
{
    clock.increment = sync.pendingIncrement;
    sync.applied = sync.pendingExponent;
    sync.pending = false;
    if (sync.pendingOffGrid)
        sync.offGrid = true;
    sync.pendingOffGrid = false;
}
} // namespace

bool advanceSlotPhase (SlotClock& clock, SyncMultState& sync) noexcept
{
    clock.phase += (double) clock.increment;

    // Tested before the wrap takes 1 off, since a switch set for the wrap shows only while the
    // phase is still at 1 or more.
    if (sync.pending && (clock.phase >= sync.switchPhase || clock.phase >= 1.0))
        landPendingSyncMult (clock, sync);

    if (clock.phase >= 1.0)
    {
        clock.phase -= 1.0;
        return true;
    }
    if (! std::isfinite (clock.phase))
        clock.phase = 0.0;
    return false;
}

double nextMsegPhase (double phase, double step, int envMode, bool gate, float loopStart, float loopEnd) noexcept
{
    double p = phase + step;
    constexpr int oneShot = 1, loop = 2;
    // Modes other than one-shot and loop circle the loop while the gate is held and run on to the
    // end without it.
    if (envMode == oneShot || (envMode != loop && ! gate))
    {
        p = std::min (p, 1.0); // runs on to its end and holds
    }
    else
    {
        const double a = std::clamp ((double) loopStart, 0.0, 1.0), b = std::clamp ((double) loopEnd, 0.0, 1.0);
        const double s = std::min (a, b), e = std::max (a, b);
        if (p >= e)
            p = e > s ? std::fmod (p - s, e - s) + s : s;
    }
    return std::isfinite (p) ? p : 0.0;
}

void advanceMsegPhase (SlotClock& clock, SyncMultState& sync, int envMode, bool gate, float loopStart,
                       float loopEnd) noexcept
{
    const double before = clock.phase;
    clock.phase = nextMsegPhase (before, (double) clock.increment, envMode, gate, loopStart, loopEnd);

    // A phase that went down means the loop has wrapped.
    if (sync.pending && (clock.phase >= sync.switchPhase || clock.phase < before))
        landPendingSyncMult (clock, sync);
}
} // namespace tarvol
