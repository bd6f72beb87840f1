#pragma once

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #include <xmmintrin.h>
    #define VESK_VOICE_LANES_SSE 1
#endif

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>

/** Inlines a function worked on lanes into its caller: called out of line, lanes travel through memory. */
#if defined(__GNUC__) || defined(__clang__)
    #define VESK_LANES_INLINE inline __attribute__ ((always_inline))
    #define VESK_LANES_INLINE_LAMBDA __attribute__ ((always_inline))
#else
    #define VESK_LANES_INLINE inline
    #define VESK_LANES_INLINE_LAMBDA
#endif

namespace veskvoice
{
/** veskfx::flush under the lanes' name: kept when finite and above 1e-30 in size, else zero. */
inline float flushLanes (float v) noexcept { return veskfx::flush (v); }

/** Eight floats worked on together, one per voice: the filters of several
    voices run in step because every voice of a sample shares the filter
    settings. Each operation is the plain IEEE one per lane (no fused
    multiply-add, no approximate reciprocal), so a lane computes exactly what
    the scalar code computes for that voice. On x86_64 two SSE registers hold
    the lanes; elsewhere a loop over an array does. */
struct Lanes
{
    static constexpr int width = 8;

#if VESK_VOICE_LANES_SSE
    __m128 lo, hi;

    static Lanes load (const float* p) noexcept { return { _mm_loadu_ps (p), _mm_loadu_ps (p + 4) }; }
    static Lanes splat (float x) noexcept { return { _mm_set1_ps (x), _mm_set1_ps (x) }; }
    void store (float* p) const noexcept
    {
        _mm_storeu_ps (p, lo);
        _mm_storeu_ps (p + 4, hi);
    }
    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.lo, b.lo), _mm_add_ps (a.hi, b.hi) }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.lo, b.lo), _mm_sub_ps (a.hi, b.hi) }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.lo, b.lo), _mm_mul_ps (a.hi, b.hi) }; }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return { _mm_div_ps (a.lo, b.lo), _mm_div_ps (a.hi, b.hi) }; }
    /** Each lane within [low, high], as std::clamp for any number. */
    friend Lanes clampLanes (Lanes v, float low, float high) noexcept
    {
        const __m128 l = _mm_set1_ps (low), h = _mm_set1_ps (high);
        return { _mm_min_ps (_mm_max_ps (v.lo, l), h), _mm_min_ps (_mm_max_ps (v.hi, l), h) };
    }
    friend Lanes sqrtLanes (Lanes v) noexcept { return { _mm_sqrt_ps (v.lo), _mm_sqrt_ps (v.hi) }; }
    /** Each lane of a where that lane of test is above 0, else b's. */
    friend Lanes selectAboveZero (Lanes test, Lanes a, Lanes b) noexcept
    {
        return { selected (test.lo, a.lo, b.lo), selected (test.hi, a.hi, b.hi) };
    }
    static __m128 selected (__m128 test, __m128 a, __m128 b) noexcept
    {
        const __m128 above = _mm_cmpgt_ps (test, _mm_setzero_ps());
        return _mm_or_ps (_mm_and_ps (above, a), _mm_andnot_ps (above, b));
    }
    /** Each lane as veskfx::flush leaves a float. */
    friend Lanes flushLanes (Lanes v) noexcept { return { flushed (v.lo), flushed (v.hi) }; }
    static __m128 flushed (__m128 x) noexcept
    {
        const __m128 size = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        const __m128 keep = _mm_and_ps (_mm_cmpgt_ps (size, _mm_set1_ps (1.0e-30f)),
                                        _mm_cmplt_ps (size, _mm_set1_ps (HUGE_VALF)));
        return _mm_and_ps (x, keep);
    }
