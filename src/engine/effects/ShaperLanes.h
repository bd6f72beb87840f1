#pragma once

#include "engine/effects/RoundedTanh.h"
#include "engine/voice/WideLanes.h"

/** What the shapers' lane runs need beyond the voice lanes' arithmetic, for
    four (SSE), eight (AVX) and sixteen (AVX-512) floats: comparisons and
    selections that treat NaN as the scalar code's branches do, and
    roundedTanh lane by lane. Each lane gives exactly what the scalar form
    gives for its float. The AVX and AVX-512 forms may only be reached as
    WideLanes.h says. */
#if VESK_WIDE_LANES_AVX
namespace veskfx::shaperlanes
{
using veskvoice::HexaLanes;
using veskvoice::OctoLanes;
using veskvoice::Quad;

// ---- four lanes ----------------------------------------------------------

struct QuadMask
{
    __m128 m;
};

inline Quad quotient (Quad a, Quad b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline QuadMask atLeast (Quad a, Quad b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline QuadMask below (Quad a, Quad b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline QuadMask isNaN (Quad a) noexcept { return { _mm_cmpunord_ps (a.v, a.v) }; }
inline bool any (QuadMask k) noexcept { return _mm_movemask_ps (k.m) != 0; }
inline Quad select (QuadMask k, Quad yes, Quad no) noexcept
{
    return { _mm_or_ps (_mm_and_ps (k.m, yes.v), _mm_andnot_ps (k.m, no.v)) };
}
inline Quad magnitude (Quad a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Quad signBit (Quad a) noexcept { return { _mm_and_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Quad withSign (Quad a, Quad sign) noexcept { return { _mm_or_ps (a.v, sign.v) }; }
/** hi < x ? hi : x, then x < lo ? lo : x: NaN goes through, as juce::jlimit lets it. */
inline Quad limit (Quad x, float lo, float hi) noexcept
{
    return { _mm_max_ps (_mm_set1_ps (lo), _mm_min_ps (_mm_set1_ps (hi), x.v)) };
}
inline Quad flushed (Quad x) noexcept { return { veskvoice::Lanes::flushed (x.v) }; }
inline Quad finiteOrZero (Quad x) noexcept
{
    const __m128 keep = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), _mm_set1_ps (HUGE_VALF));
    return { _mm_and_ps (x.v, keep) };
}

/** Two doubles. */
struct Pair
{
    __m128d v;
    static Pair splat (double x) noexcept { return { _mm_set1_pd (x) }; }
    friend Pair operator+ (Pair a, Pair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Pair operator- (Pair a, Pair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Pair operator* (Pair a, Pair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Pair operator/ (Pair a, Pair b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
    /** The smaller of a and most; most where a is NaN. */
    friend Pair atMost (Pair a, double most) noexcept { return { _mm_min_pd (a.v, _mm_set1_pd (most)) }; }
    /** Lanes below `than` take `yes`, the others keep a; false when no lane is below. */
    template <typename Yes>
    friend bool replaceBelow (Pair& a, double than, Pair x, Yes&& yes) noexcept
    {
        const __m128d k = _mm_cmplt_pd (x.v, _mm_set1_pd (than));
        if (_mm_movemask_pd (k) == 0)
            return false;
        a.v = _mm_or_pd (_mm_and_pd (k, yes().v), _mm_andnot_pd (k, a.v));
        return true;
    }
    /** table[n] for each lane's whole number n. */
    static Pair lookup (const double* table, Pair n) noexcept
    {
        alignas (16) int at[4];
        _mm_store_si128 ((__m128i*) at, _mm_cvttpd_epi32 (n.v));
        return { _mm_set_pd (table[at[1]], table[at[0]]) };
    }
};

// ---- eight lanes ---------------------------------------------------------

struct OctoMask
{
    __m256 m;
};

VESK_AVX inline OctoLanes quotient (OctoLanes a, OctoLanes b) noexcept { return a / b; }
VESK_AVX inline OctoMask atLeast (OctoLanes a, OctoLanes b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GE_OQ) }; }
VESK_AVX inline OctoMask below (OctoLanes a, OctoLanes b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LT_OQ) }; }
VESK_AVX inline OctoMask isNaN (OctoLanes a) noexcept { return { _mm256_cmp_ps (a.v, a.v, _CMP_UNORD_Q) }; }
VESK_AVX inline bool any (OctoMask k) noexcept { return _mm256_movemask_ps (k.m) != 0; }
VESK_AVX inline OctoLanes select (OctoMask k, OctoLanes yes, OctoLanes no) noexcept
{
    return { _mm256_blendv_ps (no.v, yes.v, k.m) };
}
VESK_AVX inline OctoLanes magnitude (OctoLanes a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }
VESK_AVX inline OctoLanes signBit (OctoLanes a) noexcept { return { _mm256_and_ps (_mm256_set1_ps (-0.0f), a.v) }; }
VESK_AVX inline OctoLanes withSign (OctoLanes a, OctoLanes sign) noexcept { return { _mm256_or_ps (a.v, sign.v) }; }
VESK_AVX inline OctoLanes limit (OctoLanes x, float lo, float hi) noexcept
{
    return { _mm256_max_ps (_mm256_set1_ps (lo), _mm256_min_ps (_mm256_set1_ps (hi), x.v)) };
}
VESK_AVX inline OctoLanes flushed (OctoLanes x) noexcept { return flushLanes (x); }
VESK_AVX inline OctoLanes finiteOrZero (OctoLanes x) noexcept
{
    const __m256 size = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v);
    return { _mm256_and_ps (x.v, _mm256_cmp_ps (size, _mm256_set1_ps (HUGE_VALF), _CMP_LT_OQ)) };
}

/** Four doubles. */
struct Four
{
    __m256d v;
    VESK_AVX static Four splat (double x) noexcept { return { _mm256_set1_pd (x) }; }
    friend VESK_AVX Four operator+ (Four a, Four b) noexcept { return { _mm256_add_pd (a.v, b.v) }; }
    friend VESK_AVX Four operator- (Four a, Four b) noexcept { return { _mm256_sub_pd (a.v, b.v) }; }
    friend VESK_AVX Four operator* (Four a, Four b) noexcept { return { _mm256_mul_pd (a.v, b.v) }; }
    friend VESK_AVX Four operator/ (Four a, Four b) noexcept { return { _mm256_div_pd (a.v, b.v) }; }
    friend VESK_AVX Four atMost (Four a, double most) noexcept { return { _mm256_min_pd (a.v, _mm256_set1_pd (most)) }; }
    template <typename Yes>
    friend VESK_AVX bool replaceBelow (Four& a, double than, Four x, Yes&& yes) noexcept
    {
        const __m256d k = _mm256_cmp_pd (x.v, _mm256_set1_pd (than), _CMP_LT_OQ);
        if (_mm256_movemask_pd (k) == 0)
            return false;
        a.v = _mm256_blendv_pd (a.v, yes().v, k);
        return true;
    }
    VESK_AVX static Four lookup (const double* table, Four n) noexcept
    {
        alignas (16) int at[4];
        _mm_store_si128 ((__m128i*) at, _mm256_cvttpd_epi32 (n.v));
        return { _mm256_set_pd (table[at[3]], table[at[2]], table[at[1]], table[at[0]]) };
    }
};

// ---- sixteen lanes -------------------------------------------------------

struct HexaMask
{
    __mmask16 m;
};

VESK_AVX512 inline HexaLanes quotient (HexaLanes a, HexaLanes b) noexcept { return a / b; }
VESK_AVX512 inline HexaMask atLeast (HexaLanes a, HexaLanes b) noexcept { return { _mm512_cmp_ps_mask (a.v, b.v, _CMP_GE_OQ) }; }
VESK_AVX512 inline HexaMask below (HexaLanes a, HexaLanes b) noexcept { return { _mm512_cmp_ps_mask (a.v, b.v, _CMP_LT_OQ) }; }
VESK_AVX512 inline HexaMask isNaN (HexaLanes a) noexcept { return { _mm512_cmp_ps_mask (a.v, a.v, _CMP_UNORD_Q) }; }
VESK_AVX512 inline bool any (HexaMask k) noexcept { return k.m != 0; }
VESK_AVX512 inline HexaLanes select (HexaMask k, HexaLanes yes, HexaLanes no) noexcept
{
    return { _mm512_mask_blend_ps (k.m, no.v, yes.v) };
}
VESK_AVX512 inline __m512 bitsAnd (__m512 a, int bits) noexcept
{
    return _mm512_castsi512_ps (_mm512_and_si512 (_mm512_castps_si512 (a), _mm512_set1_epi32 (bits)));
}
VESK_AVX512 inline HexaLanes magnitude (HexaLanes a) noexcept { return { bitsAnd (a.v, 0x7fffffff) }; }
VESK_AVX512 inline HexaLanes signBit (HexaLanes a) noexcept { return { bitsAnd (a.v, (int) 0x80000000u) }; }
VESK_AVX512 inline HexaLanes withSign (HexaLanes a, HexaLanes sign) noexcept
{
    return { _mm512_castsi512_ps (_mm512_or_si512 (_mm512_castps_si512 (a.v), _mm512_castps_si512 (sign.v))) };
}
VESK_AVX512 inline HexaLanes limit (HexaLanes x, float lo, float hi) noexcept
{
    return { _mm512_max_ps (_mm512_set1_ps (lo), _mm512_min_ps (_mm512_set1_ps (hi), x.v)) };
}
VESK_AVX512 inline HexaLanes flushed (HexaLanes x) noexcept { return flushLanes (x); }
VESK_AVX512 inline HexaLanes finiteOrZero (HexaLanes x) noexcept
{
    const __mmask16 keep = _mm512_cmp_ps_mask (bitsAnd (x.v, 0x7fffffff), _mm512_set1_ps (HUGE_VALF), _CMP_LT_OQ);
    return { _mm512_maskz_mov_ps (keep, x.v) };
}

/** Eight doubles. */
struct Eight
{
    __m512d v;
    VESK_AVX512 static Eight splat (double x) noexcept { return { _mm512_set1_pd (x) }; }
    friend VESK_AVX512 Eight operator+ (Eight a, Eight b) noexcept { return { _mm512_add_pd (a.v, b.v) }; }
    friend VESK_AVX512 Eight operator- (Eight a, Eight b) noexcept { return { _mm512_sub_pd (a.v, b.v) }; }
    friend VESK_AVX512 Eight operator* (Eight a, Eight b) noexcept { return { _mm512_mul_pd (a.v, b.v) }; }
    friend VESK_AVX512 Eight operator/ (Eight a, Eight b) noexcept { return { _mm512_div_pd (a.v, b.v) }; }
    friend VESK_AVX512 Eight atMost (Eight a, double most) noexcept { return { _mm512_min_pd (a.v, _mm512_set1_pd (most)) }; }
    template <typename Yes>
    friend VESK_AVX512 bool replaceBelow (Eight& a, double than, Eight x, Yes&& yes) noexcept
    {
        const __mmask8 k = _mm512_cmp_pd_mask (x.v, _mm512_set1_pd (than), _CMP_LT_OQ);
        if (k == 0)
            return false;
        a.v = _mm512_mask_blend_pd (k, a.v, yes().v);
        return true;
    }
    VESK_AVX512 static Eight lookup (const double* table, Eight n) noexcept
    {
        return { _mm512_i32gather_pd (_mm512_cvttpd_epi32 (n.v), table, 8) };
    }
};

// ---- the floats' halves as doubles ---------------------------------------

inline void widen (Quad x, Pair& low, Pair& high) noexcept
{
    low.v = _mm_cvtps_pd (x.v);
    high.v = _mm_cvtps_pd (_mm_movehl_ps (x.v, x.v));
}
inline Quad narrow (Pair low, Pair high) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)) }; }

