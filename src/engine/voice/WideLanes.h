#pragma once

#include "engine/voice/VoiceLanes.h"

/** The 8-lane AVX forms are compiled beside the SSE ones and chosen at run
    time, so the build still runs on processors without AVX. A function
    marked VESK_AVX may only be reached after wideLanesAvailable() said yes;
    the values it works on (Octo, OctoLanes) never cross into code compiled
    without it: only functions marked so, or always inlined into them, hold them. */
#if VESK_VOICE_LANES_SSE && (defined(__GNUC__) || defined(__clang__))
    #include <immintrin.h>
    #define VESK_WIDE_LANES_AVX 1
    #define VESK_AVX __attribute__ ((target ("avx")))
    /** An AVX entry point: everything it calls is inlined into it, so the SSE helpers it shares take AVX encoding there. */
    #define VESK_AVX_ENTRY __attribute__ ((target ("avx"), flatten))
    /** The same for the 16-lane AVX-512 forms, reached only after widestLanesAvailable() said yes. */
    #define VESK_AVX512 __attribute__ ((target ("avx512f")))
    #define VESK_AVX512_ENTRY __attribute__ ((target ("avx512f"), flatten))
#else
    #define VESK_WIDE_LANES_AVX 0
#endif

namespace veskvoice
{
/** Whether the AVX forms run: this processor and its system have them and
    no ScopedLaneWidth holds the lanes narrow. */
bool wideLanesAvailable() noexcept;
/** Whether the AVX-512 forms run: this processor and its system have them
    and no ScopedLaneWidth holds the lanes narrower. */
bool widestLanesAvailable() noexcept;

enum class LaneWidth
{
    narrow, ///< SSE
    wide,   ///< AVX where the processor has it
    widest  ///< AVX-512 where the processor has it, else as wide
};

/** Holds the lanes to a width while it lives. Both widths give exactly the
    same values; this is there so each can be checked against the other. */
class ScopedLaneWidth
{
public:
    explicit ScopedLaneWidth (LaneWidth width) noexcept;
    ~ScopedLaneWidth();

    ScopedLaneWidth (const ScopedLaneWidth&) = delete;
    ScopedLaneWidth& operator= (const ScopedLaneWidth&) = delete;

private:
    LaneWidth previous;
};

#if VESK_WIDE_LANES_AVX
/** Two Quads side by side in one AVX register (lanes 0..3 the low one, 4..7
    the high one); each operation is the plain IEEE one per lane, no fused
    multiply-add, so a lane computes exactly what its Quad lane would. */
struct Octo
{
    static constexpr int width = 8;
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
    VESK_AVX static void transpose (Octo& a, Octo& b, Octo& c, Octo& d) noexcept
    {
        const __m256 t0 = _mm256_unpacklo_ps (a.v, b.v), t1 = _mm256_unpackhi_ps (a.v, b.v);
        const __m256 t2 = _mm256_unpacklo_ps (c.v, d.v), t3 = _mm256_unpackhi_ps (c.v, d.v);
        a.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        b.v = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        c.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        d.v = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
};

/** Lanes in one AVX register: the same eight lanes and operations as Lanes. */
struct OctoLanes
{
    static constexpr int width = 8;
    __m256 v;

