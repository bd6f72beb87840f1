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

/** The taps of four reads, lane k holding read k's (in an Octo, two sets of
    four reads, one in each half). */
template <typename Value>
struct FourTapsOf
{
    Value sm1, s0, s1, s2;

    /** Reads whose taps lie side by side: row r holds read r's four taps from
        the one before its own, one load per read, then turned into taps. */
    VESK_LANES_INLINE static FourTapsOf sideBySide (Value a, Value b, Value c, Value d) noexcept
    {
        FourTapsOf r { a, b, c, d };
        Value::transpose (r.sm1, r.s0, r.s1, r.s2);
        return r;
    }

    /** Reads gathered tap by tap: tapAt (d) gives every read's tap d, d in -1 .. 2. */
    template <typename TapAt>
    VESK_LANES_INLINE static FourTapsOf gathered (TapAt&& tapAt) noexcept
    {
        return { tapAt (-1), tapAt (0), tapAt (1), tapAt (2) };
    }

    VESK_LANES_INLINE Value catmullRom (Value t) const noexcept { return catmullRomOf (sm1, s0, s1, s2, t); }
};

using FourTaps = FourTapsOf<Quad>;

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

    float read (const float* record) const noexcept
    {
        const float* s = record + offset;
        return catmullRomOf (s[(i - 1) & mask], s[i & mask], s[(i + 1) & mask], s[(i + 2) & mask], t);
    }
};

/** One table at one BLUR level and mip. */
float readLevel (const VeskTable& table, const ReadCtx& c, int level, int mip, double phase) noexcept
{
    if (level == 0 || table.blurBuilt == 0)
    {
        const CubicSpot spot (mip, phase);
        const float a = spot.read (table.frame (c.frameA));
        if (c.frameB == c.frameA || c.frameFrac <= 0.0f)
            return a;
        return a + (spot.read (table.frame (c.frameB)) - a) * c.frameFrac;
    }

    if (level > 2 && table.smearBuilt == 0)
        level = 2;
    const float u = ((float) c.frameA + c.frameFrac) * 0.5f;
    const int lower = std::min (std::max ((int) u, 0), 31);
    const int upper = std::min (std::max ((int) u, 0), 30) + 1;
    const float w = std::clamp (u - (float) lower, 0.0f, 1.0f);
    const CubicSpot spot (mip, phase);
    const float a = spot.read (table.levelRecord (level, lower));
    if (w <= 0.0f)
        return a;
    return a + (spot.read (table.levelRecord (level, upper)) - a) * w;
}

float readTables (const VeskTableSet& set, const ReadCtx& c, int level, int mip, double phase) noexcept
{
    const int n = (int) set.tables.size();
    const int ta = std::clamp (c.tableA, 0, n - 1);
    const int tb = std::clamp (c.tableB, 0, n - 1);
    const float a = readLevel (set.tables[(size_t) ta], c, level, mip, phase);
    if (ta == tb)
        return a;
    return a + (readLevel (set.tables[(size_t) tb], c, level, mip, phase) - a) * c.tableFrac;
}

float readBlurred (const VeskTableSet& set, const ReadCtx& c, float blur, int mip, double phase) noexcept
{
    if (blur <= 1.0e-4f)
        return readTables (set, c, 0, mip, phase);

    const int e = blur <= 0.2f ? 0 : (blur <= 0.4f ? 1 : (blur <= 0.7f ? 2 : 3));
    const float span = kBlurKnots[(size_t) e + 1] - kBlurKnots[(size_t) e];
    const float lambda = (float) e + (span > 1.0e-9f ? std::clamp ((blur - kBlurKnots[(size_t) e]) / span, 0.0f, 1.0f) : 0.0f);
    const int j = (int) lambda;
    const float v = readTables (set, c, j, mip, phase);
    const float f = lambda - (float) j;
    if (f <= 1.0e-4f)
        return v;
    return v + (readTables (set, c, std::min (j + 1, 4), mip, phase) - v) * f;
}