VESK_AVX inline void widen (OctoLanes x, Four& low, Four& high) noexcept
{
    low.v = _mm256_cvtps_pd (_mm256_castps256_ps128 (x.v));
    high.v = _mm256_cvtps_pd (_mm256_extractf128_ps (x.v, 1));
}
VESK_AVX inline OctoLanes narrow (Four low, Four high) noexcept
{
    return { _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low.v)), _mm256_cvtpd_ps (high.v), 1) };
}

VESK_AVX512 inline void widen (HexaLanes x, Eight& low, Eight& high) noexcept
{
    low.v = _mm512_cvtps_pd (_mm512_castps512_ps256 (x.v));
    high.v = _mm512_cvtps_pd (_mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (x.v), 1)));
}
VESK_AVX512 inline HexaLanes narrow (Eight low, Eight high) noexcept
{
    const __m512d lowHalf = _mm512_castps_pd (_mm512_castps256_ps512 (_mm512_cvtpd_ps (low.v)));
    return { _mm512_castpd_ps (_mm512_insertf64x4 (lowHalf, _mm256_castps_pd (_mm512_cvtpd_ps (high.v)), 1)) };
}

// ---- roundedTanh in lanes ------------------------------------------------

/** roundedTanh's magnitude for magnitudes a below detail::saturatedFrom (or
    clamped to it), each step the scalar one. */
