#pragma once

#include <cmath>

namespace veskvoice
{
/** An oscillator phase brought back into 0..4096 (two periods of level-0 units). */
inline double wrapPhase (double p) noexcept
{
    if (p >= 4096.0)
    {
        p -= 4096.0;
        if (p >= 4096.0)
            p = std::fmod (p, 4096.0);
    }
    else if (p < 0.0)
    {
        p = std::fmod (p, 4096.0);
        if (p < 0.0)
            p += 4096.0;
    }
    return p;
}

/** Steps the voices' phases through a run of `count` samples, writing
    sample j's phases to rows[j * stride + k] before each step, as
    wrapPhase (phase + step) would, for phases and steps all in 0..4096: at
    most one period comes off, so the voices step side by side in registers. */
void stepPhasesThroughRun (double* phase, const double* step, int voiceCount, int count, double* rows, int stride) noexcept;
} // namespace veskvoice
