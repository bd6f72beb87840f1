/*
 * Steps the playheads of patterns and lanes through their steps. The caller owns each
 * PlayheadState; a move reads the step to play now, then stores where the next call will stand, so
 * skipping or repeating a call shifts the sequence. Lanes go through the same move as patterns,
 * with their jump time first turned into a step count, and drop the end-of-pass flag. A reset puts
 * all lane states back to a common offset.
 */
#include "play/Playheads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VeskPlay
{
int jumpPeriodSteps (float randomTimeBeats, float stepLenQuarters) noexcept
{
    // The lower bound on the step length keeps a zero length from dividing by zero. Four beats
    // over 0.25 quarters give 16 steps.
    const auto steps = static_cast<double> (randomTimeBeats) / std::max (static_cast<double> (stepLenQuarters), 0.0001);
    // Written as a negated comparison so that NaN also ends up as 1.
    if (! (steps >= 1.0))
        return 1;
    // The cap keeps the rounded value within int.
    return static_cast<int> (std::lround (std::min (steps, 1.0e9)));
}

PlayheadMove movePlayhead (int mode, int length, int jumpPeriod, Rng& rng, PlayheadState& state) noexcept
{
    const int e = std::max (length, 1);
    int& p = state.position;
    // The length can shrink between calls, so a position now past the end restarts at step 0.
    if (p < 0 || p >= e)
        p = 0;

    // The step is captured before the switch moves p; only a finished one-shot overrides it below.
    PlayheadMove move { p, false };
    switch (static_cast<PatternMode> (mode))
    {
        case PatternMode::reverse:
            move.cycleEnded = p == 0;
            p = p == 0 ? e - 1 : p - 1;
            break;

        // With length 4 this plays 0 1 2 3 2 1 0 1: the end steps sound once per turn, and both
        // report a pass.
        case PatternMode::pendulum:
            // A single step has no neighbour to turn to: e - 2 would be -1.
            if (e < 2)
            {
                move.cycleEnded = true;
                break;
            }
            if (state.direction >= 0)
            {
                if (p >= e - 1)
                {
                    state.direction = -1;
                    p = e - 2;
                    move.cycleEnded = true;
                }
                else
                    ++p;
            }
            else if (p <= 0)
            {
                state.direction = 1;
                p = 1;
                move.cycleEnded = true;
            }
            else
                --p;
            break;

        case PatternMode::random:
        case PatternMode::randomStart:
        case PatternMode::randomEnd:
        {
            const auto counter = static_cast<std::uint32_t> (state.jumpCounter);
            // The counter starts at 0 after a reset, so the first move already jumps; with period
            // 4 it jumps again at 4 and 8. The jump target is heard on the following call.
            if (counter % static_cast<std::uint32_t> (std::max (jumpPeriod, 1)) == 0)
            {
                if (mode == static_cast<int> (PatternMode::random))
                    p = rng.below (e);
                else
                    p = mode == static_cast<int> (PatternMode::randomStart) ? 0 : e - 1;
            }
            else
                p = (p + 1) % e;
            const auto next = counter + 1;
            state.jumpCounter = static_cast<std::int32_t> (next & 0x7fffffffu);
            // Jumps make the position useless for marking passes, so a pass here is e steps
            // played.
            move.cycleEnded = next % static_cast<std::uint32_t> (e) == 0;
            break;
        }

        case PatternMode::oneShot:
            // The last step is returned normally once while setting the flag; later calls repeat
            // it, and no pass is reported.
            if (state.finished)
                move.position = e - 1;
            else if (p < e - 1)
                ++p;
            else
                state.finished = true;
            break;

        case PatternMode::staticStep:
            break;

        case PatternMode::normal:
        default:
            p = (p + 1) % e;
            move.cycleEnded = p == 0;
            break;
    }
    return move;
}

int advanceLanePlayhead (int mode, int length, float randomTimeBeats, float stepLenQuarters, Rng& rng,
                         PlayheadState& state) noexcept
{
    return movePlayhead (mode, length, jumpPeriodSteps (randomTimeBeats, stepLenQuarters), rng, state).position;
}

int laneLength (const Lanes& lanes, LaneId lane) noexcept
{
    switch (lane)
    {
        case LaneId::vel: return lanes.vel.length;
        case LaneId::gate: return lanes.gate.length;
        case LaneId::oct: return lanes.oct.length;
        case LaneId::transp: return lanes.transp.length;
        case LaneId::chance: return lanes.chance.length;
        case LaneId::ratchet: return lanes.ratchet.length;
        case LaneId::tie: return lanes.tie.length;
        case LaneId::slide: return lanes.slide.length;
        case LaneId::accent: return lanes.accent.length;
        case LaneId::timbreA: return lanes.timbreA.length;
        case LaneId::timbreB: return lanes.timbreB.length;
        case LaneId::harmonic: return lanes.harmonic.length;
    }
    return 1;
}

void resetLanePlayheads (const Lanes& lanes, int offset, std::array<PlayheadState, numLanes>& playheads) noexcept
{
    for (int i = 0; i < numLanes; ++i)
    {
        // Each lane wraps the offset by its own length: offset 5 starts a 3-step lane at step 2.
        // Negative offsets count as 0.
        const int e = std::max (laneLength (lanes, static_cast<LaneId> (i)), 1);
        playheads[(size_t) i] = { std::max (offset, 0) % e, 1, false, 0 };
    }
}
} // namespace VeskPlay
