#include "analysis/sample/Unison.h"

#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/Partials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace VeskSampleImport
{
namespace
{
const vesktable::Fft& planForOrder (int order)
{
    static const vesktable::Fft plan13 { 13 }, plan14 { 14 }, plan15 { 15 }, plan16 { 16 };
    switch (order)
    {
        case 13: return plan13;
        case 14: return plan14;
        case 15: return plan15;
        default: return plan16;
    }
}

struct UnisonSpectrum
{
    int size = 0;
    double binHz = 0.0;
    std::vector<double> power, magnitude;
    std::vector<std::complex<double>> bins;

    double powerSum (long from, long to, long lowest, long highest) const
    {
        double sum = 0.0;
        for (long k = std::max (from, lowest); k <= std::min (to, highest); ++k)
            sum += power[(size_t) k];
        return sum;
    }

    bool isPeak (long j, double floor) const
    {
        const double m = magnitude[(size_t) j];
        return magnitude[(size_t) j - 1] < m && magnitude[(size_t) j + 1] <= m && m >= floor;
    }

    /** Where the peak at bin j lies between the bins: the top of a parabola
        through the log magnitudes of it and its neighbours. */
    double peakBin (long j) const
    {
        const double a = std::log (std::max (magnitude[(size_t) j - 1], 1.0e-30));
        const double m = std::log (std::max (magnitude[(size_t) j], 1.0e-30));
        const double c = std::log (std::max (magnitude[(size_t) j + 1], 1.0e-30));
        const double curve = a - 2.0 * m + c;
        return (double) j + (curve < 0.0 ? std::clamp (0.5 * (a - c) / curve, -0.5, 0.5) : 0.0);
    }
    double largest (long from, long to) const
    {
        return *std::max_element (magnitude.begin() + from, magnitude.begin() + to + 1);
    }
};

bool beyondRange (double f, double sampleRate, double limitFraction)
{
    return f >= 6000.0 || f >= limitFraction * sampleRate;
}

bool noisyBetweenHarmonics (const UnisonSpectrum& s, double f0, double b, double sampleRate)
{
    const long half = s.size / 2;
    double harmonic = 0.0, gap = 0.0;
    for (int h = 2; h <= 10; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 0.4 * sampleRate)
            break;
        const long w = std::max (2L, std::lround (0.029 * f / s.binHz));
        const long km = std::lround (0.5 * (f + stretchedPartial (h + 1, f0, b)) / s.binHz);
        if (km >= half - 2)
            break;
        const long kh = std::lround (f / s.binHz);
        if (kh + w >= km - 2)
            break;
        harmonic += s.powerSum (kh - w, kh + w, 0, half);
        gap += s.powerSum (km - 2, km + 2, 0, half);
    }
    return harmonic > 1.0e-18 && 10.0 * std::log10 (std::max (gap / harmonic, 1.0e-18)) > -55.0;
}

/** The outermost peaks of the cluster around one harmonic, in bins (between the bins). */
struct Cluster
{
    double low = 0.0, high = 0.0;

    double halfWidthCents() const { return 600.0 * std::log2 (high / low); }
};

/** The cluster around every strong harmonic. */
std::vector<Cluster> harmonicClusters (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwLimit,
                                       double strongest)
{
    const long hw = (long) std::floor (hwLimit);
    const long maxWidth = (long) (1.8 * (double) hw);
    const long half = s.size / 2;
    std::vector<Cluster> clusters;
    for (int h = 2; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        const long k = std::lround (f / s.binHz);
        if (beyondRange (f, sampleRate, 0.4) || k - hw < 2 || k + hw >= half - 2)
            break;
        const double peak = s.largest (k - hw, k + hw);
        if (peak < 0.05 * strongest)
            continue;
        long jlo = -1, jhi = -1;
        for (long j = k - hw + 1; j <= k + hw - 1; ++j)
            if (s.isPeak (j, 0.25 * peak))
            {
                if (jlo < 0)
                    jlo = j;
                jhi = j;
            }
        if (jlo > 0 && jhi - jlo >= 4 && jhi - jlo <= maxWidth)
            clusters.push_back ({ s.peakBin (jlo), s.peakBin (jhi) });
    }
    return clusters;
}

constexpr double pi = 3.141592653589793;

/** A tone `at` bins (between the bins) under the Hann window of `size`
    points (size - 1 in its denominator), as the transform holds it at each
    bin k. The window is three Dirichlet kernels a bin apart; their numerators
    only turn sign from bin to bin and their denominators are sines of angles
    under a hundredth of a radian, so each bin costs no sine of its own. The
    phase that turns from bin to bin alike for every tone is left to the bins
    the tone is set against (`rotatedBin`). */
struct HannTone
{
    double at = 0.0;
    int size = 0;
    double sinAt = 0.0, sinAbove = 0.0, sinBelow = 0.0;
    std::complex<double> turn;

    HannTone (double bin, int points) : at (bin), size (points)
    {
        const double edge = pi / (points - 1);
        sinAt = std::sin (pi * bin);
        sinAbove = std::sin (pi * bin + edge);
        sinBelow = std::sin (pi * bin - edge);
        turn = std::polar (1.0, pi * bin * (points - 1) / points);
    }

    std::complex<double> atBin (long k) const
    {
        const double y = at - (double) k, shift = (double) size / (size - 1), sign = (k & 1) != 0 ? -1.0 : 1.0;
        // Where a denominator vanishes the kernel stands at its peak, `size`
        // (turned half a period for the two shifted kernels).
        const auto ratio = [this, sign] (double numerator, double offset, double atPeak) {
            const double z = pi * offset / size;
            const double d = z * (1.0 - z * z / 6.0 * (1.0 - z * z / 20.0));
            return std::abs (d) < 1.0e-12 ? sign * atPeak * size : numerator / d;
        };
        const double sum = 0.5 * ratio (sinAt, y, 1.0) - 0.25 * ratio (sinAbove, y + shift, -1.0)
                           - 0.25 * ratio (sinBelow, y - shift, -1.0);
        return turn * (sign * sum);
    }
};

/** A bin turned back by the phase every tone's kernel turns by at it. */
std::complex<double> rotatedBin (const std::complex<double>& x, long k, int size)
{
    return x * std::polar (1.0, pi * (double) k * (size - 1) / size);
}

/** The share of a cluster's power over its bins (`bins`, turned by
    `rotatedBin`, the first at bin `from`) that `voices` tones evenly `step`
    bins apart about `centre` leave unexplained, each tone's level and phase
    its own (by least squares). */
double unexplainedShare (const std::vector<std::complex<double>>& bins, long from, int size, double centre, double step,
                         int voices)
{
    constexpr int most = 16;
    using C = std::complex<double>;
    std::array<std::array<C, most + 1>, most> normal {};
    std::vector<HannTone> tones;
    tones.reserve ((size_t) voices);
    for (int v = 0; v < voices; ++v)
        tones.emplace_back (centre + (v - 0.5 * (voices - 1)) * step, size);
    double total = 0.0;
    std::array<C, most> column {};
    for (size_t i = 0; i < bins.size(); ++i)
    {
        const long k = from + (long) i;
        const C x = bins[i];
        total += std::norm (x);
        for (int v = 0; v < voices; ++v)
            column[(size_t) v] = tones[(size_t) v].atBin (k);
        for (int a = 0; a < voices; ++a)
        {
            for (int c = 0; c < voices; ++c)
                normal[(size_t) a][(size_t) c] += std::conj (column[(size_t) a]) * column[(size_t) c];
            normal[(size_t) a][most] += std::conj (column[(size_t) a]) * x;
        }
    }
    if (! (total > 0.0))
        return 1.0;
    // Gaussian elimination; the right-hand side is kept in the last column.
    std::array<C, most> rhs {};
    for (int a = 0; a < voices; ++a)
        rhs[(size_t) a] = normal[(size_t) a][most];
    const std::array<C, most> given = rhs;
    double scale = 0.0;
    for (int a = 0; a < voices; ++a)
        scale = std::max (scale, std::abs (normal[(size_t) a][(size_t) a]));
    for (int a = 0; a < voices; ++a)
    {
        int pivot = a;
        for (int r = a + 1; r < voices; ++r)
            if (std::abs (normal[(size_t) r][(size_t) a]) > std::abs (normal[(size_t) pivot][(size_t) a]))
                pivot = r;
        std::swap (normal[(size_t) a], normal[(size_t) pivot]);
        std::swap (rhs[(size_t) a], rhs[(size_t) pivot]);
        const C d = normal[(size_t) a][(size_t) a];
        // Tones that stand too close together to tell apart explain nothing.
        if (! (std::abs (d) > 1.0e-12 * scale))
            return 1.0;
        for (int r = a + 1; r < voices; ++r)
        {
            const C f = normal[(size_t) r][(size_t) a] / d;
            for (int c = a; c < voices; ++c)
                normal[(size_t) r][(size_t) c] -= f * normal[(size_t) a][(size_t) c];
            rhs[(size_t) r] -= f * rhs[(size_t) a];
        }
    }
    std::array<C, most> level {};
    for (int a = voices - 1; a >= 0; --a)
    {
        C sum = rhs[(size_t) a];
        for (int c = a + 1; c < voices; ++c)
            sum -= normal[(size_t) a][(size_t) c] * level[(size_t) c];
        level[(size_t) a] = sum / normal[(size_t) a][(size_t) a];
    }
    // The power the fitted tones explain is the levels against the
    // projections they were solved from.
    double explained = 0.0;
    for (int a = 0; a < voices; ++a)
        explained += (std::conj (level[(size_t) a]) * given[(size_t) a]).real();
    return std::clamp (1.0 - explained / total, 0.0, 1.0);
}

/** The cluster read again as `voices` tones evenly apart: its outermost
    peaks lie where its outer copies do only when the copies stand far
    apart against the window. Closer in, each outer peak leans toward its
    neighbour's and the cluster reads narrow (or, with the neighbour's side
    lobe against it, wide), so the copies' spread is the one whose tones,
    each with its own level and phase, make the cluster's bins best. The
    reading stands only where such tones make nearly all of the cluster
    (copies that each wander in pitch make no such lines); otherwise the
    peaks' width stands. */
double evenClusterHalfWidthCents (const UnisonSpectrum& s, const Cluster& cluster, int voices)
{
    if (voices < 2 || voices > 16)
        return cluster.halfWidthCents();
    const double centre0 = 0.5 * (cluster.low + cluster.high), span0 = cluster.high - cluster.low;
    const long from = std::max (1L, (long) std::floor (cluster.low - 4.0));
    const long to = std::min ((long) s.size / 2 - 2, (long) std::ceil (cluster.high + 4.0));
    std::vector<std::complex<double>> bins;
    for (long k = from; k <= to; ++k)
        bins.push_back (rotatedBin (s.bins[(size_t) k], k, s.size));
    const auto share = [&] (double centre, double span) {
        return unexplainedShare (bins, from, s.size, centre, span / (voices - 1), voices);
    };
    double bestCentre = centre0, bestSpan = span0, best = share (centre0, span0);
    const auto search = [&] (double centreStep, int centreSteps, double spanStep, int spanSteps) {
        const double c0 = bestCentre, w0 = bestSpan;
        for (int i = -centreSteps; i <= centreSteps; ++i)
            for (int j = -spanSteps; j <= spanSteps; ++j)
            {
                const double centre = c0 + i * centreStep, span = w0 * (1.0 + j * spanStep);
                const double e = share (centre, span);
                if (e < best)
                    best = e, bestCentre = centre, bestSpan = span;
            }
    };
    search (0.1, 3, 0.01, 20);
    search (0.02, 5, 0.002, 5);
    if (! (best <= 5.0e-4))
        return cluster.halfWidthCents();
    return 600.0 * std::log2 ((bestCentre + 0.5 * bestSpan) / (bestCentre - 0.5 * bestSpan));
}

int countVoices (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwRaw, double detuneCents)
{
    const double ratio = std::pow (2.0, detuneCents / 1200.0) - 1.0;
    const long half = s.size / 2;
    std::vector<int> counts;
    for (int h = 3; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (beyondRange (f, sampleRate, 0.4))
            break;
        const double detuneBins = f * ratio / s.binHz;
        if (detuneBins < 7.0)
            continue;
        const long w = (long) std::ceil (1.4 * detuneBins) + 2;
        if ((double) w >= hwRaw)
            break;
        const long k = std::lround (f / s.binHz);
        if (k - w < 2 || k + w >= half - 2)
            break;
        const double peak = s.largest (k - w, k + w);
        if (peak <= 1.0e-9)
            continue;
        // Peaks closer than two bins are one voice: the taller one stands for it.
        int count = 0;
        long last = -1000;
        double lastMag = 0.0;
        for (long j = k - w; j <= k + w; ++j)
        {
            if (! s.isPeak (j, 0.25 * peak))
                continue;
            const double m = s.magnitude[(size_t) j];
            if (j - last >= 2)
                ++count;
            else if (m <= lastMag)
                continue;
            last = j;
            lastMag = m;
        }
        counts.push_back (count);
    }
    if (counts.size() < 2)
        return 3;
    std::sort (counts.begin(), counts.end());
    const int middle = counts[counts.size() / 2];
    return middle < 3 ? 2 : std::min (middle, 16);
}
/** The outermost copies' level over the middle copy's: at every harmonic
    whose detune spans four bins or more (clear of the middle copy's main
    lobe), the peaks a detune either side of the harmonic against the peak
    on it; the median of those, 1 when too few harmonics resolve the stack.
    Only an odd stack has a middle copy. */
float outerLevel (const UnisonSpectrum& s, double f0, double b, double sampleRate, double hwRaw, double detuneCents, int voices)
{
    if (voices % 2 == 0)
        return 1.0f;
    const double ratio = std::pow (2.0, detuneCents / 1200.0) - 1.0;
    const long half = s.size / 2;
    std::vector<double> levels;
    for (int h = 2; h <= 80; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 0.4 * sampleRate)
            break;
        const double detuneBins = f * ratio / s.binHz;
        if (detuneBins < 4.0)
            continue;
        const long k = std::lround (f / s.binHz), d = std::lround (detuneBins);
        if (detuneBins + 2.0 >= hwRaw || k - d - 1 < 1 || k + d + 1 >= half - 1)
            break;
        const double middle = s.largest (k - 1, k + 1);
        if (middle <= 1.0e-9)
            continue;
        levels.push_back (0.5 * (s.largest (k - d - 1, k - d + 1) + s.largest (k + d - 1, k + d + 1)) / middle);
    }
    if (levels.size() < 2)
        return 1.0f;
    std::sort (levels.begin(), levels.end());
    return (float) std::clamp (levels[levels.size() / 2], 0.0, 1.0);
}
} // namespace

