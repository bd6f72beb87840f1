/*
 * Advances many voices' oscillator phases through a run, laying out each sample's phases as a row
 * before the step is added. The entry point picks one of three loops by what the processor offers.
 * Each loop leaves in phase the value for the sample after the run, so consecutive runs join up.
 * The narrow loop crosses all voices sample by sample, while the wider ones take a group of voices
 * through the whole run before the next group.
 */
#include "engine/voice/OscillatorPhase.h"

#include "engine/voice/WideLanes.h"

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define VESK_PHASE_SSE 1
#endif

namespace veskvoice
{
namespace
{
/** One voice's step, as the lanes take it. */
inline double steppedWithin (double phase, double step) noexcept
{
    const double next = phase + step;
    // Phase and step each lie within one period, so a single subtraction is enough: 4000 + 200 =
    // 4200 becomes 104. A negative sum is not wrapped.
    return next >= 4096.0 ? next - 4096.0 : next;
}

void stepPhasesNarrow (double* phase, const double* step, int voiceCount, int count, double* rows, int stride) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        double* const row = rows + j * stride;
        int k = 0;
#if VESK_PHASE_SSE
        const __m128d period = _mm_set1_pd (4096.0);
        for (; k + 2 <= voiceCount; k += 2)
        {
            const __m128d p = _mm_loadu_pd (phase + k);
            _mm_storeu_pd (row + k, p);
            const __m128d next = _mm_add_pd (p, _mm_loadu_pd (step + k));
            // The comparison gives all ones where a lane reached the period, so the AND yields
            // 4096 there and 0 elsewhere, and the wrap needs no branch.
            _mm_storeu_pd (phase + k, _mm_sub_pd (next, _mm_and_pd (_mm_cmpge_pd (next, period), period)));
        }
#endif
        // Takes the odd last voice, or all the voices where SSE2 is not compiled in.
        for (; k < voiceCount; ++k)
        {
            row[k] = phase[k];
            phase[k] = steppedWithin (phase[k], step[k]);
        }
    }
}

#if VESK_WIDE_LANES_AVX
/** Four voices' phases held in one AVX register through the whole run, two
    registers side by side so their chains of steps overlap; the last few
    voices one at a time, each held in a register. */
VESK_LANES_INLINE VESK_AVX __m256d steppedWithin (__m256d phase, __m256d step, __m256d period) noexcept
{
    const __m256d next = _mm256_add_pd (phase, step);
    return _mm256_sub_pd (next, _mm256_and_pd (_mm256_cmp_pd (next, period, _CMP_GE_OQ), period));
}

VESK_AVX void stepPhasesWide (double* phase, const double* step, int voiceCount, int count, double* rows, int stride) noexcept
{
    const __m256d period = _mm256_set1_pd (4096.0);
    int k = 0;
    for (; k + 8 <= voiceCount; k += 8)
    {
        __m256d a = _mm256_loadu_pd (phase + k), b = _mm256_loadu_pd (phase + k + 4);
        const __m256d sa = _mm256_loadu_pd (step + k), sb = _mm256_loadu_pd (step + k + 4);
        for (int j = 0; j < count; ++j)
        {
            _mm256_storeu_pd (rows + j * stride + k, a);
            _mm256_storeu_pd (rows + j * stride + k + 4, b);
            a = steppedWithin (a, sa, period);
            b = steppedWithin (b, sb, period);
        }
        // The phases go back to memory only after the last sample, so rows must not overlap phase.
        _mm256_storeu_pd (phase + k, a);
        _mm256_storeu_pd (phase + k + 4, b);
    }
    for (; k + 4 <= voiceCount; k += 4)
    {
        __m256d a = _mm256_loadu_pd (phase + k);
        const __m256d sa = _mm256_loadu_pd (step + k);
        for (int j = 0; j < count; ++j)
        {
            _mm256_storeu_pd (rows + j * stride + k, a);
            a = steppedWithin (a, sa, period);
        }
        _mm256_storeu_pd (phase + k, a);
    }
    for (; k < voiceCount; ++k)
    {
        double p = phase[k];
        for (int j = 0; j < count; ++j)
        {
            rows[j * stride + k] = p;
            p = steppedWithin (p, step[k]);
        }
        phase[k] = p;
    }
}

/** Eight voices at a time, each eight's phases held in one register through the whole run. */
VESK_AVX512 void stepPhasesWidest (double* phase, const double* step, int voiceCount, int count, double* rows,
                                   int stride) noexcept
{
    const __m512d period = _mm512_set1_pd (4096.0);
    for (int k = 0; k < voiceCount; k += 8)
    {
        // With 11 voices the second pass has 3 left, and (1 << 3) - 1 = 7 enables lanes 0 to 2.
        // Masked loads and stores leave memory past the last voice alone, so no scalar tail is
        // needed.
        const __mmask8 voices = (__mmask8) (voiceCount - k >= 8 ? 0xff : (1u << (voiceCount - k)) - 1u);
        __m512d p = _mm512_maskz_loadu_pd (voices, phase + k);
        const __m512d s = _mm512_maskz_loadu_pd (voices, step + k);
        for (int j = 0; j < count; ++j)
        {
            _mm512_mask_storeu_pd (rows + j * stride + k, voices, p);
            const __m512d next = _mm512_add_pd (p, s);
            p = _mm512_mask_sub_pd (next, _mm512_cmp_pd_mask (next, period, _CMP_GE_OQ), next, period);
        }
        _mm512_mask_storeu_pd (phase + k, voices, p);
    }
}
#endif
} // namespace

// The stride counts doubles and must be at least voiceCount, or neighbouring rows would overwrite
// each other. With stride 4 and 3 voices, voice 2 at sample 5 goes to rows[22], and the fourth
// slot of each row stays untouched. A count of 0 leaves the phases as they were.
void stepPhasesThroughRun (double* phase, const double* step, int voiceCount, int count, double* rows, int stride) noexcept
{
#if VESK_WIDE_LANES_AVX
    // Asked before the AVX branch, since AVX-512 processors run AVX as well and the other order
    // could settle for the narrower loop.
    if (widestLanesAvailable())
    {
        stepPhasesWidest (phase, step, voiceCount, count, rows, stride);
        return;
    }
    if (wideLanesAvailable())
    {
        stepPhasesWide (phase, step, voiceCount, count, rows, stride);
        return;
    }
#endif
    stepPhasesNarrow (phase, step, voiceCount, count, rows, stride);
}
} // namespace veskvoice