/** Both frames of one table at both mips of a sharp (unblurred) read, the
    four Catmull-Rom reads worked as one Quad (lanes: lower mip frame A,
    lower B, upper A, upper B); each lane computes what CubicSpot::read
    computes. lower and upper receive the frame blends. */
VESK_LANES_INLINE void readSharpTable (const VeskTable& table, const ReadCtx& c, const CubicSpot& lo, const CubicSpot& up, float& lower,
                     float& upper) noexcept
{
    const float* la = table.frame (c.frameA) + lo.offset;
    const float* lb = table.frame (c.frameB) + lo.offset;
    const float* ua = table.frame (c.frameA) + up.offset;
    const float* ub = table.frame (c.frameB) + up.offset;
    const bool unwrapped = lo.i >= 1 && lo.i + 2 <= lo.mask && up.i >= 1 && up.i + 2 <= up.mask;
    const FourTaps taps = unwrapped ? FourTaps::sideBySide (Quad::load (la + lo.i - 1), Quad::load (lb + lo.i - 1),
                                                                          Quad::load (ua + up.i - 1), Quad::load (ub + up.i - 1))
                                    : FourTaps::gathered ([&] (int d) {
                                          const int li = (lo.i + d) & lo.mask, ui = (up.i + d) & up.mask;
                                          return Quad::of (la[li], lb[li], ua[ui], ub[ui]);
                                      });
    Quad r = taps.catmullRom (Quad::of (lo.t, lo.t, up.t, up.t));
    if (! (c.frameB == c.frameA || c.frameFrac <= 0.0f))
        r = r + (r.oddsToEvens() - r) * Quad::splat (c.frameFrac); // lanes 0 and 2 take the frame blends
    lower = r.lane0();
    upper = r.lane2();
}

/** readOscillator without BLUR: the same blends in the same order as the
    level-by-level path, with each table's four reads taken together. */
/** Where a sharp read lands at both of its mips. */
struct SharpSpots
{
    CubicSpot lo, up;
    bool blendMips;

    SharpSpots() noexcept = default; // filled in before it is read
    SharpSpots (int mipLower, int mipUpper, float mipFrac, double phase) noexcept
        : lo (mipLower, phase),
          up (! (mipFrac <= 1.0e-4f || mipUpper == mipLower) ? CubicSpot (mipUpper, phase) : lo),
          blendMips (! (mipFrac <= 1.0e-4f || mipUpper == mipLower))
    {
    }
};