#else
    float v[width];

    static Lanes load (const float* p) noexcept
    {
        Lanes r;
        std::copy (p, p + width, r.v);
        return r;
    }
    static Lanes splat (float x) noexcept
    {
        Lanes r;
        std::fill (r.v, r.v + width, x);
        return r;
    }
    void store (float* p) const noexcept { std::copy (v, v + width, p); }

    template <typename Op>
    static Lanes each (Lanes a, Lanes b, Op op) noexcept
    {
        Lanes r;
        for (int i = 0; i < width; ++i)
            r.v[i] = op (a.v[i], b.v[i]);
        return r;
    }
    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x - y; }); }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }
    friend Lanes clampLanes (Lanes a, float low, float high) noexcept
    {
        Lanes r;
        for (int i = 0; i < width; ++i)
            r.v[i] = std::clamp (a.v[i], low, high);
        return r;
    }
    friend Lanes sqrtLanes (Lanes a) noexcept
    {
        Lanes r;
        for (int i = 0; i < width; ++i)
            r.v[i] = std::sqrt (a.v[i]);
        return r;
    }
    friend Lanes flushLanes (Lanes a) noexcept
    {
        Lanes r;
        for (int i = 0; i < width; ++i)
            r.v[i] = flushLanes (a.v[i]);
        return r;
    }
    friend Lanes selectAboveZero (Lanes test, Lanes a, Lanes b) noexcept
    {
        Lanes r;
        for (int i = 0; i < width; ++i)
            r.v[i] = test.v[i] > 0.0f ? a.v[i] : b.v[i];
        return r;
    }
#endif

    friend Lanes operator+ (float a, Lanes b) noexcept { return splat (a) + b; }
    friend Lanes operator+ (Lanes a, float b) noexcept { return a + splat (b); }
    friend Lanes operator- (float a, Lanes b) noexcept { return splat (a) - b; }
    friend Lanes operator/ (float a, Lanes b) noexcept { return splat (a) / b; }
    friend Lanes operator- (Lanes a, float b) noexcept { return a - splat (b); }
    friend Lanes operator* (float a, Lanes b) noexcept { return splat (a) * b; }
    friend Lanes operator* (Lanes a, float b) noexcept { return a * splat (b); }
};

/** Four floats worked on together (a resonator's modes four at a time);
    plain IEEE operations per lane as in Lanes. */
struct Quad
{
#if VESK_VOICE_LANES_SSE
    __m128 v;

