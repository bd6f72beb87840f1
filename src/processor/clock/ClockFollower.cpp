/*
 * Estimates tempo and a quarter-note position from timestamped clock ticks and transport messages.
 * Each tick first measures the tempo over the ring of past tick times, then, while running, pulls
 * the position towards the tick grid. Start, continue and a song position received while running
 * set resync, so the next tick lands exactly on startPosition. Between ticks a reader extrapolates
 * from position and positionTime with tempoInUse().
 */
#include "processor/clock/ClockFollower.h"

#include <algorithm>
#include <cmath>

namespace vesksa
{
void ClockFollower::onTick (double t) noexcept
{
    // A gap of more than half a second restarts the tempo history.
    if (count > 0 && t - lastTickTime > 0.5)
        count = 0;

    tickTimes[(size_t) writeIndex] = t;
    writeIndex = (writeIndex + 1) % historySize;
    const int n = std::min (count, historySize - 1);
    count = n + 1;

    if (n >= 2)
    {
        // writeIndex has already moved on, so the newest tick is at writeIndex - 1. Adding 2 *
        // historySize keeps the operand from going negative: writeIndex 0 with n = 48 gives 49,
        // which wraps to slot 0.
        const double earlier = tickTimes[(size_t) ((writeIndex - 1 - n + 2 * historySize) % historySize)];
        const double d = t - earlier;
        if (d > 1.0e-6)
        {
            // n intervals of 1/24 quarter note took d seconds: 48 intervals in 1.0 s give 120.
            tempo = std::clamp (n * 60.0 / (24.0 * d), 20.0, 300.0);
            tempoValid = true;
        }
    }

    if (running)
    {
        const double expected = resync ? startPosition : lastTickPosition + 1.0 / 24.0;
        if (resync)
        {
            position = expected;
        }
        else
        {
            const double predicted = position + tempoInUse() * std::max (0.0, t - positionTime) / 60.0;
            const double error = expected - predicted;
            // An error above a quarter of a quarter note jumps to the grid; a smaller one is
            // corrected by a fifth per tick, which smooths jitter.
            position = std::abs (error) > 0.25 ? expected : predicted + 0.2 * error;
        }
        positionTime = t;
        lastTickPosition = expected;
        resync = false;
    }

    lastTickTime = t;
    ticking = true;
}

void ClockFollower::onStart (double t) noexcept
{
    startPosition = lastTickPosition = position = 0.0;
    positionTime = t;
    running = true;
    resync = true;
}

void ClockFollower::onContinue (double t) noexcept
{
    if (! running)
        positionTime = t;
    running = true;
    resync = true;
}

void ClockFollower::onStop (double t) noexcept
{
    if (running)
    {
        position += std::max (0.0, t - positionTime) * tempoInUse() / 60.0;
        // Continue resumes on a whole tick: 1.03 becomes 25/24.
        startPosition = std::round (position * 24.0) / 24.0; // halves away from zero
    }
    running = false;
}

void ClockFollower::onSongPosition (int value, double t) noexcept
{
    startPosition = lastTickPosition = position = value / 4.0;
    positionTime = t;
    if (running)
        resync = true;
}
} // namespace vesksa
