#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoiceLanes.h"
#include "engine/voice/WideLanes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veskvoice
{
namespace
{
constexpr std::array<double, 8> kMipPhaseScale { 1.0, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125 };
constexpr std::array<float, 5> kBlurKnots { 0.0f, 0.2f, 0.4f, 0.7f, 1.0f };

void framePair (float q, int last, int& a, int& b, float& frac) noexcept
{
    q = std::clamp (q, 0.0f, (float) last);
    a = (int) q;
    b = std::min (a + 1, last);
    frac = q - (float) a;
}

float axisPosition (float value, float base, float step, float shift, int last, int& a, int& b, float& frac) noexcept
{
    const float v = std::clamp (value + 0.5f * shift, 0.0f, 1.0f);
    const float q = std::clamp ((v - base) / std::max (step, 1.0e-6f), 0.0f, (float) last);
    framePair (q, last, a, b, frac);
    return q;
}

/** The Catmull-Rom sum of taps sm1, s0, s1, s2 at fraction t: on floats for
    one read, on Quads for four, every lane computing what one read computes. */
template <typename Value>
VESK_LANES_INLINE Value catmullRomOf (Value sm1, Value s0, Value s1, Value s2, Value t) noexcept
{
    const Value a3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
    const Value a2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
    const Value a1 = 0.5f * (s1 - sm1);
    return ((a3 * t + a2) * t + a1) * t + s0;
}

/** x blended towards y by w, as every blend of a read does: x + (y - x) * w. */
template <typename Value, typename Weight>
VESK_LANES_INLINE Value blendOf (Value x, Value y, Weight w) noexcept
{
    return x + (y - x) * w;
}

/** The four taps one read takes around its sample. The cubic is linear in
    them, so blending the taps of two records read at one spot and taking
    the cubic once gives the blend of the two cubics (within rounding) for
    a quarter of the work: every blend between records that share a spot
    (frames, tables, levels, two mips of one length) is taken on the taps. */
struct Taps
{
    float sm1, s0, s1, s2;

    Taps towards (const Taps& o, float w) const noexcept
    {
        return { blendOf (sm1, o.sm1, w), blendOf (s0, o.s0, w), blendOf (s1, o.s1, w), blendOf (s2, o.s2, w) };
    }
    float catmullRom (float t) const noexcept { return catmullRomOf (sm1, s0, s1, s2, t); }
};

/** Where a Catmull-Rom read of one mip level at one phase lands: worked
    out once for every record read at that mip and phase. */
struct CubicSpot
{
    int offset, mask, i;
    float t;

    CubicSpot() noexcept = default; // filled in before it is read
    CubicSpot (int mip, double phase) noexcept
    {
        const int group = mip >> 2;
        mask = (VeskTable::frameSize >> group) - 1;
        offset = VeskTable::kMipOffset[(size_t) mip];
        const double x = phase * kMipPhaseScale[(size_t) group];
        const double fl = std::floor (x);
        i = (int) fl;
        t = (float) (x - fl);
    }

    Taps taps (const float* record) const noexcept
    {
        const float* s = record + offset;
        return { s[(i - 1) & mask], s[i & mask], s[(i + 1) & mask], s[(i + 2) & mask] };
    }
    float read (const float* record) const noexcept { return taps (record).catmullRom (t); }
};

/** Whether a read blends its two mips, and whether they share their length (so their spot). */
bool blendsMips (int mipLower, int mipUpper, float mipFrac) noexcept
{
    return ! (mipFrac <= 1.0e-4f || mipUpper == mipLower);
}
bool mipsShareSpot (int mipLower, int mipUpper) noexcept { return (mipLower >> 2) == (mipUpper >> 2); }

/** One table's taps at one BLUR level and mip. */
Taps levelTaps (const VeskTable& table, const ReadCtx& c, int level, const CubicSpot& spot) noexcept
{
    if (level == 0 || table.blurBuilt == 0)
    {
        const Taps a = spot.taps (table.frame (c.frameA));
        if (c.frameB == c.frameA || c.frameFrac <= 0.0f)
            return a;
        return a.towards (spot.taps (table.frame (c.frameB)), c.frameFrac);
    }

    if (level > 2 && table.smearBuilt == 0)
        level = 2;
    const float u = ((float) c.frameA + c.frameFrac) * 0.5f;
    const int lower = std::min (std::max ((int) u, 0), 31);
    const int upper = std::min (std::max ((int) u, 0), 30) + 1;
    const float w = std::clamp (u - (float) lower, 0.0f, 1.0f);
    const Taps a = spot.taps (table.levelRecord (level, lower));
    if (w <= 0.0f)
        return a;
    return a.towards (spot.taps (table.levelRecord (level, upper)), w);
}

Taps tableTaps (const VeskTableSet& set, const ReadCtx& c, int level, const CubicSpot& spot) noexcept
{
    const int n = (int) set.tables.size();
    const int ta = std::clamp (c.tableA, 0, n - 1);
    const int tb = std::clamp (c.tableB, 0, n - 1);
    const Taps a = levelTaps (set.tables[(size_t) ta], c, level, spot);
    if (ta == tb)
        return a;
    return a.towards (levelTaps (set.tables[(size_t) tb], c, level, spot), c.tableFrac);
}

Taps blurredTaps (const VeskTableSet& set, const ReadCtx& c, float blur, const CubicSpot& spot) noexcept
{
    if (blur <= 1.0e-4f)
        return tableTaps (set, c, 0, spot);

    const int e = blur <= 0.2f ? 0 : (blur <= 0.4f ? 1 : (blur <= 0.7f ? 2 : 3));
    const float span = kBlurKnots[(size_t) e + 1] - kBlurKnots[(size_t) e];
    const float lambda = (float) e + (span > 1.0e-9f ? std::clamp ((blur - kBlurKnots[(size_t) e]) / span, 0.0f, 1.0f) : 0.0f);
    const int j = (int) lambda;
    const Taps v = tableTaps (set, c, j, spot);
    const float f = lambda - (float) j;
    if (f <= 1.0e-4f)
        return v;
    return v.towards (tableTaps (set, c, std::min (j + 1, 4), spot), f);
}

/** One read's four taps in the lanes of a Quad (sm1 .. s2), wrapped round the mip where they cross its end. */
VESK_LANES_INLINE Quad rowAt (const float* s, int i, int mask) noexcept
{
    if (i >= 1 && i + 2 <= mask)
        return Quad::load (s + i - 1);
    return Quad::of (s[(i - 1) & mask], s[i & mask], s[(i + 1) & mask], s[(i + 2) & mask]);
}

/** The cubic of one read's taps held in a row. */
VESK_LANES_INLINE float catmullRomOfRow (Quad row, float t) noexcept
{
    float x[4];
    row.store (x);
    return catmullRomOf (x[0], x[1], x[2], x[3], t);
}

/** Where a sharp read lands at both of its mips. */
struct SharpSpots
{
    CubicSpot lo, up;
    bool blendMips, sharedSpot;

    SharpSpots() noexcept = default; // filled in before it is read
    SharpSpots (int mipLower, int mipUpper, float mipFrac, double phase) noexcept
        : lo (mipLower, phase),
          up (blendsMips (mipLower, mipUpper, mipFrac) ? CubicSpot (mipUpper, phase) : lo),
          blendMips (blendsMips (mipLower, mipUpper, mipFrac)),
          sharedSpot (mipsShareSpot (mipLower, mipUpper))
    {
    }
};

/** The taps of the sharp read's tables at one mip spot, frames blended
    in each table, then the tables (as tableTaps at level 0). */
VESK_LANES_INLINE Quad sharpRow (const VeskTable& tableA, const VeskTable& tableB, const ReadCtx& c,
                                 const CubicSpot& spot) noexcept
{
    const bool frames = ! (c.frameB == c.frameA || c.frameFrac <= 0.0f);
    const auto framesOf = [&] (const VeskTable& table) VESK_LANES_INLINE_LAMBDA {
        const Quad a = rowAt (table.frame (c.frameA) + spot.offset, spot.i, spot.mask);
        return frames ? blendOf (a, rowAt (table.frame (c.frameB) + spot.offset, spot.i, spot.mask), Quad::splat (c.frameFrac))
                      : a;
    };
    const Quad a = framesOf (tableA);
    if (&tableA == &tableB)
        return a;
    return blendOf (a, framesOf (tableB), Quad::splat (c.tableFrac));
}

/** readOscillator without BLUR: the same blends in the same order as the level-by-level path. */
VESK_LANES_INLINE float readSharpAt (const VeskTableSet& set, const ReadCtx& c, const SharpSpots& at, float mipFrac) noexcept
{
    const int n = (int) set.tables.size();
    const auto& tableA = set.tables[(size_t) std::clamp (c.tableA, 0, n - 1)];
    const auto& tableB = set.tables[(size_t) std::clamp (c.tableB, 0, n - 1)];
    const Quad lower = sharpRow (tableA, tableB, c, at.lo);
    if (! at.blendMips)
        return catmullRomOfRow (lower, at.lo.t);
    const Quad upper = sharpRow (tableA, tableB, c, at.up);
    if (at.sharedSpot)
        return catmullRomOfRow (blendOf (lower, upper, Quad::splat (mipFrac)), at.lo.t);
    const float v = catmullRomOfRow (lower, at.lo.t);
    return blendOf (v, catmullRomOfRow (upper, at.up.t), mipFrac);
}

float readSharp (const VeskTableSet& set, const ReadSpec& spec, double phase) noexcept
{
    return readSharpAt (set, *spec.ctx, SharpSpots (spec.mipLower, spec.mipUpper, spec.mipFrac, phase), spec.mipFrac);
}
} // namespace

void readSharpBatch (const VeskTableSet& set, const ReadCtx& c, const SharpReadInput* in, int count, float* out) noexcept
{
    if (set.tables.empty())
    {
        std::fill (out, out + std::max (count, 0), 0.0f);
        return;
    }
    // First every read's spots, then every read's taps and sums: each loop's
    // reads are independent and short, so several run in the core at once.
    constexpr int chunk = 16;
    for (int first = 0; first < count; first += chunk)
    {
        const int n = std::min (chunk, count - first);
        SharpSpots spots[chunk];
        for (int k = 0; k < n; ++k)
        {
            const auto& r = in[first + k];
            spots[k] = SharpSpots (r.mipLower, r.mipUpper, r.mipFrac, r.phase);
        }
        for (int k = 0; k < n; ++k)
            out[first + k] = readSharpAt (set, c, spots[k], in[first + k].mipFrac);
    }
}

namespace
{
/** Where four sharp reads land in any mip of one group (the mips of a group
    share their length, so their taps and fractions), one lane per read. */
struct FourSpots
{
    QuadInts i;
    Quad t;
    bool unwrapped; ///< no tap of any read wraps round the mip

    FourSpots() noexcept = default; // filled in before it is read
    FourSpots (int group, double p0, double p1, double p2, double p3) noexcept
    {
        const int mask = (VeskTable::frameSize >> group) - 1;
        if (! splitFourPhases (p0, p1, p2, p3, kMipPhaseScale[(size_t) group], i, t))
        {
            const int mip = 4 * group;
            const CubicSpot a (mip, p0), b (mip, p1), c (mip, p2), d (mip, p3);
            i = QuadInts::of (a.i, b.i, c.i, d.i);
            t = Quad::of (a.t, b.t, c.t, d.t);
        }
        unwrapped = i.allWithin (1, mask - 2);
    }

    /** Read R's taps from the mip whose first sample is at s (its length less one `mask`), in a row. */
    template <int R>
    VESK_LANES_INLINE Quad row (const float* s, int mask) const noexcept
    {
        return rowAt (s, i.template lane<R>(), mask);
    }
};

/** What a span of reads blends, taken out of the context into locals: read
    through the context, every store to the output could have changed it. */
struct SpanSources
{
    const float* records[2][2]; ///< [table A or B][frame A or B]
    bool blendTables, blendMips, blendFrames;
    float frameFrac, tableFrac, mipFrac;
    int mipLower, mipUpper;
};

/** How a span's mips blend: one mip, two of one length (blended on the taps), or two apart. */
enum class MipBlend
{
    none,
    shared,
    apart
};

/** Spans read four phases a set, one set of four in a Quad: in SSE lanes. */
struct SpanNarrow
{
    using Value = Quad;
    static constexpr int sets = 1;
    template <int R>
    VESK_LANES_INLINE static Quad rows (const float* s, const FourSpots* at) noexcept
    {
        return Quad::load (s + at[0].i.template lane<R>() - 1);
    }
    VESK_LANES_INLINE static Quad of (const Quad* q) noexcept { return q[0]; }
};

#if VESK_WIDE_LANES_AVX
/** Two sets of four in the halves of AVX registers. */
struct SpanWide
{
    using Value = Octo;
    static constexpr int sets = 2;
    template <int R>
    VESK_AVX static Octo rows (const float* s, const FourSpots* at) noexcept
    {
        return Octo::rows (s + at[0].i.template lane<R>() - 1, s + at[1].i.template lane<R>() - 1);
    }
    VESK_AVX static Octo of (const Quad* q) noexcept { return Octo::of (q[0], q[1]); }
};

/** Four sets of four in the quarters of AVX-512 registers. */
struct SpanWidest
{
    using Value = Hexa;
    static constexpr int sets = 4;
    template <int R>
    VESK_AVX512 static Hexa rows (const float* s, const FourSpots* at) noexcept
    {
        return Hexa::rows (s + at[0].i.template lane<R>() - 1, s + at[1].i.template lane<R>() - 1,
                           s + at[2].i.template lane<R>() - 1, s + at[3].i.template lane<R>() - 1);
    }
    VESK_AVX512 static Hexa of (const Quad* q) noexcept { return Hexa::of (q[0], q[1], q[2], q[3]); }
};
#endif

/** Read R's taps of every set from the mip whose first sample is at s
    (its length less one `mask`): row R of each set side by side; wrapped
    round the mip set by set unless no tap of any set wraps. */
template <typename Lanes, bool Unwrapped, int R>
VESK_LANES_INLINE typename Lanes::Value rowsOf (const float* s, int mask, const FourSpots* at) noexcept
{
    if constexpr (Unwrapped)
        return Lanes::template rows<R> (s, at);
    else
    {
        Quad q[Lanes::sets];
        for (int g = 0; g < Lanes::sets; ++g)
            q[g] = at[g].template row<R> (s, mask);
        return Lanes::of (q);
    }
}

/** The span's taps at one mip, row r holding read r of each set: each
    record's taps, blended across the frames, then the tables, in the order
    readSharpAt blends them. */
template <typename Lanes, bool Unwrapped, bool Frames, bool Tables>
VESK_LANES_INLINE void rowsAtMip (const SpanSources& src, int mip, const FourSpots* at, typename Lanes::Value* rows) noexcept
{
    using V = typename Lanes::Value;
    const int offset = VeskTable::kMipOffset[(size_t) mip];
    const int mask = (VeskTable::frameSize >> (mip >> 2)) - 1;
    const V frameFrac = V::splat (src.frameFrac), tableFrac = V::splat (src.tableFrac);
    forEachOfFour ([&] (auto row) VESK_LANES_INLINE_LAMBDA {
        constexpr int r = decltype (row)::value;
        const auto table = [&] (int t) VESK_LANES_INLINE_LAMBDA {
            const V a = rowsOf<Lanes, Unwrapped, r> (src.records[t][0] + offset, mask, at);
            if constexpr (Frames)
                return blendOf (a, rowsOf<Lanes, Unwrapped, r> (src.records[t][1] + offset, mask, at), frameFrac);
            else
                return a;
        };
        if constexpr (Tables)
            rows[r] = blendOf (table (0), table (1), tableFrac);
        else
            rows[r] = table (0);
    });
}

/** The cubic of every read of the sets from their rows: turned into taps, then summed. */
template <typename Lanes>
VESK_LANES_INLINE typename Lanes::Value cubicOfRows (typename Lanes::Value* rows, const FourSpots* at) noexcept
{
    using V = typename Lanes::Value;
    V::transpose (rows[0], rows[1], rows[2], rows[3]);
    Quad t[Lanes::sets];
    for (int g = 0; g < Lanes::sets; ++g)
        t[g] = at[g].t;
    return catmullRomOf (rows[0], rows[1], rows[2], rows[3], Lanes::of (t));
}

/** Lanes::sets sets of four reads, each lane what readSharpAt gives for its phase. */
template <typename Lanes, bool Unwrapped, bool Frames, bool Tables, MipBlend Mips>
VESK_LANES_INLINE typename Lanes::Value readSets (const SpanSources& src, const FourSpots* lower, const FourSpots* upper) noexcept
{
    using V = typename Lanes::Value;
    V rows[4];
    rowsAtMip<Lanes, Unwrapped, Frames, Tables> (src, src.mipLower, lower, rows);
    if constexpr (Mips == MipBlend::shared)
    {
        V up[4];
        rowsAtMip<Lanes, Unwrapped, Frames, Tables> (src, src.mipUpper, lower, up);
        const V mipFrac = V::splat (src.mipFrac);
        for (int r = 0; r < 4; ++r)
            rows[r] = blendOf (rows[r], up[r], mipFrac);
    }
    const V value = cubicOfRows<Lanes> (rows, lower);
    if constexpr (Mips != MipBlend::apart)
        return value;
    else
    {
        V up[4];
        rowsAtMip<Lanes, Unwrapped, Frames, Tables> (src, src.mipUpper, upper, up);
        return blendOf (value, cubicOfRows<Lanes> (up, upper), V::splat (src.mipFrac));
    }
}

/** The span's reads Lanes::sets sets of four phases at a time, each lane
    blending as readSharpAt does for its phase. */
template <typename Lanes, bool Frames, bool Tables, MipBlend Mips>
VESK_LANES_INLINE void sharpSpanWith (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                      int stride) noexcept
{
    constexpr int sets = Lanes::sets, perStep = 4 * sets;
    const int lowerGroup = src.mipLower >> 2, upperGroup = src.mipUpper >> 2;
    for (int first = 0; first < count; first += perStep)
    {
        const int here = std::min (perStep, count - first);
        // A last short step reads its last phase again in the places past the span.
        double tail[perStep];
        const double* from = phases + first * phaseStride;
        int fromStride = phaseStride;
        if (here < perStep)
        {
            for (int k = 0; k < perStep; ++k)
                tail[k] = from[std::min (k, here - 1) * phaseStride];
            from = tail;
            fromStride = 1;
        }
        const auto phaseAt = [from, fromStride] (int k) { return from[k * fromStride]; };
        FourSpots lower[sets], upper[sets];
        bool unwrapped = true;
        for (int g = 0; g < sets; ++g)
        {
            lower[g] = FourSpots (lowerGroup, phaseAt (4 * g), phaseAt (4 * g + 1), phaseAt (4 * g + 2), phaseAt (4 * g + 3));
            unwrapped = unwrapped && lower[g].unwrapped;
            if constexpr (Mips == MipBlend::apart)
            {
                upper[g] = FourSpots (upperGroup, phaseAt (4 * g), phaseAt (4 * g + 1), phaseAt (4 * g + 2), phaseAt (4 * g + 3));
                unwrapped = unwrapped && upper[g].unwrapped;
            }
        }
        const auto value = unwrapped ? readSets<Lanes, true, Frames, Tables, Mips> (src, lower, upper)
                                     : readSets<Lanes, false, Frames, Tables, Mips> (src, lower, upper);
        float v[perStep];
        value.store (v);
        for (int k = 0; k < here; ++k)
            out[(first + k) * stride] = v[k];
    }
}

/** sharpSpanWith for the blends the span takes. */
template <typename Lanes>
VESK_LANES_INLINE void sharpSpanOf (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                    int stride) noexcept
{
    const int mips = ! src.blendMips ? 0 : (mipsShareSpot (src.mipLower, src.mipUpper) ? 1 : 2);
    const int kind = (src.blendFrames ? 1 : 0) + (src.blendTables ? 2 : 0) + 4 * mips;
    const auto with = [&]<bool Frames, bool Tables, MipBlend Mips>() VESK_LANES_INLINE_LAMBDA {
        sharpSpanWith<Lanes, Frames, Tables, Mips> (src, phases, phaseStride, count, out, stride);
    };
    switch (kind)
    {
        case 0: with.template operator()<false, false, MipBlend::none>(); break;
        case 1: with.template operator()<true, false, MipBlend::none>(); break;
        case 2: with.template operator()<false, true, MipBlend::none>(); break;
        case 3: with.template operator()<true, true, MipBlend::none>(); break;
        case 4: with.template operator()<false, false, MipBlend::shared>(); break;
        case 5: with.template operator()<true, false, MipBlend::shared>(); break;
        case 6: with.template operator()<false, true, MipBlend::shared>(); break;
        case 7: with.template operator()<true, true, MipBlend::shared>(); break;
        case 8: with.template operator()<false, false, MipBlend::apart>(); break;
        case 9: with.template operator()<true, false, MipBlend::apart>(); break;
        case 10: with.template operator()<false, true, MipBlend::apart>(); break;
        default: with.template operator()<true, true, MipBlend::apart>(); break;
    }
}

void sharpSpanNarrow (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                      int stride) noexcept
{
    sharpSpanOf<SpanNarrow> (src, phases, phaseStride, count, out, stride);
}

#if VESK_WIDE_LANES_AVX
VESK_AVX_ENTRY void sharpSpanWide (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                   int stride) noexcept
{
    sharpSpanOf<SpanWide> (src, phases, phaseStride, count, out, stride);
}

VESK_AVX512_ENTRY void sharpSpanWidest (const SpanSources& src, const double* phases, int phaseStride, int count,
                                        float* out, int stride) noexcept
{
    sharpSpanOf<SpanWidest> (src, phases, phaseStride, count, out, stride);
}
#endif

/** The span's reads in the widest lanes the processor has. */
void sharpSpan (const SpanSources& src, const double* phases, int phaseStride, int count, float* out, int stride) noexcept
{
#if VESK_WIDE_LANES_AVX
    if (widestLanesAvailable())
    {
        sharpSpanWidest (src, phases, phaseStride, count, out, stride);
        return;
    }
    if (wideLanesAvailable())
    {
        sharpSpanWide (src, phases, phaseStride, count, out, stride);
        return;
    }
#endif
    sharpSpanNarrow (src, phases, phaseStride, count, out, stride);
}

/** What a context blends in a set: its records and weights (the set has a table). */
void blendsOf (const VeskTableSet& set, const ReadCtx& c, const float* (&records)[2][2], bool& blendTables,
               bool& blendFrames) noexcept
{
    const int n = (int) set.tables.size();
    const auto& tableA = set.tables[(size_t) std::clamp (c.tableA, 0, n - 1)];
    const auto& tableB = set.tables[(size_t) std::clamp (c.tableB, 0, n - 1)];
    records[0][0] = tableA.frame (c.frameA);
    records[0][1] = tableA.frame (c.frameB);
    records[1][0] = tableB.frame (c.frameA);
    records[1][1] = tableB.frame (c.frameB);
    blendTables = &tableA != &tableB;
    blendFrames = ! (c.frameB == c.frameA || c.frameFrac <= 0.0f);
}
} // namespace

void readSharpSpan (const VeskTableSet& set, const ReadCtx& c, int mipLower, int mipUpper, float mipFrac,
                    const double* phases, int phaseStride, int count, float* out, int stride) noexcept
{
    if (set.tables.empty())
    {
        for (int k = 0; k < count; ++k)
            out[k * stride] = 0.0f;
        return;
    }
    SpanSources src {};
    blendsOf (set, c, src.records, src.blendTables, src.blendFrames);
    src.blendMips = blendsMips (mipLower, mipUpper, mipFrac);
    src.frameFrac = c.frameFrac;
    src.tableFrac = c.tableFrac;
    src.mipFrac = mipFrac;
    src.mipLower = mipLower;
    src.mipUpper = mipUpper;
    sharpSpan (src, phases, phaseStride, count, out, stride);
}

void readSharpSpan (const BlendedRecord& record, int mipLower, int mipUpper, float mipFrac, const double* phases,
                    int phaseStride, int count, float* out, int stride) noexcept
{
    const float* r = record.samples();
    const SpanSources src { { { r, r }, { r, r } }, false, blendsMips (mipLower, mipUpper, mipFrac), false, 0.0f, 0.0f,
                            mipFrac, mipLower, mipUpper };
    sharpSpan (src, phases, phaseStride, count, out, stride);
}

namespace
{
#if VESK_WIDE_LANES_AVX
/** Lane k of b where lane k of `apart` says so (its bit, or its sign), else of a. */
inline VESK_AVX512 HexaLanes pickApart (__mmask16 apart, HexaLanes a, HexaLanes b) noexcept
{
    return { _mm512_mask_blend_ps (apart, a.v, b.v) };
}
inline VESK_AVX Octo pickApart (Octo apart, Octo a, Octo b) noexcept
{
    return { _mm256_blendv_ps (a.v, b.v, apart.v) };
}

/** Many voices' reads side by side from the taps of their lower and upper
    mips (l and u, at fractions tLower and tUpper): a voice whose mips share
    their length blends the taps, one whose mips lie apart blends the two
    cubics, and where both kinds run (Mixed) each lane takes its own kind
    (`apart`). A voice that reads one mip has it as both, weighted 0. */
template <MipBlend Mips, bool Mixed, typename V, typename Apart>
VESK_LANES_INLINE V blendedAcross (const V* l, const V* u, V tLower, V tUpper, V mipFrac, Apart apart) noexcept
{
    V shared {}, apartValue {};
    if constexpr (Mips == MipBlend::shared || Mixed)
        shared = catmullRomOf (blendOf (l[0], u[0], mipFrac), blendOf (l[1], u[1], mipFrac), blendOf (l[2], u[2], mipFrac),
                               blendOf (l[3], u[3], mipFrac), tLower);
    if constexpr (Mips == MipBlend::apart)
        apartValue = blendOf (catmullRomOf (l[0], l[1], l[2], l[3], tLower), catmullRomOf (u[0], u[1], u[2], u[3], tUpper),
                              mipFrac);
    if constexpr (Mixed)
        return pickApart (apart, shared, apartValue);
    else if constexpr (Mips == MipBlend::shared)
        return shared;
    else
        return apartValue;
}

/** Where one mip of each of sixteen voices lies in a record: its first
    sample, its length less one and its group's phase scale (voices 0..7
    in `scaleLow`, 8..15 in `scaleHigh`). */
struct MipLanes
{
    __m512i offset, mask;
    __m512d scaleLow, scaleHigh;
};

/** Where sixteen voices' reads land in their mips: each sample's index and fraction, as CubicSpot has them. */
struct SpotLanes
{
    __m512i whole;
    HexaLanes t;
};

VESK_LANES_INLINE VESK_AVX512 SpotLanes spotsOf (const MipLanes& m, __m512d phaseLow, __m512d phaseHigh) noexcept
{
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512d xLow = _mm512_mul_pd (phaseLow, m.scaleLow), xHigh = _mm512_mul_pd (phaseHigh, m.scaleHigh);
    const __m512d floorLow = _mm512_roundscale_pd (xLow, down), floorHigh = _mm512_roundscale_pd (xHigh, down);
    const __m256 tLow = _mm512_cvtpd_ps (_mm512_sub_pd (xLow, floorLow));
    const __m256 tHigh = _mm512_cvtpd_ps (_mm512_sub_pd (xHigh, floorHigh));
    const __m512d t = _mm512_insertf64x4 (_mm512_castpd256_pd512 (_mm256_castps_pd (tLow)), _mm256_castps_pd (tHigh), 1);
    return { _mm512_inserti64x4 (_mm512_castsi256_si512 (_mm512_cvttpd_epi32 (floorLow)), _mm512_cvttpd_epi32 (floorHigh), 1),
             { _mm512_castpd_ps (t) } };
}

/** The neighbouring pairs of samples at eight indices of the record (lanes outside `k` left 0). */
VESK_LANES_INLINE VESK_AVX512 __m512 pairsAt (const float* record, __m256i index, __mmask8 k) noexcept
{
    return _mm512_castpd_ps (_mm512_mask_i32gather_pd (_mm512_setzero_pd(), k, index, record, 4));
}

/** The four taps of sixteen voices' reads (the samples before, at and
    the two after each read's index), gathered from the record. Where no
    active lane's taps wrap round its mip, each lane's taps are two pairs of
    neighbours, gathered as 8-byte pairs and pulled apart: half the loads
    of gathering every tap alone. */
VESK_LANES_INLINE VESK_AVX512 void tapsOf (const float* record, const MipLanes& m, __m512i whole, __mmask16 lanes,
                                          HexaLanes* taps) noexcept
{
    const __m512i one = _mm512_set1_epi32 (1);
    const __mmask16 inside = _mm512_mask_cmpge_epi32_mask (lanes, whole, one)
                           & _mm512_cmple_epi32_mask (_mm512_add_epi32 (whole, _mm512_set1_epi32 (2)), m.mask);
    if (inside == lanes)
    {
        const __m512i first = _mm512_sub_epi32 (_mm512_add_epi32 (m.offset, whole), one);
        const __m512i third = _mm512_add_epi32 (first, _mm512_set1_epi32 (2));
        const auto low = (__mmask8) (lanes & 0xff), high = (__mmask8) (lanes >> 8);
        const __m512 a0 = pairsAt (record, _mm512_castsi512_si256 (first), low);
        const __m512 a1 = pairsAt (record, _mm512_extracti64x4_epi64 (first, 1), high);
        const __m512 b0 = pairsAt (record, _mm512_castsi512_si256 (third), low);
        const __m512 b1 = pairsAt (record, _mm512_extracti64x4_epi64 (third, 1), high);
        const __m512i even = _mm512_set_epi32 (30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i odd = _mm512_add_epi32 (even, one);
        taps[0].v = _mm512_permutex2var_ps (a0, even, a1);
        taps[1].v = _mm512_permutex2var_ps (a0, odd, a1);
        taps[2].v = _mm512_permutex2var_ps (b0, even, b1);
        taps[3].v = _mm512_permutex2var_ps (b0, odd, b1);
        return;
    }
    for (int r = 0; r < 4; ++r)
    {
        const __m512i at = _mm512_and_si512 (_mm512_add_epi32 (whole, _mm512_set1_epi32 (r - 1)), m.mask);
        taps[r].v = _mm512_i32gather_ps (_mm512_add_epi32 (m.offset, at), record, 4);
    }
}

template <MipBlend Mips, bool Mixed>
VESK_LANES_INLINE VESK_AVX512 HexaLanes readAcrossAt (const float* record, const MipLanes& lower, const MipLanes& upper,
                                                     HexaLanes mipFrac, __mmask16 apart, __mmask16 lanes,
                                                     __m512d phaseLow, __m512d phaseHigh) noexcept
{
    const SpotLanes lo = spotsOf (lower, phaseLow, phaseHigh);
    HexaLanes l[4];
    tapsOf (record, lower, lo.whole, lanes, l);
    if constexpr (Mips == MipBlend::none)
        return catmullRomOf (l[0], l[1], l[2], l[3], lo.t);
    else
    {
        // Shared lanes find their upper mip at the lower one's spot.
        const SpotLanes up = Mips == MipBlend::apart ? spotsOf (upper, phaseLow, phaseHigh) : lo;
        HexaLanes u[4];
        tapsOf (record, upper, up.whole, lanes, u);
        return blendedAcross<Mips, Mixed> (l, u, lo.t, up.t, mipFrac, apart);
    }
}

/** Up to sixteen voices' reads through a run, sample by sample, all in one register. */
template <MipBlend Mips, bool Mixed>
VESK_LANES_INLINE VESK_AVX512 void readAcrossRun (const float* record, const MipLanes& lower, const MipLanes& upper,
                                                 HexaLanes mipFrac, __mmask16 apart, __mmask16 lanes,
                                                 const double* phases, int count, float* out, int stride) noexcept
{
    const auto low = (__mmask8) (lanes & 0xff), high = (__mmask8) (lanes >> 8);
    for (int j = 0; j < count; ++j)
    {
        // Lanes past the voices read phase 0, so every gather stays inside the record.
        const __m512d phaseLow = _mm512_maskz_loadu_pd (low, phases + j * stride);
        const __m512d phaseHigh = _mm512_maskz_loadu_pd (high, phases + j * stride + 8);
        const auto v = readAcrossAt<Mips, Mixed> (record, lower, upper, mipFrac, apart, lanes, phaseLow, phaseHigh);
        _mm512_mask_storeu_ps (out + j * stride, lanes, v.v);
    }
}

/** Below this many voices a register is mostly idle lanes: they read voice by voice. */
constexpr int fewestSideBySide = 8;

/** Reads the voices sixteen at a time and returns the first voice left
    for the caller to read (a last few, fewer than fewestSideBySide). */
VESK_AVX512_ENTRY int readAcrossWidest (const float* record, const VoiceMips* mips, int voiceCount, const double* phases,
                                         int count, float* out, int stride) noexcept
{
    for (int first = 0; first < voiceCount; first += 16)
    {
        const int n = std::min (16, voiceCount - first);
        if (n < fewestSideBySide)
            return first;
        alignas (64) int offset[2][16], mask[2][16];
        alignas (64) double scale[2][16];
        alignas (64) float frac[16];
        bool anyShared = false, anyApart = false;
        __mmask16 apart = 0;
        for (int l = 0; l < 16; ++l)
        {
            const VoiceMips m = l < n ? mips[first + l] : VoiceMips { 0, 0, 0.0f };
            const bool blends = blendsMips (m.lower, m.upper, m.frac);
            const int mip[2] { m.lower, blends ? m.upper : m.lower };
            for (int b = 0; b < 2; ++b)
            {
                offset[b][l] = VeskTable::kMipOffset[(size_t) mip[b]];
                mask[b][l] = (VeskTable::frameSize >> (mip[b] >> 2)) - 1;
                scale[b][l] = kMipPhaseScale[(size_t) (mip[b] >> 2)];
            }
            frac[l] = blends ? m.frac : 0.0f;
            const bool shares = mipsShareSpot (m.lower, m.upper);
            anyShared = anyShared || (blends && shares);
            anyApart = anyApart || (blends && ! shares);
            if (blends && ! shares)
                apart = (__mmask16) (apart | (1u << l));
        }
        MipLanes at[2];
        for (int b = 0; b < 2; ++b)
            at[b] = { _mm512_load_si512 (offset[b]), _mm512_load_si512 (mask[b]), _mm512_load_pd (scale[b]),
                      _mm512_load_pd (scale[b] + 8) };
        const HexaLanes mipFrac = HexaLanes::load (frac);
        const auto lanes = (__mmask16) ((1u << n) - 1u);
        const double* const from = phases + first;
        float* const to = out + first;
        if (anyShared && anyApart)
            readAcrossRun<MipBlend::apart, true> (record, at[0], at[1], mipFrac, apart, lanes, from, count, to, stride);
        else if (anyApart)
            readAcrossRun<MipBlend::apart, false> (record, at[0], at[1], mipFrac, apart, lanes, from, count, to, stride);
        else if (anyShared)
            readAcrossRun<MipBlend::shared, false> (record, at[0], at[1], mipFrac, apart, lanes, from, count, to, stride);
        else
            readAcrossRun<MipBlend::none, false> (record, at[0], at[1], mipFrac, apart, lanes, from, count, to, stride);
    }
    return voiceCount;
}
#endif

#if VESK_WIDE_LANES_AVX
/** One mip of each of eight voices, as MipLanes has sixteen: the first
    sample of voices 0..3 and 4..7, the last index a read may take
    unwrapped and the phase scales in registers, and each voice's first
    sample and length less one one by one. */
struct MipOcto
{
    __m128i offset[2], lastUnwrapped[2];
    __m256d scale[2];
    alignas (16) int offsets[8];
    int masks[8];
};

/** Where eight voices' reads of one sample land in one mip's group: each
    index (voices 0..3, 4..7) and fraction as CubicSpot has them, and
    whether no tap of any of the reads wraps round the mip. */
struct SpotOcto
{
    __m128i whole[2];
    Quad t[2];
    bool inside;
};

VESK_LANES_INLINE VESK_AVX SpotOcto spotsOf (const MipOcto& m, __m256d phaseLow, __m256d phaseHigh) noexcept
{
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m256d x[2] { _mm256_mul_pd (phaseLow, m.scale[0]), _mm256_mul_pd (phaseHigh, m.scale[1]) };
    SpotOcto at;
    at.inside = true;
    for (int h = 0; h < 2; ++h)
    {
        const __m256d floor = _mm256_round_pd (x[h], down);
        at.whole[h] = _mm256_cvttpd_epi32 (floor);
        at.t[h] = { _mm256_cvtpd_ps (_mm256_sub_pd (x[h], floor)) };
        const __m128i in = _mm_and_si128 (_mm_cmpgt_epi32 (at.whole[h], _mm_setzero_si128()),
                                          _mm_cmplt_epi32 (at.whole[h], m.lastUnwrapped[h]));
        at.inside = at.inside && _mm_movemask_ps (_mm_castsi128_ps (in)) == 0xf;
    }
    return at;
}

/** Where the reads at those spots find their taps in one mip of the group:
    each read's first tap's place in the record (voices 0..7), worked out in
    registers. The fractions are kept as the halves they were worked out in,
    each stored and loaded whole. */
struct TapPlaces
{
    alignas (16) int first[8];
    Quad t[2];
    bool inside;
};

VESK_LANES_INLINE VESK_AVX void placesOf (const MipOcto& m, const SpotOcto& spot, TapPlaces& at) noexcept
{
    for (int h = 0; h < 2; ++h)
    {
        const __m128i first = _mm_sub_epi32 (_mm_add_epi32 (m.offset[h], spot.whole[h]), _mm_set1_epi32 (1));
        _mm_store_si128 (reinterpret_cast<__m128i*> (at.first + 4 * h), first);
        at.t[h] = spot.t[h];
    }
    at.inside = spot.inside;
}

/** The four taps of eight voices' reads at their places, tap r of voice k
    in lane k of taps[r]: each voice's taps are loaded as one row (wrapped
    round its mip where any read's taps wrap), and the rows turned into taps. */
VESK_LANES_INLINE VESK_AVX void tapsOf (const float* record, const MipOcto& m, const TapPlaces& at, Octo* taps) noexcept
{
    if (at.inside)
        for (int k = 0; k < 4; ++k)
            taps[k] = Octo::rows (record + at.first[k], record + at.first[k + 4]);
    else
    {
        const auto row = [&] (int k) VESK_LANES_INLINE_LAMBDA {
            // The index back from the place, in unsigned arithmetic as the lanes wrap it.
            const auto whole = (int) ((unsigned) at.first[k] + 1u - (unsigned) m.offsets[k]);
            return rowAt (record + m.offsets[k], whole, m.masks[k]);
        };
        for (int k = 0; k < 4; ++k)
            taps[k] = Octo::of (row (k), row (k + 4));
    }
    Octo::transpose (taps[0], taps[1], taps[2], taps[3]);
}

/** Eight voices' reads at one sample from their places, each lane what readSharpAt gives its voice. */
template <MipBlend Mips, bool Mixed>
VESK_LANES_INLINE VESK_AVX Octo readAcrossAt (const float* record, const MipOcto& lower, const MipOcto& upper, Octo mipFrac,
                                              Octo apart, const TapPlaces& lo, const TapPlaces& up) noexcept
{
    Octo l[4];
    tapsOf (record, lower, lo, l);
    if constexpr (Mips == MipBlend::none)
        return catmullRomOf (l[0], l[1], l[2], l[3], Octo::of (lo.t[0], lo.t[1]));
    else
    {
        Octo u[4];
        tapsOf (record, upper, up, u);
        return blendedAcross<Mips, Mixed> (l, u, Octo::of (lo.t[0], lo.t[1]), Octo::of (up.t[0], up.t[1]), mipFrac, apart);
    }
}

/** Eight voices' reads through a run, side by side in one register: a
    stretch of samples' places first, then their taps and sums, so the
    loads of one sample's taps need not wait on working out where they lie. */
template <MipBlend Mips, bool Mixed>
VESK_LANES_INLINE VESK_AVX void readAcrossRun (const float* record, const MipOcto& lower, const MipOcto& upper, Octo mipFrac,
                                               Octo apart, const double* phases, int count, float* out, int stride) noexcept
{
    constexpr int stretch = 16;
    TapPlaces lo[stretch], up[stretch];
    for (int from = 0; from < count; from += stretch)
    {
        const int n = std::min (stretch, count - from);
        for (int j = 0; j < n; ++j)
        {
            const double* p = phases + (from + j) * stride;
            const __m256d phaseLow = _mm256_loadu_pd (p), phaseHigh = _mm256_loadu_pd (p + 4);
            const SpotOcto spot = spotsOf (lower, phaseLow, phaseHigh);
            placesOf (lower, spot, lo[j]);
            // Mips that share their length share the spots.
            if constexpr (Mips == MipBlend::apart)
                placesOf (upper, spotsOf (upper, phaseLow, phaseHigh), up[j]);
            else if constexpr (Mips == MipBlend::shared)
                placesOf (upper, spot, up[j]);
        }
        for (int j = 0; j < n; ++j)
            readAcrossAt<Mips, Mixed> (record, lower, upper, mipFrac, apart, lo[j], up[j]).store (out + (from + j) * stride);
    }
}

/** Reads the voices eight at a time and returns the first voice left for
    the caller to read (a last few, fewer than eight). */
VESK_AVX_ENTRY int readAcrossWide (const float* record, const VoiceMips* mips, int voiceCount, const double* phases,
                                   int count, float* out, int stride) noexcept
{
    int first = 0;
    for (; first + 8 <= voiceCount; first += 8)
    {
        alignas (16) int offset[2][8], lastUnwrapped[2][8];
        MipOcto at[2];
        alignas (32) double scale[2][8];
        alignas (32) float frac[8], apart[8];
        bool anyShared = false, anyApart = false;
        for (int l = 0; l < 8; ++l)
        {
            const VoiceMips m = mips[first + l];
            const bool blends = blendsMips (m.lower, m.upper, m.frac);
            const int mip[2] { m.lower, blends ? m.upper : m.lower };
            for (int b = 0; b < 2; ++b)
            {
                offset[b][l] = VeskTable::kMipOffset[(size_t) mip[b]];
                at[b].offsets[l] = offset[b][l];
                at[b].masks[l] = (VeskTable::frameSize >> (mip[b] >> 2)) - 1;
                lastUnwrapped[b][l] = at[b].masks[l] - 1;
                scale[b][l] = kMipPhaseScale[(size_t) (mip[b] >> 2)];
            }
            frac[l] = blends ? m.frac : 0.0f;
            const bool shares = mipsShareSpot (m.lower, m.upper);
            anyShared = anyShared || (blends && shares);
            anyApart = anyApart || (blends && ! shares);
            apart[l] = blends && ! shares ? -1.0f : 0.0f; // the sign bit picks the lane
        }
        for (int b = 0; b < 2; ++b)
        {
            const auto ints = [] (const int* p) { return _mm_load_si128 (reinterpret_cast<const __m128i*> (p)); };
            for (int h = 0; h < 2; ++h)
            {
                at[b].offset[h] = ints (offset[b] + 4 * h);
                at[b].lastUnwrapped[h] = ints (lastUnwrapped[b] + 4 * h);
                at[b].scale[h] = _mm256_load_pd (scale[b] + 4 * h);
            }
        }
        const Octo mipFrac = Octo::load (frac);
        const Octo apartLanes = Octo::load (apart);
        const double* const from = phases + first;
        float* const to = out + first;
        if (anyShared && anyApart)
            readAcrossRun<MipBlend::apart, true> (record, at[0], at[1], mipFrac, apartLanes, from, count, to, stride);
        else if (anyApart)
            readAcrossRun<MipBlend::apart, false> (record, at[0], at[1], mipFrac, apartLanes, from, count, to, stride);
        else if (anyShared)
            readAcrossRun<MipBlend::shared, false> (record, at[0], at[1], mipFrac, apartLanes, from, count, to, stride);
        else
            readAcrossRun<MipBlend::none, false> (record, at[0], at[1], mipFrac, apartLanes, from, count, to, stride);
    }
    return first;
}
#endif
} // namespace

void readSharpAcross (const BlendedRecord& record, const VoiceMips* mips, int voiceCount, const double* phases,
                      int count, float* out, int stride) noexcept
{
    int first = 0;
#if VESK_WIDE_LANES_AVX
    if (widestLanesAvailable())
        first = readAcrossWidest (record.samples(), mips, voiceCount, phases, count, out, stride);
    else if (wideLanesAvailable())
        first = readAcrossWide (record.samples(), mips, voiceCount, phases, count, out, stride);
#endif
    for (int k = first; k < voiceCount; ++k)
        readSharpSpan (record, mips[k].lower, mips[k].upper, mips[k].frac, phases + k, stride, count, out + k, stride);
}

bool BlendedRecord::readyFor (const VeskTableSet& set, const ReadCtx& c) noexcept
{
    if (set.tables.empty())
        return false;
    const float* records[2][2];
    bool tables = false, frames = false;
    blendsOf (set, c, records, tables, frames);
    if (! tables && ! frames)
        return false;
    const Key key { &set, set.generation, c.tableA, c.tableB, c.frameA, c.frameB, c.frameFrac, c.tableFrac };
    if (holds && key == taken)
        return true;
    if (key != noted)
    {
        noted = key;
        return false;
    }
    taken = key;
    holds = true;
    blended = 0;
    std::copy (&records[0][0], &records[0][0] + 4, &sources[0][0]);
    blendTables = tables;
    blendFrames = frames;
    return true;
}

void BlendedRecord::blendMips (int mipLower, int mipUpper, float mipFrac) noexcept
{
    blendMip (mipLower);
    if (blendsMips (mipLower, mipUpper, mipFrac))
        blendMip (mipUpper);
}

void BlendedRecord::blendMip (int mip) noexcept
{
    const uint32_t bit = 1u << (unsigned) mip;
    if ((blended & bit) != 0)
        return;
    blended |= bit;
    // Each sample blended as a read blends its taps: the frames in each
    // table, then the tables.
    const float frameFrac = taken.frameFrac, tableFrac = taken.tableFrac;
    const auto framesOf = [&] (int t, int i) {
        const float a = sources[t][0][i];
        return blendFrames ? blendOf (a, sources[t][1][i], frameFrac) : a;
    };
    const int end = VeskTable::kMipOffset[(size_t) mip + 1];
    float* const to = record.data();
    for (int i = VeskTable::kMipOffset[(size_t) mip]; i < end; ++i)
        to[i] = blendTables ? blendOf (framesOf (0, i), framesOf (1, i), tableFrac) : framesOf (0, i);
}

float readCubic (const float* record, int mip, double phase) noexcept
{
    return CubicSpot (mip, phase).read (record);
}

ReadCtx contextForPosition (float position) noexcept
{
    ReadCtx c;
    framePair (std::clamp (position, 0.0f, 1.0f) * 63.0f, 63, c.frameA, c.frameB, c.frameFrac);
    return c;
}

ReadCtx contextForSet (const VeskTableSet& set, ReadCtx c, float axisShift, float axis2Shift) noexcept
{
    const int n = std::max (1, (int) set.tables.size());
    switch (set.layout)
    {
        case 1:
            axisPosition (set.axisValue, set.axisBase, set.axisStep, axisShift, 63, c.frameA, c.frameB, c.frameFrac);
            break;
        case 2:
            axisPosition (set.axisValue, set.axisBase, set.axisStep, axisShift, n - 1, c.tableA, c.tableB, c.tableFrac);
            break;
        case 3:
            axisPosition (set.axisValue, set.axisBase, set.axisStep, axisShift, 63, c.frameA, c.frameB, c.frameFrac);
            axisPosition (set.axis2Value, set.axis2Base, set.axis2Step, axis2Shift, n - 1, c.tableA, c.tableB, c.tableFrac);
            break;
        default:
            c.tableA = c.tableB = 0;
            c.tableFrac = 0.0f;
            break;
    }
    return c;
}

void PositionReads::at (const VeskTableSet& current, const VeskTableSet* previous, float position, float spread) noexcept
{
    stereoRead = spread > 1.0e-6f;
    const auto mono = contextForPosition (position);
    const auto leftPos = stereoRead ? contextForPosition (position - 0.5f * spread) : mono;
    const auto rightPos = stereoRead ? contextForPosition (position + 0.5f * spread) : mono;
    left = contextForSet (current, leftPos);
    right = contextForSet (current, rightPos);
    if (previous != nullptr)
    {
        prevLeft = contextForSet (*previous, leftPos);
        prevRight = contextForSet (*previous, rightPos);
    }
}

float readOscillator (const VeskTableSet& set, const ReadSpec& spec, double phase) noexcept
{
    if (set.tables.empty())
        return 0.0f;
    if (spec.blur <= 1.0e-4f)
        return readSharp (set, spec, phase);
    return readOscillatorByLevels (set, spec, phase);
}

float readOscillatorByLevels (const VeskTableSet& set, const ReadSpec& spec, double phase) noexcept
{
    if (set.tables.empty())
        return 0.0f;
    const CubicSpot lower (spec.mipLower, phase);
    const Taps a = blurredTaps (set, *spec.ctx, spec.blur, lower);
    if (! blendsMips (spec.mipLower, spec.mipUpper, spec.mipFrac))
        return a.catmullRom (lower.t);
    const CubicSpot upper (spec.mipUpper, phase);
    const Taps b = blurredTaps (set, *spec.ctx, spec.blur, upper);
    if (mipsShareSpot (spec.mipLower, spec.mipUpper))
        return a.towards (b, spec.mipFrac).catmullRom (lower.t);
    const float v = a.catmullRom (lower.t);
    return blendOf (v, b.catmullRom (upper.t), spec.mipFrac);
}
} // namespace veskvoice