    static Quad load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    /** p[0], p[2], p[4], p[6]. */
    static Quad evens (const float* p) noexcept
    {
        return { _mm_shuffle_ps (_mm_loadu_ps (p), _mm_loadu_ps (p + 4), _MM_SHUFFLE (2, 0, 2, 0)) };
    }
    static Quad splat (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Quad of (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
    friend Quad operator+ (Quad a, Quad b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Quad operator- (Quad a, Quad b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Quad operator* (Quad a, Quad b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    /** Rows become columns: lane j of row i trades places with lane i of row j. */
    static void transpose (Quad& a, Quad& b, Quad& c, Quad& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }
    /** Lanes 1..3 of q moved down one, x in lane 3. */
    static Quad shiftIn (Quad q, float x) noexcept
    {
        const __m128 t = _mm_move_ss (q.v, _mm_set_ss (x));
        return { _mm_shuffle_ps (t, t, _MM_SHUFFLE (0, 3, 2, 1)) };
    }
#else
    float v[4];

    static Quad load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static Quad evens (const float* p) noexcept { return { { p[0], p[2], p[4], p[6] } }; }
    static Quad splat (float x) noexcept { return { { x, x, x, x } }; }
    static Quad of (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    void store (float* p) const noexcept { std::copy (v, v + 4, p); }
    friend Quad operator+ (Quad a, Quad b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    friend Quad operator- (Quad a, Quad b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } }; }
    friend Quad operator* (Quad a, Quad b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }
    static void transpose (Quad& a, Quad& b, Quad& c, Quad& d) noexcept
    {
        Quad* rows[4] = { &a, &b, &c, &d };
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                std::swap (rows[i]->v[j], rows[j]->v[i]);
    }
    static Quad shiftIn (Quad q, float x) noexcept { return { { q.v[1], q.v[2], q.v[3], x } }; }
#endif

    friend Quad operator* (float a, Quad b) noexcept { return splat (a) * b; }

    /** The four lanes added pairwise. */
    float sum() const noexcept
    {
        float l[4];
        store (l);
        return (l[0] + l[1]) + (l[2] + l[3]);
    }
};

/** Four ints held in one register where SSE runs (four reads' whole
    sample indices): each lane is taken out of the register by its number,
    never through memory, where a narrow store read back wide would stall. */
struct QuadInts
{
#if VESK_VOICE_LANES_SSE
    __m128i v;

    static QuadInts of (int a, int b, int c, int d) noexcept { return { _mm_setr_epi32 (a, b, c, d) }; }
    template <int R>
    int lane() const noexcept
    {
        return _mm_cvtsi128_si32 (_mm_shuffle_epi32 (v, _MM_SHUFFLE (R, R, R, R)));
    }
    /** Whether every lane lies within [low, high] (low above INT_MIN, high below INT_MAX). */
    bool allWithin (int low, int high) const noexcept
    {
        const __m128i in = _mm_and_si128 (_mm_cmpgt_epi32 (v, _mm_set1_epi32 (low - 1)),
                                          _mm_cmplt_epi32 (v, _mm_set1_epi32 (high + 1)));
        return _mm_movemask_ps (_mm_castsi128_ps (in)) == 0xf;
    }
#else
    int v[4];

    static QuadInts of (int a, int b, int c, int d) noexcept { return { { a, b, c, d } }; }
    template <int R>
    int lane() const noexcept
    {
        return v[R];
    }
    bool allWithin (int low, int high) const noexcept
    {
        return std::min ({ v[0], v[1], v[2], v[3] }) >= low && std::max ({ v[0], v[1], v[2], v[3] }) <= high;
    }
#endif
};

/** Four phases pk (p0 .. p3, each >= 0) at a scale, split into whole parts
    and fractions: lane k of whole and of fraction are what
    (int) std::floor (pk * scale) and (float) (pk * scale - std::floor (pk * scale)) give. Returns
    false, writing nothing, when some scaled phase is below 0. */
inline bool splitFourPhases (double p0, double p1, double p2, double p3, double scale, QuadInts& whole, Quad& fraction) noexcept
{
#if VESK_VOICE_LANES_SSE
    const __m128d s = _mm_set1_pd (scale), zero = _mm_setzero_pd();
    const __m128d x0 = _mm_mul_pd (_mm_set_pd (p1, p0), s), x1 = _mm_mul_pd (_mm_set_pd (p3, p2), s);
    if (_mm_movemask_pd (_mm_or_pd (_mm_cmplt_pd (x0, zero), _mm_cmplt_pd (x1, zero))) != 0)
        return false;
    // At or above 0 the truncation is the floor.
    const __m128i w0 = _mm_cvttpd_epi32 (x0), w1 = _mm_cvttpd_epi32 (x1);
    const __m128 f0 = _mm_cvtpd_ps (_mm_sub_pd (x0, _mm_cvtepi32_pd (w0)));
    const __m128 f1 = _mm_cvtpd_ps (_mm_sub_pd (x1, _mm_cvtepi32_pd (w1)));
    fraction.v = _mm_movelh_ps (f0, f1);
    whole.v = _mm_unpacklo_epi64 (w0, w1);
    return true;
#else
    const double p[4] { p0, p1, p2, p3 };
    float f[4];
    for (int k = 0; k < 4; ++k)
    {
        const double x = p[k] * scale;
        if (x < 0.0)
            return false;
        const double fl = std::floor (x);
        whole.v[k] = (int) fl;
        f[k] = (float) (x - fl);
    }
    fraction = Quad::load (f);
    return true;
#endif
}

/** Calls f (std::integral_constant<int, R>()) for R = 0 .. 3 in order: the
    four rows of a read, each with its number known to the compiler. */
template <typename F>
VESK_LANES_INLINE void forEachOfFour (F&& f) noexcept
{
    f (std::integral_constant<int, 0>());
    f (std::integral_constant<int, 1>());
    f (std::integral_constant<int, 2>());
    f (std::integral_constant<int, 3>());
}

/** N groups of lanes (Lanes, or any type with its operations) worked as
    one: each operation runs on every group before the next operation
    starts, so the groups' dependency chains (a ladder's eight saturations
    in a row, a state-variable step) overlap in the core instead of running
    one group after another. Each lane still computes exactly what the
    scalar code computes. */
template <int N, typename Group = Lanes>
struct LaneBlock
{
    static constexpr int width = N * Group::width;
    Group part[N];

    /** The groups are written out one by one rather than looped over: a
        block's code is inlined many times into one function, and a loop per
        operation leaves the optimiser thousands of tiny loops to analyse
        (with the sanitizers' checks in them, far too many to compile). */
    template <typename Op, int... I>
    static VESK_LANES_INLINE LaneBlock eachOf (Op& op, std::integer_sequence<int, I...>) noexcept
    {
        return { { op (I)... } };
    }
    template <typename Op>
    static VESK_LANES_INLINE LaneBlock each (Op op) noexcept
    {
        return eachOf (op, std::make_integer_sequence<int, N> {});
    }
    static VESK_LANES_INLINE LaneBlock load (const float* p) noexcept
    {
        return each ([p] (int i) VESK_LANES_INLINE_LAMBDA { return Group::load (p + i * Group::width); });
    }
    static VESK_LANES_INLINE LaneBlock splat (float x) noexcept
    {
        return each ([x] (int) VESK_LANES_INLINE_LAMBDA { return Group::splat (x); });
    }
    template <int... I>
    VESK_LANES_INLINE void storeOf (float* p, std::integer_sequence<int, I...>) const noexcept
    {
        (part[I].store (p + I * Group::width), ...);
    }
    VESK_LANES_INLINE void store (float* p) const noexcept { storeOf (p, std::make_integer_sequence<int, N> {}); }
    template <typename Op>
    static VESK_LANES_INLINE LaneBlock pairwise (const LaneBlock& a, const LaneBlock& b, Op op) noexcept
    {
        return each ([&] (int i) VESK_LANES_INLINE_LAMBDA { return op (a.part[i], b.part[i]); });
    }
    friend VESK_LANES_INLINE LaneBlock operator+ (const LaneBlock& a, const LaneBlock& b) noexcept
    {
        return pairwise (a, b, [] (Group x, Group y) VESK_LANES_INLINE_LAMBDA { return x + y; });
    }
    friend VESK_LANES_INLINE LaneBlock operator- (const LaneBlock& a, const LaneBlock& b) noexcept
    {
        return pairwise (a, b, [] (Group x, Group y) VESK_LANES_INLINE_LAMBDA { return x - y; });
    }
    friend VESK_LANES_INLINE LaneBlock operator* (const LaneBlock& a, const LaneBlock& b) noexcept
    {
        return pairwise (a, b, [] (Group x, Group y) VESK_LANES_INLINE_LAMBDA { return x * y; });
    }
    friend VESK_LANES_INLINE LaneBlock operator/ (const LaneBlock& a, const LaneBlock& b) noexcept
    {
        return pairwise (a, b, [] (Group x, Group y) VESK_LANES_INLINE_LAMBDA { return x / y; });
    }
    friend VESK_LANES_INLINE LaneBlock operator+ (float a, const LaneBlock& b) noexcept { return splat (a) + b; }
    friend VESK_LANES_INLINE LaneBlock operator+ (const LaneBlock& a, float b) noexcept { return a + splat (b); }
    friend VESK_LANES_INLINE LaneBlock operator- (float a, const LaneBlock& b) noexcept { return splat (a) - b; }
    friend VESK_LANES_INLINE LaneBlock operator- (const LaneBlock& a, float b) noexcept { return a - splat (b); }
    friend VESK_LANES_INLINE LaneBlock operator* (float a, const LaneBlock& b) noexcept { return splat (a) * b; }
    friend VESK_LANES_INLINE LaneBlock operator* (const LaneBlock& a, float b) noexcept { return a * splat (b); }
    friend VESK_LANES_INLINE LaneBlock operator/ (float a, const LaneBlock& b) noexcept { return splat (a) / b; }
    friend VESK_LANES_INLINE LaneBlock operator/ (const LaneBlock& a, float b) noexcept { return a / splat (b); }
    friend VESK_LANES_INLINE LaneBlock clampLanes (const LaneBlock& v, float low, float high) noexcept
    {
        return each ([&] (int i) VESK_LANES_INLINE_LAMBDA { return clampLanes (v.part[i], low, high); });
    }
    friend VESK_LANES_INLINE LaneBlock sqrtLanes (const LaneBlock& v) noexcept
    {
        return each ([&] (int i) VESK_LANES_INLINE_LAMBDA { return sqrtLanes (v.part[i]); });
    }
    friend VESK_LANES_INLINE LaneBlock flushLanes (const LaneBlock& v) noexcept
    {
        return each ([&] (int i) VESK_LANES_INLINE_LAMBDA { return flushLanes (v.part[i]); });
    }
    friend VESK_LANES_INLINE LaneBlock selectAboveZero (const LaneBlock& test, const LaneBlock& a, const LaneBlock& b) noexcept
    {
        return each ([&] (int i) VESK_LANES_INLINE_LAMBDA { return selectAboveZero (test.part[i], a.part[i], b.part[i]); });
    }
};

/** The scalar twins of clampLanes and sqrtLanes (and flushLanes above), so code written once runs on one voice or on lanes. */
inline float clampLanes (float v, float low, float high) noexcept { return std::clamp (v, low, high); }
inline float sqrtLanes (float v) noexcept { return std::sqrt (v); }
inline float selectAboveZero (float test, float a, float b) noexcept { return test > 0.0f ? a : b; }
} // namespace veskvoice