UnisonEstimate estimateUnison (const std::vector<float>& signal, int centre, double sampleRate, double f0, double b)
{
    if (! (f0 > 1.0) || ! (sampleRate > 0.0))
        return {};
    const int order = std::clamp ((int) std::lround (std::log2 (sampleRate * 16384.0 / 48000.0)), 13, 16);
    const auto& fft = planForOrder (order);

    UnisonSpectrum s;
    s.size = fft.size();
    s.binHz = sampleRate / s.size;
    {
        std::vector<vesktable::Complex> bins;
        transformChunk (signal, centre, fft, bins);
        s.power.resize (bins.size());
        s.bins.reserve (bins.size());
        s.magnitude.resize (bins.size());
        for (size_t k = 0; k < bins.size(); ++k)
        {
            s.power[k] = binPower (bins[k]);
            s.bins.push_back ({ (double) bins[k].real(), (double) bins[k].imag() });
            s.magnitude[k] = std::hypot ((double) bins[k].real(), (double) bins[k].imag());
        }
    }

    const long half = s.size / 2;
    double strongest = 0.0;
    for (int h = 1; h <= 20; ++h)
    {
        const double f = stretchedPartial (h, f0, b);
        if (f >= 6000.0 || f >= 0.5 * sampleRate)
            break;
        const long k = std::lround (f / s.binHz);
        strongest = std::max (strongest, std::sqrt (s.powerSum (k - 2, k + 2, 1, half - 1)));
    }
    if (! (strongest >= 1.0e-9) || noisyBetweenHarmonics (s, f0, b, sampleRate))
        return {};

    const double hwRaw = 0.45 * f0 / s.binHz;
    const double hwLimit = std::min (hwRaw, 24.0);
    if (hwLimit < 5.0)
        return {};
    const auto clusters = harmonicClusters (s, f0, b, sampleRate, hwLimit, strongest);
    if (clusters.size() < 2)
        return {};
    std::vector<double> widths;
    for (const auto& c : clusters)
        widths.push_back (c.halfWidthCents());
    std::sort (widths.begin(), widths.end());
    const double median = widths[widths.size() / 2];
    const auto agreeing = std::count_if (widths.begin(), widths.end(), [median] (double w) {
        return w >= 0.65 * median && w <= 1.5 * median;
    });
    if (agreeing < 2 || agreeing < (long) (0.6 * (double) widths.size()))
        return {};

    UnisonEstimate result;
    result.found = true;
    result.detuneCents = (float) std::clamp (median, 0.0, 50.0);
    result.voices = countVoices (s, f0, b, sampleRate, hwRaw, result.detuneCents);
    std::vector<double> evenWidths;
    for (const auto& c : clusters)
        evenWidths.push_back (evenClusterHalfWidthCents (s, c, result.voices));
    std::sort (evenWidths.begin(), evenWidths.end());
    result.detuneCents = (float) std::clamp (evenWidths[evenWidths.size() / 2], 0.0, 50.0);
    result.outerLevel = outerLevel (s, f0, b, sampleRate, hwRaw, result.detuneCents, result.voices);
    return result;
}

bool stackStartsInPhase (const std::vector<float>& rms, int first, int last, float hopSeconds)
{
    if (! (hopSeconds > 0.0f) || rms.empty())
        return false;
    first = std::clamp (first, 0, (int) rms.size() - 1);
    last = std::clamp (last, first, (int) rms.size() - 1);
    const int onsetEnd = std::min (last, first + (int) std::lround (0.08 / hopSeconds));
    const int laterFrom = first + (int) std::lround (0.15 / hopSeconds);
    if (laterFrom >= last)
        return false;
    const auto loudest = [&rms] (int a, int b) { return *std::max_element (rms.begin() + a, rms.begin() + b + 1); };
    const float early = loudest (first, onsetEnd), later = loudest (laterFrom, last);
    const float dip = *std::min_element (rms.begin() + onsetEnd, rms.begin() + laterFrom + 1);
    return early > 0.0f && early >= later && dip < 0.794f * early;
}
} // namespace VeskSampleImport
