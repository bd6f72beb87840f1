#pragma once

#include "engine/voice/VoiceLanes.h"

/** The 8-lane AVX forms are compiled beside the SSE ones and chosen at run
    time, so the build still runs on processors without AVX. A function
    marked VESK_AVX may only be reached after wideLanesAvailable() said yes;
    the values it works on (Octo) never cross into code compiled without it. */
#if VESK_VOICE_LANES_SSE && (defined(__GNUC__) || defined(__clang__))
    #include <immintrin.h>
    #define VESK_WIDE_LANES_AVX 1
    #define VESK_AVX __attribute__ ((target ("avx")))
    /** An AVX entry point: everything it calls is inlined into it, so the SSE helpers it shares take AVX encoding there. */
    #define VESK_AVX_ENTRY __attribute__ ((target ("avx"), flatten))
#else
    #define VESK_WIDE_LANES_AVX 0
#endif

namespace veskvoice
{
/** Whether this processor and its system run the AVX forms. */
bool wideLanesAvailable() noexcept;

/** Which lanes a function offering both forms works in: SSE, or AVX where
    the processor has it (wide falls back to narrow elsewhere). Both give
    exactly the same values; the choice is there so both can be checked. */
enum class LaneWidth
{
    narrow,
    wide
};

/** The widest lanes this processor runs. */
inline LaneWidth widestLanes() noexcept { return wideLanesAvailable() ? LaneWidth::wide : LaneWidth::narrow; }

#if VESK_WIDE_LANES_AVX
/** Two Quads side by side in one AVX register (lanes 0..3 the low one, 4..7
    the high one); each operation is the plain IEEE one per lane, no fused
    multiply-add, so a lane computes exactly what its Quad lane would. */
struct Octo
{
    __m256 v;

    VESK_AVX static Octo of (Quad low, Quad high) noexcept
    {
        return { _mm256_insertf128_ps (_mm256_castps128_ps256 (low.v), high.v, 1) };
    }
    VESK_AVX static Octo load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    VESK_AVX static Octo splat (float x) noexcept { return { _mm256_set1_ps (x) }; }
    VESK_AVX void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }
    /** Four floats from each pointer. */
    VESK_AVX static Octo rows (const float* low, const float* high) noexcept
    {
        return { _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (low)), _mm_loadu_ps (high), 1) };
    }
    VESK_AVX Quad low() const noexcept { return { _mm256_castps256_ps128 (v) }; }
    VESK_AVX Quad high() const noexcept { return { _mm256_extractf128_ps (v, 1) }; }

    friend VESK_AVX Octo operator+ (Octo a, Octo b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
    friend VESK_AVX Octo operator- (Octo a, Octo b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
    friend VESK_AVX Octo operator* (Octo a, Octo b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
    friend VESK_AVX Octo operator* (float a, Octo b) noexcept { return { _mm256_mul_ps (_mm256_set1_ps (a), b.v) }; }

    /** Quad::transpose on both halves at once. */
    VESK_AVX static void transposeHalves (Octo& a, Octo& b, Octo& c, Octo& d) noexcept
    {
        const __m256 t0 = _mm256_unpacklo_ps (a.v, b.v), t1 = _mm256_unpackhi_ps (a.v, b.v);
        const __m256 t2 = _mm256_unpacklo_ps (c.v, d.v), t3 = _mm256_unpackhi_ps (c.v, d.v);
        a.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        b.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        c.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        d.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
};
#endif
} // namespace veskvoice
