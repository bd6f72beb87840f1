#include "analysis/sample/Inharmonicity.h"

#include "analysis/sample/ChunkSpectrum.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace VeskSampleImport
{
namespace
{
constexpr double maxB = 0.003;

double lawHz (int n, double f0, double b) { return n * f0 * (b > 0.0 ? std::sqrt (1.0 + b * n * n) : 1.0); }

double centsFromLaw (const Pk& p, double f0, double b) { return 1200.0 * std::log2 (p.hz / lawHz (p.n, f0, b)); }

/** Upper median: the element at index count / 2 after ordering. */
double upperMedian (std::vector<double> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

struct PartialSearch
{
    const std::vector<double>& mag;
    double binHz;
    double f0; // the estimate the stage started from: sets the noise-floor span

    std::optional<Pk> find (int n, double target, double halfWidth) const
    {
        const int lo = std::max ((int) std::floor ((target - halfWidth) / binHz), 2);
        const int hi = std::min ((int) std::ceil ((target + halfWidth) / binHz), chunkBins - 3);
        if (hi - lo < 3)
            return std::nullopt;
        int peak = -1;
        for (int k = lo; k <= hi; ++k)
            if (mag[(size_t) k] >= mag[(size_t) k - 1] && mag[(size_t) k] > mag[(size_t) k + 1]
                && (peak < 0 || mag[(size_t) k] > mag[(size_t) peak]))
                peak = k;
        if (peak < 0)
            return std::nullopt;

        const int floorLo = std::max ((int) std::floor ((target - f0 / 2) / binHz), 1);
        const int floorHi = std::min ((int) std::ceil ((target + f0 / 2) / binHz), chunkBins - 2);
        if (floorHi >= floorLo)
        {
            const double floor = upperMedian ({ mag.begin() + floorLo, mag.begin() + floorHi + 1 });
            if (4.0 * floor > mag[(size_t) peak])
                return std::nullopt;
        }
        auto logMag = [&] (int k) { return std::log (std::max (mag[(size_t) k], 1.0e-20)); };
        const double a = logMag (peak - 1), b = logMag (peak), c = logMag (peak + 1);
        const double den = a - 2.0 * b + c;
        const double offset = std::abs (den) > 1.0e-12 ? std::clamp (0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
        return Pk { n, (peak + offset) * binHz, mag[(size_t) peak] };
    }
};

/** Whether a harmonic series of `f0` sounds beside the partials a stiff law
    was fitted to: nearly every harmonic place that no fitted partial lies
    near, over the span the partials cover, holds a partial standing clear
    of the floor. A stiff string's partials drift off the harmonic places
    and leave them empty, but for what a recorded string's neighbours and
    its board ring at some of them. A stack of detuned copies spreads every
    harmonic over a few cents, and a walk up its series that took a stray
    copy for a stretched partial goes on to count the harmonics above under
    the numbers below them, the harmonics it skips sounding all the while. */
bool harmonicsSoundBeside (const PartialSearch& search, const std::vector<Pk>& used, double f0)
{
    double top = 0.0;
    for (const auto& p : used)
        top = std::max (top, p.hz);
    int unclaimed = 0, sounding = 0;
    for (int m = 2; m * f0 <= top; ++m)
    {
        const double place = m * f0;
        if (std::any_of (used.begin(), used.end(), [&] (const Pk& p) { return std::abs (p.hz - place) < 0.25 * f0; }))
            continue;
        ++unclaimed;
        if (search.find (m, place, std::max (3.0 * search.binHz, 0.03 * f0)))
            ++sounding;
    }
    return unclaimed >= 8 && sounding >= 0.9 * unclaimed;
}

/** Rescans every harmonic with a narrow window, then refits three times,
    each time keeping the partials within the robust spread of the law.
    False (no verdict) when too few partials or a fit fails. */
bool robustPass (const PartialSearch& search, int nmax, double& f0, double& b, std::vector<Pk>& used)
{
    std::vector<Pk> found;
    const double halfWidth = std::max (3.0 * search.binHz, 0.06 * f0);
    for (int n = 1; n <= nmax; ++n)
        if (auto p = search.find (n, lawHz (n, f0, b), halfWidth))
            found.push_back (*p);
    if (found.size() < 8)
        return false;
    used = found;
    for (int iteration = 0; iteration < 3; ++iteration)
    {
        if (! fitStiffLaw (used, f0, b))
            return false;
        std::vector<double> residuals;
        for (const auto& p : used)
            residuals.push_back (std::abs (centsFromLaw (p, f0, b)));
        const double threshold = std::max (3.0 * 1.4826 * upperMedian (residuals), 4.0);
        used.clear();
        for (const auto& p : found)
            if (std::abs (centsFromLaw (p, f0, b)) <= threshold)
                used.push_back (p);
        if (used.empty())
            return false;
    }
    return true;
}
} // namespace

bool fitStiffLaw (const std::vector<Pk>& peaks, double& f0, double& b)
{
    if (peaks.size() < 3)
        return false;
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& p : peaks)
    {
        const double w = p.mag, x = (double) p.n * p.n, y = (p.hz / p.n) * (p.hz / p.n);
        sw += w;
        sx += w * x;
        sy += w * y;
        sxx += w * x * x;
        sxy += w * x * y;
    }
    const double det = sw * sxx - sx * sx;
    if (! (std::abs (det) >= 1.0e-9 * sw * sxx) || det == 0.0)
        return false;
    const double slope = (sw * sxy - sx * sy) / det;
    const double a = (sy - slope * sx) / sw;
    if (! (a > 0.0) || ! std::isfinite (a))
        return false;
    double fittedB = slope / a;
    double fittedF0 = std::sqrt (a);
    if (! (fittedB >= 0.0 && fittedB <= maxB))
    {
        fittedB = std::clamp (fittedB, 0.0, maxB); // a NaN slope cannot pass the checks above
        double sum = 0.0;
        for (const auto& p : peaks)
            sum += p.mag * ((p.hz / p.n) * (p.hz / p.n)) / (1.0 + fittedB * p.n * p.n);
        fittedF0 = std::sqrt (sum / sw);
    }
    if (! std::isfinite (fittedF0) || ! (fittedF0 > 0.0))
        return false;
    f0 = fittedF0;
    b = fittedB;
    return true;
}

InharmonicityFit estimateInharmonicity (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                                        int windowLength)
{
    InharmonicityFit fit;
    const double binHz = sampleRate / chunkSize;
    if (! (f0 >= 30.0 && f0 <= 1000.0) || ! (f0 / binHz >= 12.0))
        return fit;

    // The window sits in the middle of a zeroed 16384-point frame, so short
    // windows keep the frequency grid of the long ones.
    const int length = std::clamp (windowLength, 1024, chunkSize);
    std::vector<vesktable::Complex> frame ((size_t) chunkSize), bins ((size_t) chunkSize);
    const int offset = (chunkSize - length) / 2;
    const long long first = (long long) centre - length / 2;
    for (int i = 0; i < length; ++i)
    {
        const long long j = first + i;
        if (j < 0 || j >= (long long) signal.size())
            continue;
        const float w = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (length - 1));
        frame[(size_t) (offset + i)] = { signal[(size_t) j] * w, 0.0f };
    }
    static const vesktable::Fft fft { 14 };
    fft.forward (frame.data(), bins.data());
    std::vector<double> mag ((size_t) chunkBins);
    for (int k = 0; k < chunkBins; ++k)
        mag[(size_t) k] = (double) std::hypot (bins[(size_t) k].real(), bins[(size_t) k].imag());

    const PartialSearch search { mag, binHz, f0 };
    const int nmax = std::min ((int) std::floor (0.35 * sampleRate / f0), 60);
    if (nmax <= 0)
        return fit;

    double fitF0 = f0, b = 0.0;
    std::vector<Pk> found;
    int misses = 0;
    for (int n = 1; n <= nmax; ++n)
    {
        const double halfWidth = found.size() >= 6 ? 0.12 * fitF0 : (n < 4 ? 0.26 : 0.2) * fitF0;
        if (auto p = search.find (n, lawHz (n, fitF0, b), halfWidth))
        {
            found.push_back (*p);
            fitStiffLaw (found, fitF0, b);
            misses = 0;
        }
        else if (n >= 9 && misses >= 2)
            break;
        else
            ++misses;
    }
    if (found.size() < 8)
        return fit;

    std::vector<Pk> used;
    for (int pass = 0; pass < 2; ++pass)
        if (! robustPass (search, nmax, fitF0, b, used))
            return fit;

    const auto count = (double) used.size();
    int highest = 0;
    double fitSquares = 0.0, harmonicNum = 0.0, harmonicDen = 0.0;
    for (const auto& p : used)
    {
        highest = std::max (highest, (int) p.n);
        const double r = centsFromLaw (p, fitF0, b);
        fitSquares += r * r;
        harmonicNum += p.mag * p.n * p.hz;
        harmonicDen += p.mag * p.n * p.n;
    }
    const double harmonicF0 = harmonicNum / harmonicDen;
    double harmonicSquares = 0.0;
    for (const auto& p : used)
    {
        const double r = 1200.0 * std::log2 (p.hz / (p.n * harmonicF0));
        harmonicSquares += r * r;
    }
    const double rmsFit = std::sqrt (fitSquares / count), rmsHarmonic = std::sqrt (harmonicSquares / count);

    fit.inliers = (int32_t) used.size();
    fit.highestHarmonic = highest;
    fit.rmsFitCents = (float) rmsFit;
    fit.rmsHarmonicCents = (float) rmsHarmonic;
    fit.stretchCents = (float) (1200.0 * std::log2 (std::sqrt (1.0 + b * highest * highest)));
    const bool accepted = fit.inliers >= 8 && highest >= 10 && b >= 4.0e-5 && rmsHarmonic >= 12.0
                          && rmsHarmonic >= 3.0 * rmsFit && rmsFit <= 5.0 && count >= 0.6 * highest
                          && ! harmonicsSoundBeside (search, used, f0);
    if (! accepted || ! std::isfinite (rmsHarmonic) || ! std::isfinite (rmsFit))
        return InharmonicityFit {};

    double slopeNum = 0.0, slopeDen = 0.0;
    for (const auto& p : used)
        if (p.n >= 2)
        {
            const double ln = std::log ((double) p.n);
            slopeNum += p.mag * ln * std::log (1.0 + b * p.n * p.n);
            slopeDen += p.mag * ln * ln;
        }
    double slope = slopeDen > 1.0e-12 ? slopeNum / slopeDen : 0.0;
    slope = slope < 0.006 ? 0.0 : std::min (slope, 1.0);
    fit.valid = true;
    fit.f0 = (float) fitF0;
    fit.b = (float) b;
    fit.stretchSlope = (float) slope;
    return fit;
}
} // namespace VeskSampleImport