VESK_LANES_INLINE float readSharpAt (const VeskTableSet& set, const ReadCtx& c, const SharpSpots& at, float mipFrac) noexcept
{
    const int n = (int) set.tables.size();
    const int ta = std::clamp (c.tableA, 0, n - 1);
    const int tb = std::clamp (c.tableB, 0, n - 1);
    float lower, upper;
    readSharpTable (set.tables[(size_t) ta], c, at.lo, at.up, lower, upper);
    if (ta != tb)
    {
        float lowerB, upperB;
        readSharpTable (set.tables[(size_t) tb], c, at.lo, at.up, lowerB, upperB);
        lower = lower + (lowerB - lower) * c.tableFrac;
        upper = upper + (upperB - upper) * c.tableFrac;
    }
    if (! at.blendMips)
        return lower;
    return lower + (upper - lower) * mipFrac;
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
    int mask;
    std::array<int, 4> i;
    Quad t;
    bool unwrapped; ///< no tap of any read wraps round the mip

    FourSpots (int group, double p0, double p1, double p2, double p3) noexcept
    {
        mask = (VeskTable::frameSize >> group) - 1;
        if (! splitFourPhases (p0, p1, p2, p3, kMipPhaseScale[(size_t) group], i.data(), t))
        {
            const int mip = 4 * group;
            const CubicSpot a (mip, p0), b (mip, p1), c (mip, p2), d (mip, p3);
            i = { a.i, b.i, c.i, d.i };
            t = Quad::of (a.t, b.t, c.t, d.t);
        }
        unwrapped = std::min ({ i[0], i[1], i[2], i[3] }) >= 1 && std::max ({ i[0], i[1], i[2], i[3] }) + 2 <= mask;
    }

    /** CubicSpot::read of the four reads in one mip (its first sample at s), each lane computing what it computes. */
    VESK_LANES_INLINE Quad read (const float* s) const noexcept
    {
        const FourTaps taps = unwrapped ? FourTaps::sideBySide (Quad::load (s + i[0] - 1), Quad::load (s + i[1] - 1),
                                                                              Quad::load (s + i[2] - 1), Quad::load (s + i[3] - 1))
                                        : FourTaps::gathered ([&] (int d) {
                                              return Quad::of (s[(i[0] + d) & mask], s[(i[1] + d) & mask], s[(i[2] + d) & mask],
                                                               s[(i[3] + d) & mask]);
                                          });
        return taps.catmullRom (t);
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

/** One set of four reads: where they land and the mip they read (its first sample). */
struct ReadJob
{
    const FourSpots* at;
    const float* mip;
};

/** The reads one at a time in SSE lanes. */
struct ReadsNarrow
{
    template <int N>
    VESK_LANES_INLINE static void run (const ReadJob* jobs, Quad* out) noexcept
    {
        for (int n = 0; n < N; ++n)
            out[n] = jobs[n].at->read (jobs[n].mip);
    }
};

#if VESK_WIDE_LANES_AVX
/** The reads two at a time in the two halves of AVX registers, each lane
    computing what FourSpots::read computes for it. */
struct ReadsWide
{
    VESK_AVX static Octo tap (const float* sx, const FourSpots& x, const float* sy, const FourSpots& y, int d) noexcept
    {
        return Octo::of (Quad::of (sx[(x.i[0] + d) & x.mask], sx[(x.i[1] + d) & x.mask], sx[(x.i[2] + d) & x.mask],
                                   sx[(x.i[3] + d) & x.mask]),
                         Quad::of (sy[(y.i[0] + d) & y.mask], sy[(y.i[1] + d) & y.mask], sy[(y.i[2] + d) & y.mask],
                                   sy[(y.i[3] + d) & y.mask]));
    }

    VESK_AVX static void pair (const ReadJob& jx, const ReadJob& jy, Quad& outX, Quad& outY) noexcept
    {
        const FourSpots& x = *jx.at;
        const FourSpots& y = *jy.at;
        const float* sx = jx.mip;
        const float* sy = jy.mip;
        using Taps = FourTapsOf<Octo>;
        const Taps taps = x.unwrapped && y.unwrapped
                              ? Taps::sideBySide (Octo::rows (sx + x.i[0] - 1, sy + y.i[0] - 1),
                                                  Octo::rows (sx + x.i[1] - 1, sy + y.i[1] - 1),
                                                  Octo::rows (sx + x.i[2] - 1, sy + y.i[2] - 1),
                                                  Octo::rows (sx + x.i[3] - 1, sy + y.i[3] - 1))
                              : Taps::gathered ([&] (int d) VESK_LANES_INLINE_LAMBDA { return tap (sx, x, sy, y, d); });
        const Octo r = taps.catmullRom (Octo::of (x.t, y.t));
        outX = r.low();
        outY = r.high();
    }

    template <int N>
    VESK_AVX static void run (const ReadJob* jobs, Quad* out) noexcept
    {
        int n = 0;
        for (; n + 2 <= N; n += 2)
            pair (jobs[n], jobs[n + 1], out[n], out[n + 1]);
        if (n < N)
            out[n] = jobs[n].at->read (jobs[n].mip);
    }
};

/** The reads four at a time in the quarters of AVX-512 registers, each lane
    computing what FourSpots::read computes for it. */
struct ReadsWidest
{
    /** Read r's four taps from the one before its own, wrapped round the mip where they cross its end. */
    VESK_LANES_INLINE static Quad tapsOf (const ReadJob& job, int r) noexcept
    {
        const FourSpots& at = *job.at;
        const int i = at.i[(size_t) r], mask = at.mask;
        const float* s = job.mip;
        if (i >= 1 && i + 2 <= mask)
            return Quad::load (s + i - 1);
        return Quad::of (s[(i - 1) & mask], s[i & mask], s[(i + 1) & mask], s[(i + 2) & mask]);
    }

    /** Four sets of four reads, one a quarter; the taps are loaded side by side, or wrapped read by read. */
    template <bool Unwrapped>
    VESK_AVX512 static void four (const ReadJob* j, Quad* out) noexcept
    {
        const auto row = [&] (int r) VESK_LANES_INLINE_LAMBDA {
            if constexpr (Unwrapped)
                return Hexa::rows (j[0].mip + j[0].at->i[(size_t) r] - 1, j[1].mip + j[1].at->i[(size_t) r] - 1,
                                   j[2].mip + j[2].at->i[(size_t) r] - 1, j[3].mip + j[3].at->i[(size_t) r] - 1);
            else
                return Hexa::of (tapsOf (j[0], r), tapsOf (j[1], r), tapsOf (j[2], r), tapsOf (j[3], r));
        };
        using Taps = FourTapsOf<Hexa>;
        const Hexa r = Taps::sideBySide (row (0), row (1), row (2), row (3))
                           .catmullRom (Hexa::of (j[0].at->t, j[1].at->t, j[2].at->t, j[3].at->t));
        out[0] = r.quarter<0>();
        out[1] = r.quarter<1>();
        out[2] = r.quarter<2>();
        out[3] = r.quarter<3>();
    }

    template <int N>
    VESK_AVX512 static void run (const ReadJob* jobs, Quad* out) noexcept
    {
        int n = 0;
        for (; n + 4 <= N; n += 4)
        {
            if (jobs[n].at->unwrapped && jobs[n + 1].at->unwrapped && jobs[n + 2].at->unwrapped && jobs[n + 3].at->unwrapped)
                four<true> (jobs + n, out + n);
            else
                four<false> (jobs + n, out + n);
        }
        ReadsWide::run<N - (N / 4) * 4> (jobs + n, out + n);
    }
};
#endif

/** Pairs of reads blended by a weight, as one read blends two: out[n] = a + (b - a) * w. */
template <int N>
VESK_LANES_INLINE void blendPairs (Quad* r, Quad w) noexcept
{
    for (int n = 0; n < N; ++n)
        r[n] = r[2 * n] + (r[2 * n + 1] - r[2 * n]) * w;
}

/** The span's reads four phases at a time, each lane blending as readSharpAt
    does for its phase: every record's reads of a group of phases are taken
    together (lower mip before upper, table A before B, frame A before B),
    then blended across the frames, the tables and the mips in that order. */
template <typename Reads, bool Frames, bool Tables, bool Mips>
VESK_LANES_INLINE void sharpSpanWith (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                      int stride) noexcept
{
    constexpr int frames = Frames ? 2 : 1, tables = Tables ? 2 : 1, mips = Mips ? 2 : 1;
    constexpr int reads = frames * tables * mips;
    const Quad frameFrac = Quad::splat (src.frameFrac), tableFrac = Quad::splat (src.tableFrac),
               mipShare = Quad::splat (src.mipFrac);
    const int lowerGroup = src.mipLower >> 2, upperGroup = src.mipUpper >> 2;
    const bool ownUpper = Mips && upperGroup != lowerGroup;
    const int mipOffsets[2] { VeskTable::kMipOffset[(size_t) src.mipLower], VeskTable::kMipOffset[(size_t) src.mipUpper] };
    const auto readFour = [&] (const FourSpots& lower, const FourSpots& upper) VESK_LANES_INLINE_LAMBDA {
        const FourSpots* const spots[2] { &lower, &upper };
        ReadJob jobs[reads];
        for (int m = 0; m < mips; ++m)
            for (int t = 0; t < tables; ++t)
                for (int f = 0; f < frames; ++f)
                    jobs[(m * tables + t) * frames + f] = { spots[m], src.records[t][f] + mipOffsets[m] };
        Quad r[reads];
        Reads::template run<reads> (jobs, r);
        if constexpr (Frames)
            blendPairs<reads / 2> (r, frameFrac);
        if constexpr (Tables)
            blendPairs<mips> (r, tableFrac);
        if constexpr (Mips)
            blendPairs<1> (r, mipShare);
        return r[0];
    };
    for (int first = 0; first < count; first += 4)
    {
        const int here = std::min (4, count - first);
        const auto phaseAt = [&] (int k) { return phases[(first + std::min (k, here - 1)) * phaseStride]; };
        const double p0 = phaseAt (0), p1 = phaseAt (1), p2 = phaseAt (2), p3 = phaseAt (3);
        const FourSpots lowerSpots (lowerGroup, p0, p1, p2, p3);
        const Quad value = ownUpper ? readFour (lowerSpots, FourSpots (upperGroup, p0, p1, p2, p3))
                                    : readFour (lowerSpots, lowerSpots);
        float v[4];
        value.store (v);
        for (int k = 0; k < here; ++k)
            out[(first + k) * stride] = v[k];
    }
}

/** sharpSpanWith for the blends the span takes. */
template <typename Reads>
VESK_LANES_INLINE void sharpSpanOf (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                    int stride) noexcept
{
    const int kind = (src.blendFrames ? 1 : 0) + (src.blendTables ? 2 : 0) + (src.blendMips ? 4 : 0);
    switch (kind)
    {
        case 0: sharpSpanWith<Reads, false, false, false> (src, phases, phaseStride, count, out, stride); break;
        case 1: sharpSpanWith<Reads, true, false, false> (src, phases, phaseStride, count, out, stride); break;
        case 2: sharpSpanWith<Reads, false, true, false> (src, phases, phaseStride, count, out, stride); break;
        case 3: sharpSpanWith<Reads, true, true, false> (src, phases, phaseStride, count, out, stride); break;
        case 4: sharpSpanWith<Reads, false, false, true> (src, phases, phaseStride, count, out, stride); break;
        case 5: sharpSpanWith<Reads, true, false, true> (src, phases, phaseStride, count, out, stride); break;
        case 6: sharpSpanWith<Reads, false, true, true> (src, phases, phaseStride, count, out, stride); break;
        default: sharpSpanWith<Reads, true, true, true> (src, phases, phaseStride, count, out, stride); break;
    }
}

void sharpSpanNarrow (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                      int stride) noexcept
{
    sharpSpanOf<ReadsNarrow> (src, phases, phaseStride, count, out, stride);
}

#if VESK_WIDE_LANES_AVX
VESK_AVX_ENTRY void sharpSpanWide (const SpanSources& src, const double* phases, int phaseStride, int count, float* out,
                                   int stride) noexcept
{
    sharpSpanOf<ReadsWide> (src, phases, phaseStride, count, out, stride);
}

VESK_AVX512_ENTRY void sharpSpanWidest (const SpanSources& src, const double* phases, int phaseStride, int count,
                                        float* out, int stride) noexcept
{
    sharpSpanOf<ReadsWidest> (src, phases, phaseStride, count, out, stride);
}
#endif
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
    const int n = (int) set.tables.size();
    const auto& tableA = set.tables[(size_t) std::clamp (c.tableA, 0, n - 1)];
    const auto& tableB = set.tables[(size_t) std::clamp (c.tableB, 0, n - 1)];
    const SpanSources src { { { tableA.frame (c.frameA), tableA.frame (c.frameB) },
                              { tableB.frame (c.frameA), tableB.frame (c.frameB) } },
                            &tableA != &tableB,
                            ! (mipFrac <= 1.0e-4f || mipUpper == mipLower),
                            ! (c.frameB == c.frameA || c.frameFrac <= 0.0f),
                            c.frameFrac,
                            c.tableFrac,
                            mipFrac,
                            mipLower,
                            mipUpper };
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
    const float v = readBlurred (set, *spec.ctx, spec.blur, spec.mipLower, phase);
    if (spec.mipFrac <= 1.0e-4f || spec.mipUpper == spec.mipLower)
        return v;
    return v + (readBlurred (set, *spec.ctx, spec.blur, spec.mipUpper, phase) - v) * spec.mipFrac;
}
} // namespace veskvoice
