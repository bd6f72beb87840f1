#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define VESK_PHASE_SSE 1
#endif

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

/** Writes the voices' phases to `row` and steps each on, as wrapPhase
    (phase + step) would, for phases and steps all in 0..4096: at most one
    period comes off, so the voices step two to a register. */
inline void stepPhasesWithin (double* phase, const double* step, int count, double* row) noexcept
{
    int k = 0;
#if VESK_PHASE_SSE
    const __m128d period = _mm_set1_pd (4096.0);
    for (; k + 2 <= count; k += 2)
    {
        const __m128d p = _mm_loadu_pd (phase + k);
        _mm_storeu_pd (row + k, p);
        const __m128d next = _mm_add_pd (p, _mm_loadu_pd (step + k));
        _mm_storeu_pd (phase + k, _mm_sub_pd (next, _mm_and_pd (_mm_cmpge_pd (next, period), period)));
    }
#endif
    for (; k < count; ++k)
    {
        row[k] = phase[k];
        const double next = phase[k] + step[k];
        phase[k] = next >= 4096.0 ? next - 4096.0 : next;
    }
}
} // namespace veskvoice