    VESK_AVX static OctoLanes load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    VESK_AVX static OctoLanes splat (float x) noexcept { return { _mm256_set1_ps (x) }; }
    VESK_AVX void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }
    friend VESK_AVX OctoLanes operator+ (OctoLanes a, OctoLanes b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
    friend VESK_AVX OctoLanes operator- (OctoLanes a, OctoLanes b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
    friend VESK_AVX OctoLanes operator* (OctoLanes a, OctoLanes b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
    friend VESK_AVX OctoLanes operator/ (OctoLanes a, OctoLanes b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
    friend VESK_AVX OctoLanes operator+ (float a, OctoLanes b) noexcept { return splat (a) + b; }
    friend VESK_AVX OctoLanes operator+ (OctoLanes a, float b) noexcept { return a + splat (b); }
    friend VESK_AVX OctoLanes operator- (float a, OctoLanes b) noexcept { return splat (a) - b; }
    friend VESK_AVX OctoLanes operator- (OctoLanes a, float b) noexcept { return a - splat (b); }
    friend VESK_AVX OctoLanes operator* (float a, OctoLanes b) noexcept { return splat (a) * b; }
    friend VESK_AVX OctoLanes operator* (OctoLanes a, float b) noexcept { return a * splat (b); }
    friend VESK_AVX OctoLanes operator/ (float a, OctoLanes b) noexcept { return splat (a) / b; }
    /** Each lane within [low, high], as clampLanes on Lanes. */
    friend VESK_AVX OctoLanes clampLanes (OctoLanes x, float low, float high) noexcept
    {
        return { _mm256_min_ps (_mm256_max_ps (x.v, _mm256_set1_ps (low)), _mm256_set1_ps (high)) };
    }
    friend VESK_AVX OctoLanes sqrtLanes (OctoLanes x) noexcept { return { _mm256_sqrt_ps (x.v) }; }
    /** Each lane of a where that lane of test is above 0, else b's. */
    friend VESK_AVX OctoLanes selectAboveZero (OctoLanes test, OctoLanes a, OctoLanes b) noexcept
    {
        return { _mm256_blendv_ps (b.v, a.v, _mm256_cmp_ps (test.v, _mm256_setzero_ps(), _CMP_GT_OQ)) };
    }
    friend VESK_AVX OctoLanes flushLanes (OctoLanes x) noexcept
    {
        const __m256 size = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v);
        const __m256 keep = _mm256_and_ps (_mm256_cmp_ps (size, _mm256_set1_ps (1.0e-30f), _CMP_GT_OQ),
                                           _mm256_cmp_ps (size, _mm256_set1_ps (HUGE_VALF), _CMP_LT_OQ));
        return { _mm256_and_ps (x.v, keep) };
    }
};

/** Four Quads side by side in one AVX-512 register (quarter q in lanes
    4q .. 4q + 3); each operation is the plain IEEE one per lane, no fused
    multiply-add, so a lane computes exactly what its Quad lane would. */
struct Hexa
{
    __m512 v;

    VESK_AVX512 static Hexa of (Quad a, Quad b, Quad c, Quad d) noexcept
    {
        const __m512 low = _mm512_insertf32x4 (_mm512_castps128_ps512 (a.v), b.v, 1);
        return { _mm512_insertf32x4 (_mm512_insertf32x4 (low, c.v, 2), d.v, 3) };
    }
    VESK_AVX512 static Hexa splat (float x) noexcept { return { _mm512_set1_ps (x) }; }
    VESK_AVX512 void store (float* p) const noexcept { _mm512_storeu_ps (p, v); }
    /** Four floats from each pointer, one pointer a quarter. */
    VESK_AVX512 static Hexa rows (const float* a, const float* b, const float* c, const float* d) noexcept
    {
        return of (Quad::load (a), Quad::load (b), Quad::load (c), Quad::load (d));
    }
    template <int Q>
    VESK_AVX512 Quad quarter() const noexcept
    {
        return { _mm512_extractf32x4_ps (v, Q) };
    }

    friend VESK_AVX512 Hexa operator+ (Hexa a, Hexa b) noexcept { return { _mm512_add_ps (a.v, b.v) }; }
    friend VESK_AVX512 Hexa operator- (Hexa a, Hexa b) noexcept { return { _mm512_sub_ps (a.v, b.v) }; }
    friend VESK_AVX512 Hexa operator* (Hexa a, Hexa b) noexcept { return { _mm512_mul_ps (a.v, b.v) }; }
    friend VESK_AVX512 Hexa operator* (float a, Hexa b) noexcept { return { _mm512_mul_ps (_mm512_set1_ps (a), b.v) }; }

    /** Quad::transpose in every quarter at once. */
    VESK_AVX512 static void transpose (Hexa& a, Hexa& b, Hexa& c, Hexa& d) noexcept
    {
        const __m512 t0 = _mm512_unpacklo_ps (a.v, b.v), t1 = _mm512_unpackhi_ps (a.v, b.v);
        const __m512 t2 = _mm512_unpacklo_ps (c.v, d.v), t3 = _mm512_unpackhi_ps (c.v, d.v);
        a.v = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        b.v = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        c.v = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        d.v = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
};

/** Lanes in one AVX-512 register: sixteen lanes, each operation the plain
    IEEE one per lane as on Lanes, so each lane computes exactly what a Lanes
    lane would. The lane filters take it through LaneBlock (which brings the
    forms with a float), the resonator's modes as it is. Only functions
    marked VESK_AVX512 (or inlined into them) hold it. */
struct HexaLanes
{
    static constexpr int width = 16;
    __m512 v;

    VESK_AVX512 static HexaLanes load (const float* p) noexcept { return { _mm512_loadu_ps (p) }; }
    VESK_AVX512 static HexaLanes splat (float x) noexcept { return { _mm512_set1_ps (x) }; }
    VESK_AVX512 void store (float* p) const noexcept { _mm512_storeu_ps (p, v); }
    friend VESK_AVX512 HexaLanes operator+ (HexaLanes a, HexaLanes b) noexcept { return { _mm512_add_ps (a.v, b.v) }; }
    friend VESK_AVX512 HexaLanes operator- (HexaLanes a, HexaLanes b) noexcept { return { _mm512_sub_ps (a.v, b.v) }; }
    friend VESK_AVX512 HexaLanes operator* (HexaLanes a, HexaLanes b) noexcept { return { _mm512_mul_ps (a.v, b.v) }; }
    friend VESK_AVX512 HexaLanes operator/ (HexaLanes a, HexaLanes b) noexcept { return { _mm512_div_ps (a.v, b.v) }; }
    friend VESK_AVX512 HexaLanes operator* (float a, HexaLanes b) noexcept { return splat (a) * b; }
    /** Each lane within [low, high], as clampLanes on Lanes. */
    friend VESK_AVX512 HexaLanes clampLanes (HexaLanes x, float low, float high) noexcept
    {
        return { _mm512_min_ps (_mm512_max_ps (x.v, _mm512_set1_ps (low)), _mm512_set1_ps (high)) };
    }
    friend VESK_AVX512 HexaLanes sqrtLanes (HexaLanes x) noexcept { return { _mm512_sqrt_ps (x.v) }; }
    friend VESK_AVX512 HexaLanes selectAboveZero (HexaLanes test, HexaLanes a, HexaLanes b) noexcept
    {
        return { _mm512_mask_blend_ps (_mm512_cmp_ps_mask (test.v, _mm512_setzero_ps(), _CMP_GT_OQ), b.v, a.v) };
    }
    friend VESK_AVX512 HexaLanes flushLanes (HexaLanes x) noexcept
    {
        const __m512 size = _mm512_castsi512_ps (_mm512_and_si512 (_mm512_castps_si512 (x.v), _mm512_set1_epi32 (0x7fffffff)));
        const __mmask16 keep = _mm512_cmp_ps_mask (size, _mm512_set1_ps (1.0e-30f), _CMP_GT_OQ)
                             & _mm512_cmp_ps_mask (size, _mm512_set1_ps (HUGE_VALF), _CMP_LT_OQ);
        return { _mm512_maskz_mov_ps (keep, x.v) };
    }
};
#endif
} // namespace veskvoice
