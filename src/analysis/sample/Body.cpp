/*
 * Measures how an instrument's body colours a note and turns that into three band-pass bands for
 * the voice. The path runs from one spectrum to the harmonic levels, then to their distance from a
 * fitted trend, then to bumps in that distance, which yield both the bands and a per-bin gain
 * curve. Levels are in dB relative to the strongest harmonic, and the helpers share the same point
 * list, addressed by index. The record has to be filled from an estimate before the curve that its
 * bands really play can be computed from it.
 */
#include "analysis/sample/Body.h"

#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/Partials.h"
#include "engine/voice/FilterSection.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace VeskSampleImport
{
namespace
{
namespace body
{
/** One harmonic: frequency, level in dB under the strongest, number from 1. */
struct Pt
{
    double hz = 0.0;
    double db = 0.0;
    // Kept apart from the index because weak harmonics are left out: the point after harmonic 6
    // may be harmonic 8.
    int32_t n = 0;
};

/** A bump above the trend and the span of points where it stays above half its height. */
struct Pk
{
    // How far the peak rises above the higher of the two dips beside it, in dB; the height is
    // measured from the trend instead.
    double prominence = 0.0;
    double height = 0.0;
    double width = 0.0;
    // Indices into the point list, not harmonic numbers; both ends are inclusive.
    size_t index = 0, left = 0, right = 0;
};

// Level in dB against log2 of frequency, so the slope is in dB per octave.
struct Line
{
    double intercept = 0.0, slope = 0.0;
    double at (double hz) const { return intercept + slope * std::log2 (hz); }
};

// Least-squares fit over the chosen points. It returns false and leaves the line untouched for
// fewer than four points or when they hardly differ in frequency.
bool fitLine (const std::vector<Pt>& points, const std::vector<size_t>& set, Line& line)
{
    const double m = (double) set.size();
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (size_t i : set)
    {
        const double x = std::log2 (points[i].hz), y = points[i].db;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double den = m * sxx - sx * sx;
    if (set.size() < 4 || std::abs (den) < 1.0e-9)
        return false;
    line.slope = (m * sxy - sx * sy) / den;
    line.intercept = (sy - line.slope * sx) / m;
    return true;
}

/** A straight line through the class, refitted without the points that
    stand more than 3 dB above it, so bumps do not lift the trend. */
void fitTrend (const std::vector<Pt>& points, const std::vector<size_t>& members, std::vector<double>& trend)
{
    Line line;
    if (fitLine (points, members, line))
        for (int pass = 0; pass < 3; ++pass)
        {
            std::vector<size_t> below;
            // Each pass tests all members again, so a point dropped earlier can return once the
            // line has moved.
            for (size_t i : members)
                if (points[i].db - line.at (points[i].hz) <= 3.0)
                    below.push_back (i);
            Line refit;
            if (! fitLine (points, below, refit))
                break;
            line = refit;
        }
    // Only the members' entries are written, which lets the odd and even classes fill one vector
    // in turn.
    for (size_t i : members)
        trend[i] = line.at (points[i].hz);
}

// Takes the upper middle value for an even count. The set must not be empty; the caller asks for
// at least eight.
double medianResidual (const std::vector<Pt>& points, const std::vector<size_t>& members,
                       const std::vector<double>& trend)
{
    std::vector<double> r;
    for (size_t i : members)
        r.push_back (points[i].db - trend[i]);
    std::sort (r.begin(), r.end());
    return r[r.size() / 2];
}

/** The trend of every point: one line, or one each for the odd and the even
    harmonics when they sit on clearly different levels (a square-like tone). */
std::vector<double> trendOf (const std::vector<Pt>& points)
{
    std::vector<size_t> all, odd, even;
    for (size_t i = 0; i < points.size(); ++i)
    {
        all.push_back (i);
        (points[i].n % 2 != 0 ? odd : even).push_back (i);
    }
    std::vector<double> trend (points.size(), 0.0);
    fitTrend (points, all, trend);
    // Both medians are taken against the common line before it is overwritten. Odd harmonics at +2
    // dB and even ones at -2 dB differ by 4, so each class gets its own line; otherwise the
    // alternation itself would look like a row of bumps.
    if (odd.size() >= 8 && even.size() >= 8
        && std::abs (medianResidual (points, odd, trend) - medianResidual (points, even, trend)) > 1.5)
    {
        fitTrend (points, even, trend);
        fitTrend (points, odd, trend);
    }
    return trend;
}

// Peaks come from the raw residual `r`, but their extent from the smoothed `s`, so one dented
// harmonic is less likely to cut a bump in two. The result is sorted by falling prominence, which
// the choice of bands relies on.
std::vector<Pk> findBumps (const std::vector<Pt>& points, const std::vector<double>& r, const std::vector<double>& s)
{
    std::vector<Pk> bumps;
    const size_t count = points.size();
    for (size_t i = 1; i + 1 < count; ++i)
    {
        // The mixed comparison picks the last point of a flat top, so a plateau counts once. The
        // end points have a neighbour on one side only and are never peaks.
        if (! (r[i] >= r[i - 1] && r[i] > r[i + 1] && points[i].hz >= 200.0 && points[i].hz <= 4500.0))
            continue;
        double leftBase = r[i], rightBase = r[i];
        for (size_t j = i; j-- > 0 && r[j] <= r[i];)
            leftBase = std::min (leftBase, r[j]);
        for (size_t j = i + 1; j < count && r[j] <= r[i]; ++j)
            rightBase = std::min (rightBase, r[j]);

        const double half = 0.5 * r[i];
        size_t left = i, right = i;
        while (left > 0 && s[left - 1] >= half)
            --left;
        while (right + 1 < count && s[right + 1] >= half)
            ++right;

        Pk bump;
        bump.prominence = r[i] - std::max (leftBase, rightBase);
        bump.height = r[i];
        // Counted in harmonic numbers, so omitted harmonics count too: a span from harmonic 5 to 8
        // is 4 wide even if 7 is missing.
        bump.width = points[right].n - points[left].n + 1;
        bump.index = i;
        bump.left = left;
        bump.right = right;
        bumps.push_back (bump);
    }
    std::sort (bumps.begin(), bumps.end(), [] (const Pk& a, const Pk& b) { return a.prominence > b.prominence; });
    return bumps;
}

// Height alone would also accept a ripple on the flank of a larger bump; prominence rules that
// out.
bool isStrong (const Pk& bump)
{
    return bump.height >= 2.6 && bump.prominence >= 2.1;
}

/** Per-bin gain of the mask, interpolated between the harmonics, 0 dB at its top. */
void drawCurve (const std::vector<Pt>& points, const std::vector<double>& mask, double sampleRate,
                std::vector<float>& curve)
{
    const double peak = std::max (*std::max_element (mask.begin(), mask.end()), 1.0e-9);
    // Bins rise in frequency, so `q` only moves forward. Bins outside the harmonics keep 0 dB
    // before the peak is subtracted: with a 6 dB peak they end at about 0.5.
    size_t q = 1;
    for (int k = 1; k < chunkBins; ++k)
    {
        const double f = k * sampleRate / chunkSize;
        double v = 0.0;
        if (f >= points.front().hz && f <= points.back().hz)
        {
            while (q + 1 < points.size() && f > points[q].hz)
                ++q;
            const double gap = std::max (points[q].hz - points[q - 1].hz, 1.0e-9);
            const double t = std::clamp ((f - points[q - 1].hz) / gap, 0.0, 1.0);
            v = mask[q - 1] + (mask[q] - mask[q - 1]) * t;
        }
        curve[(size_t) k] = (float) std::pow (10.0, (v - peak) / 20.0);
    }
}
} // namespace body
} // namespace

bool analyzeBody (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                  std::vector<float>& bodyCurve, BodyEstimate& estimate, double inharmonicity, double exclusionLow,
                  double exclusionHigh)
{
    using namespace body;
    static const vesktable::Fft fft { 14 };
    std::vector<double> power ((size_t) chunkBins);
    {
        std::vector<vesktable::Complex> bins;
        transformChunk (signal, centre, fft, bins);
        for (int k = 0; k < chunkBins; ++k)
            power[(size_t) k] = binPower (bins[(size_t) k]);
    }
    // Set before the first exit, so a false return leaves a flat curve and no bands.
    bodyCurve.assign ((size_t) chunkBins, 1.0f);
    estimate = {};
    if (! (f0 > 1.0) || ! (sampleRate > 0.0))
        return false;

    const auto energyAt = [&] (double hz) { return bandEnergy (hz, sampleRate, [&power] (int k) { return power[(size_t) k]; }); };
    std::vector<double> amplitudes;
    // The floor keeps silence from passing the relative threshold below, as zero amplitudes then
    // yield no points.
    double largest = 1.0e-12;
    for (int n = 1; n <= 256; ++n)
    {
        const double f = stretchedPartial (n, f0, inharmonicity);
        if (f > 6000.0 || f >= 0.4 * sampleRate)
            break;
        amplitudes.push_back (energyAt (f));
        largest = std::max (largest, amplitudes.back());
    }
    std::vector<Pt> points;
    for (size_t i = 0; i < amplitudes.size(); ++i)
        if (amplitudes[i] >= 0.001 * largest)
            points.push_back ({ stretchedPartial ((int) i + 1, f0, inharmonicity),
                                20.0 * std::log10 (amplitudes[i] / largest), (int32_t) i + 1 });
    // With exact harmonics and the 6000 Hz limit, 750 Hz still gives eight points, while 800 Hz
    // gives seven and is refused.
    if (points.size() < 8)
        return false;

    // Noise is read halfway between harmonics, which needs them more than 10 bins apart; closer
    // ones would leak into the gaps, so the test is skipped.
    if (chunkSize * f0 / sampleRate > 10.0)
    {
        double between = 0.0, harmonic = 0.0;
        for (size_t i = 0; i < amplitudes.size(); ++i)
        {
            const int n = (int) i + 1;
            const double gapHz = inharmonicity > 0.0
                                     ? 0.5 * (stretchedPartial (n, f0, inharmonicity) + stretchedPartial (n + 1, f0, inharmonicity))
                                     : (n + 0.5) * f0;
            const double gap = energyAt (gapHz);
            between += gap * gap;
            harmonic += amplitudes[i] * amplitudes[i];
        }
        if (harmonic > 1.0e-18 && 10.0 * std::log10 (std::max (between / harmonic, 1.0e-18)) > -42.0)
            return false;
    }

    const size_t count = points.size();
    const auto trend = trendOf (points);
    std::vector<double> r (count), s (count);
    for (size_t i = 0; i < count; ++i)
        r[i] = points[i].db - trend[i];
    // Weights of 1/4, 1/2 and 1/4; an end point stands in for its missing neighbour.
    for (size_t i = 0; i < count; ++i)
        s[i] = 0.5 * r[i] + 0.25 * (i > 0 ? r[i - 1] : r[i]) + 0.25 * (i + 1 < count ? r[i + 1] : r[i]);

    const auto bumps = findBumps (points, r, s);
    if (std::count_if (bumps.begin(), bumps.end(), isStrong) >= 5)
        return false;

    std::vector<double> mask (count, 0.0);
    for (const auto& bump : bumps)
    {
        if (estimate.bandCount == 3)
            break;
        const double hz = points[bump.index].hz;
        // Skipped bumps use up no slot. One spanning 7 harmonics is dropped when its peak is
        // harmonic 12 but kept when it is harmonic 30.
        if (! isStrong (bump) || (exclusionHigh > 0.0 && hz >= exclusionLow && hz <= exclusionHigh)
            || (bump.width >= 7.0 && points[bump.index].n < 27))
            continue;
        const auto k = (size_t) estimate.bandCount++;
        estimate.bandHz[k] = (float) hz;
        // Solves 1 + 3 * gain = linear height: 6 dB gives about 0.33, and anything above about 12
        // dB is held at 1.
        estimate.bandGain[k] = (float) std::clamp ((std::pow (10.0, bump.height / 20.0) - 1.0) / 3.0, 0.0, 1.0);
        // Reaches one point past each side so the mask tapers off; overlapping bumps keep the
        // larger value rather than adding up.
        for (size_t j = bump.left > 0 ? bump.left - 1 : 0; j <= std::min (bump.right + 1, count - 1); ++j)
            mask[j] = std::max (mask[j], std::max (s[j], 0.0));
    }
    if (estimate.bandCount == 0)
        return false;
    drawCurve (points, mask, sampleRate, bodyCurve);
    return true;
}

void applyBody (const BodyEstimate& estimate, Info& info)
{
    constexpr std::array<float, 3> missingHz { 500.0f, 1500.0f, 2500.0f };
    info.bodyFound = true;
    info.bodyAmount = 0.8f;
    info.bodyQ = 6.0f;
    for (size_t k = 0; k < 3; ++k)
    {
        const bool taken = (int) k < estimate.bandCount;
        // Bands stay in order of prominence, not frequency. A filler frequency depends on the
        // slot, and its zero gain makes it inaudible even beside a found band.
        info.bodyFreq[k] = taken ? estimate.bandHz[k] : missingHz[k];
        info.bodyGain[k] = taken ? estimate.bandGain[k] : 0.0f;
    }
}

std::vector<float> playedBodyCurve (const Info& info, double sampleRate)
{
    veskvoice::BodyBands bands;
    bands.compute (info.bodyFreq, info.bodyQ, sampleRate);
    std::vector<float> curve ((size_t) chunkBins, 1.0f);
    for (int k = 1; k < chunkBins; ++k)
    {
        // Each band is b0 (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2), 0 dB at its centre.
        const auto z1 = std::polar (1.0, -6.283185307179586 * k / chunkSize), z2 = z1 * z1;
        // Dry tone and bands are summed as complex values, since their phases decide how they add;
        // the magnitude is taken last. A lone band of gain 0.33 at amount 0.8 peaks near 1.27,
        // about 2 dB, though it came from a 6 dB bump.
        std::complex<double> played = 1.0;
        for (size_t b = 0; b < 3; ++b)
            played += (double) info.bodyAmount * (double) info.bodyGain[b] * (double) bands.b0[b] * (1.0 - z2)
                      / (1.0 + (double) bands.a1[b] * z1 + (double) bands.a2[b] * z2);
        curve[(size_t) k] = (float) std::abs (played);
    }
    return curve;
}
} // namespace VeskSampleImport
