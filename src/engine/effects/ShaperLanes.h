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

// ---- floats ------------------------------------------------------------

// The vector types by their size in bytes. Each is spelled out for one size:
// a vector size that depends on a template argument is ignored by some
// compilers, which then give a plain scalar.
template <int bytes>
struct VectorTypes;
template <>
struct VectorTypes<16>
{
    typedef int Ints __attribute__ ((vector_size (16)));
    typedef long long Longs __attribute__ ((vector_size (16)));
    typedef double Doubles __attribute__ ((vector_size (16)));
};
template <>
struct VectorTypes<32>
{
    typedef int Ints __attribute__ ((vector_size (32)));
    typedef long long Longs __attribute__ ((vector_size (32)));
    typedef double Doubles __attribute__ ((vector_size (32)));
};
template <>
struct VectorTypes<64>
{
    typedef int Ints __attribute__ ((vector_size (64)));
    typedef long long Longs __attribute__ ((vector_size (64)));
    typedef double Doubles __attribute__ ((vector_size (64)));
};

/** A Block's lanes as whole numbers of the same size, and a lane mask. */
template <typename Block>
using BitsOf = typename VectorTypes<(int) sizeof (Block)>::Ints;
template <typename Block>
using VectorOf = decltype (Block::v);
template <typename Block>
struct MaskOf
{
    BitsOf<Block> m;
};

// Each is written once on the vector extension, encoded for the entry it is
// inlined into; comparisons are the ordered ones, false wherever NaN stands.
template <typename Block>
VESK_LANES_INLINE Block quotient (Block a, Block b) noexcept
{
    return { a.v / b.v };
}
template <typename Block>
VESK_LANES_INLINE MaskOf<Block> atLeast (Block a, Block b) noexcept
{
    return { (BitsOf<Block>) (a.v >= b.v) };
}
template <typename Block>
VESK_LANES_INLINE MaskOf<Block> below (Block a, Block b) noexcept
{
    return { (BitsOf<Block>) (a.v < b.v) };
}
template <typename Block>
VESK_LANES_INLINE MaskOf<Block> isNaN (Block a) noexcept
{
    return { (BitsOf<Block>) (a.v != a.v) };
}
template <typename Block>
VESK_LANES_INLINE Block select (MaskOf<Block> k, Block yes, Block no) noexcept
{
    using Bits = BitsOf<Block>;
    return { (VectorOf<Block>) (((Bits) yes.v & k.m) | ((Bits) no.v & ~k.m)) };
}
template <typename Block>
VESK_LANES_INLINE Block magnitude (Block a) noexcept
{
    return { (VectorOf<Block>) ((BitsOf<Block>) a.v & 0x7fffffff) };
}
template <typename Block>
VESK_LANES_INLINE Block signBit (Block a) noexcept
{
    return { (VectorOf<Block>) ((BitsOf<Block>) a.v & (int) 0x80000000u) };
}
template <typename Block>
VESK_LANES_INLINE Block withSign (Block a, Block sign) noexcept
{
    return { (VectorOf<Block>) ((BitsOf<Block>) a.v | (BitsOf<Block>) sign.v) };
}
/** hi < x ? hi : x, then x < lo ? lo : x: NaN goes through, as juce::jlimit lets it. */
template <typename Block>
VESK_LANES_INLINE Block limit (Block x, float lo, float hi) noexcept
{
    const Block low = Block::splat (lo), high = Block::splat (hi);
    const Block t = select (below (high, x), high, x);
    return select (below (t, low), low, t);
}
/** As veskfx::flush: kept when finite and above 1e-30 in size, else zero. */
template <typename Block>
VESK_LANES_INLINE Block flushed (Block x) noexcept
{
    const Block size = magnitude (x);
    return select ({ below (Block::splat (1.0e-30f), size).m & below (size, Block::splat (HUGE_VALF)).m }, x,
                   Block::splat (0.0f));
}
template <typename Block>
VESK_LANES_INLINE Block finiteOrZero (Block x) noexcept
{
    return select (below (magnitude (x), Block::splat (HUGE_VALF)), x, Block::splat (0.0f));
}

/** Whether any lane of the mask is set. */
inline bool any (MaskOf<Quad> k) noexcept { return _mm_movemask_ps ((__m128) k.m) != 0; }
VESK_AVX inline bool any (MaskOf<OctoLanes> k) noexcept { return _mm256_movemask_ps ((__m256) k.m) != 0; }
VESK_AVX512 inline bool any (MaskOf<HexaLanes> k) noexcept
{
    return _mm512_test_epi32_mask ((__m512i) k.m, (__m512i) k.m) != 0;
}

// ---- doubles, for the tanh ------------------------------------------------

/** n doubles side by side in the compiler's vector extension: each
    operation the plain IEEE one per lane (fused multiply-adds are off in
    this build), encoded for the entry it is inlined into. */
template <int n>
struct Doubles
{
    using Vector = typename VectorTypes<8 * n>::Doubles;
    using Bits = typename VectorTypes<8 * n>::Longs;
    Vector v;

    VESK_LANES_INLINE static Doubles splat (double x) noexcept { return { Vector {} + x }; }
    friend VESK_LANES_INLINE Doubles operator+ (Doubles a, Doubles b) noexcept { return { a.v + b.v }; }
    friend VESK_LANES_INLINE Doubles operator- (Doubles a, Doubles b) noexcept { return { a.v - b.v }; }
    friend VESK_LANES_INLINE Doubles operator* (Doubles a, Doubles b) noexcept { return { a.v * b.v }; }
    friend VESK_LANES_INLINE Doubles operator/ (Doubles a, Doubles b) noexcept { return { a.v / b.v }; }
    /** Where k is set, yes; elsewhere no. */
    VESK_LANES_INLINE static Vector where (Bits k, Vector yes, Vector no) noexcept
    {
        return (Vector) (((Bits) yes & k) | ((Bits) no & ~k));
    }
    /** The smaller of a and most; most where a is NaN. */
    friend VESK_LANES_INLINE Doubles atMost (Doubles a, double most) noexcept
    {
        return { where ((Bits) (a.v < most), a.v, Vector {} + most) };
    }
    /** Lanes where x is below `than` take `yes()`, the others keep a; false when no lane is below. */
    template <typename Yes>
    friend VESK_LANES_INLINE bool replaceBelow (Doubles& a, double than, Doubles x, Yes&& yes) noexcept
    {
        const Bits k = (Bits) (x.v < than);
        bool anyBelow = false;
        for (int i = 0; i < n; ++i)
            anyBelow = anyBelow || k[i] != 0;
        if (! anyBelow)
            return false;
        a.v = where (k, yes().v, a.v);
        return true;
    }
    /** table[m] for each lane's whole number m. */
    VESK_LANES_INLINE static Doubles lookup (const double* table, Doubles m) noexcept
    {
        Doubles r;
        for (int i = 0; i < n; ++i)
            r.v[i] = table[(int) m.v[i]];
        return r;
    }
};
using Pair = Doubles<2>;
using Four = Doubles<4>;
using Eight = Doubles<8>;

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