template <typename D>
VESK_LANES_INLINE D tanhOfMagnitude (D a) noexcept
{
    using namespace veskfx::detail;
    const D y = D::splat (2.0) * a;
    const D shift = D::splat (roundShift);
    const D n = (y * D::splat (thirtyTwoOverLn2) + shift) - shift;
    const D r = (y - n * D::splat (ln2High)) - n * D::splat (ln2Low);
    const D r2 = r * r;
    const D p = (D::splat (1.0) + r) + r2 * ((D::splat (0.5) + r * D::splat (1.0 / 6.0)) + r2 * D::splat (1.0 / 24.0));
    const D e = p * D::lookup (exp2Steps.data(), n);
    D t = (e - D::splat (1.0)) / (e + D::splat (1.0));
    replaceBelow (t, 0.01, a, [a]() VESK_LANES_INLINE_LAMBDA {
        const D a2 = a * a;
        return a * (D::splat (1.0) + a2 * (D::splat (-1.0 / 3.0) + a2 * (D::splat (2.0 / 15.0) + a2 * D::splat (-17.0 / 315.0))));
    });
    return t;
}

/** roundedTanh of every lane, its halves worked in D. */
template <typename D, typename Block>
VESK_LANES_INLINE Block roundedTanhByHalves (Block x) noexcept
{
    const Block a = magnitude (x), sign = signBit (x);
    D low, high;
    widen (a, low, high);
    low = tanhOfMagnitude (atMost (low, detail::saturatedFrom));
    high = tanhOfMagnitude (atMost (high, detail::saturatedFrom));
    const Block curve = withSign (narrow (low, high), sign);
    const Block saturated = select (isNaN (x), x, withSign (Block::splat (1.0f), sign));
    return select (below (a, Block::splat ((float) detail::saturatedFrom)), curve, saturated);
}

/** The double lanes that hold half of a Block. */
template <typename Block>
struct HalfOf;
template <>
struct HalfOf<Quad>
{
    using type = Pair;
};
template <>
struct HalfOf<OctoLanes>
{
    using type = Four;
};
template <>
struct HalfOf<HexaLanes>
{
    using type = Eight;
};

/** roundedTanh of every lane. */
template <typename Block>
VESK_LANES_INLINE Block roundedTanhLanes (Block x) noexcept
{
    return roundedTanhByHalves<typename HalfOf<Block>::type> (x);
}
} // namespace veskfx::shaperlanes
#endif
