/*
 * Turns one cycle into engine settings by splitting its spectrum into a basic shape and the
 * deviations from it. Harmonic magnitudes and phases are first reduced to one true period, then
 * summed up in statistics that choose the shape. The spectrum over that shape's template forms a
 * residual, and even/odd balance and corner are each divided out of it before the tilt is
 * measured, so those steps can't be reordered. Jag, formant and warp are read from the harmonics
 * themselves, and an optional model fit then replaces most of the direct values.
 */
#include "analysis/timbre/VeskAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
using VeskAnalysis::HarmonicArray;
constexpr double pi = 3.14159265358979323846;

// Takes the upper of the two middle values when the count is even. The list must not be empty; it
// is passed by value because sorting reorders it.
double upperMedian (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Distance of an angle to the nearest multiple of π. */
double distanceToPiMultiple (double angle) noexcept
{
    return std::abs (angle - pi * std::round (angle / pi));
}

/** The cycle divisor: how many identical periods the cycle holds (1 when it
    holds one). m and φ are the harmonics 1..h. */
int chooseDivisor (const HarmonicArray& m, const HarmonicArray& phi, int h)
{
    // gcd (0, k) is k, so the first strong harmonic sets d and later ones can only lower it:
    // strong harmonics 3, 6 and 9 give 3, and a strong 10th would bring it to 1.
    int d = 0, strong = 0;
    for (int k = 1; k <= h; ++k)
        if (m[(size_t) k] > 0.05)
        {
            d = std::gcd (d, k);
            ++strong;
        }
    // Requiring h / d >= 3 also means that at least three multiples of d exist, so the division by
    // their count below can't be by zero.
    if (strong < 3 || d < 2 || d > 8 || h / d < 3)
        return 1;

    double otherSq = 0.0, multipleSq = 0.0;
    int others = 0, multiples = 0;
    for (int k = 1; k <= h; ++k)
    {
        const double sq = m[(size_t) k] * m[(size_t) k];
        if (k % d == 0)
        {
            multipleSq += sq;
            ++multiples;
        }
        else
        {
            otherSq += sq;
            ++others;
        }
    }
    // The gcd saw only harmonics above 0.05. This catches a bed of weaker ones between the
    // multiples, which shows that the cycle doesn't really repeat.
    const double otherRms = others > 0 ? std::sqrt (otherSq / others) : 0.0;
    if (otherRms > 0.03 * std::sqrt (multipleSq / multiples))
        return 1;

    const int hd = h / d;
    HarmonicArray md {}, phid {};
    for (int i = 1; i <= hd; ++i)
    {
        md[(size_t) i] = m[(size_t) (i * d)];
        phid[(size_t) i] = phi[(size_t) (i * d)];
    }

    // Even members of the divided series against their odd neighbours.
    std::vector<double> ratios;
    for (int i = 2; i < hd; i += 2)
    {
        const double neighbours = 0.5 * (md[(size_t) (i - 1)] + md[(size_t) (i + 1)]);
        if (neighbours > 0.02)
            ratios.push_back (md[(size_t) i] / neighbours);
    }
    // Three ratios need at least 7 divided harmonics; shorter series compare odd and even energy
    // instead. Either way, missing evens confirm d, and so does any d of 3 or more, which leaves
    // only d = 2 with a full series undecided.
    if (ratios.size() >= 3)
    {
        if (upperMedian (ratios) < 0.1 || d >= 3)
            return d;
    }
    else
    {
        double odd = 0.0, even = 0.0;
        for (int i = 1; i <= hd; ++i)
            (i % 2 == 1 ? odd : even) += md[(size_t) i] * md[(size_t) i];
        if ((hd >= 4 && 0.1 * odd > even) || d >= 3)
            return d;
    }

    // d = 2: even harmonics alone. With the phases of an all-even series
    // (π) the cycle is one period of its own shape; with sine phases it is
    // two periods of a shorter one.
    HarmonicArray atPi, atSine;
    atPi.fill (pi);
    atSine.fill (-pi / 2.0);
    const int count = std::min (hd, 64);
    const auto fitPi = VeskAnalysis::fitPhase (phid, atPi, md, count, 1);
    const auto fitSine = VeskAnalysis::fitPhase (phid, atSine, md, count, 1);
    if (! fitPi.valid || ! fitSine.valid)
        return 2;
    // Distance to a multiple of π ignores polarity. Sine phases give an offset of 0 against atSine
    // and π/2 against atPi, so 2 is returned; phases of π swap the two distances, and π/2 > 0.15
    // gives 1. The margin settles near ties in favour of 2.
    return distanceToPiMultiple (fitSine.offset) <= distanceToPiMultiple (fitPi.offset) + 0.15 ? 2 : 1;
}

/** Template amplitude and phase of harmonic k of a basic shape. */
void shapeTemplate (int shape, int k, double& amplitude, double& phase)
{
    const bool odd = k % 2 == 1;
    phase = -pi / 2.0;
    amplitude = 0.0;
    switch (shape)
    {
        case shapeSaw: amplitude = 1.0 / k; break;
        case shapeSquare: amplitude = odd ? 1.0 / k : 0.0; break;
        case shapeTriangle:
            amplitude = odd ? 1.0 / ((double) k * k) : 0.0;
            // The triangle's harmonics 3, 7, 11 and so on have the opposite sign to 1, 5, 9, which
            // is a phase shift of π.
            phase = odd && k % 4 == 3 ? pi / 2.0 : -pi / 2.0;
            break;
        case shapeRect:
            // Only even harmonics exist: 1/3 at k = 2, 1/15 at k = 4. The parity test also keeps k
            // = 1 away from the zero denominator.
            amplitude = odd ? 0.0 : 1.0 / ((double) k * k - 1.0);
            phase = pi;
            break;
        case shapeSine: amplitude = k == 1 ? 1.0 : 0.0; break;
        default: break;
    }
}
} // namespace

namespace VeskAnalysis
{
// Values of 1/k give a slope of -1 and 1/k² gives -2. Weighting by value lets the loud harmonics
// decide.
double logLogSlope (const HarmonicArray& values, int last) noexcept
{
    double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int k = 1; k <= std::min (last, 256); ++k)
    {
        const double v = values[(size_t) k];
        // Written as a negation so that NaN is skipped too.
        if (! (v > 1.0e-6))
            continue;
        const double x = std::log ((double) k), y = std::log (v);
        sw += v;
        sx += v * x;
        sy += v * y;
        sxx += v * x * x;
        sxy += v * x * y;
    }
    // With a single usable harmonic both products are equal, so the denominator vanishes and no
    // slope can be told.
    const double denominator = sw * sxx - sx * sx;
    return std::abs (denominator) < 1.0e-9 ? 0.0 : (sw * sxy - sx * sy) / denominator;
}
} // namespace VeskAnalysis

VeskAnalyzer::VeskAnalyzer() : timeBuffer ((size_t) cycleSize), spectrumBuffer ((size_t) cycleSize) {}

VeskEngineParams VeskAnalyzer::estimate (const float* cycle, float& noiseGain, int harmonicCount, bool fit,
                                         double fundamentalHz)
{
    using VeskAnalysis::fitPhase;
    using VeskAnalysis::logLogSlope;

    // One non-finite sample would spread to every bin of the transform, so such samples count as
    // silence.
    for (int i = 0; i < cycleSize; ++i)
        timeBuffer[(size_t) i] = vesktable::Complex (std::isfinite (cycle[i]) ? cycle[i] : 0.0f, 0.0f);
    fft.forward (timeBuffer.data(), spectrumBuffer.data());

    int h = std::clamp (harmonicCount, 1, 256);
    HarmonicArray m {}, phi {};
    double largest = 0.0;
    for (int k = 1; k <= h; ++k)
    {
        const auto& x = spectrumBuffer[(size_t) (2 * k)];
        m[(size_t) k] = std::abs (std::complex<double> (x.real(), x.imag()));
        phi[(size_t) k] = std::atan2 ((double) x.imag(), (double) x.real());
        largest = std::max (largest, m[(size_t) k]);
    }
    // The strongest harmonic becomes 1, which makes the thresholds below independent of level. The
    // floor keeps a silent cycle from dividing by zero.
    for (int k = 1; k <= h; ++k)
        m[(size_t) k] /= std::max (1.0e-12, largest);

    VeskEngineParams result;
    noiseGain = 0.0f;
    // Cleared before the early returns, so a call that stops early doesn't show the diagnostics of
    // the previous one.
    lastHarmonics = lastCount = h;
    lastDivisor = 1;
    lastFlatness = lastPhaseResidual = lastPhaseCurvature = lastSlope = lastTilt = lastWarp = 0.0;

    // A cycle that repeats a shorter period is analysed on that period's harmonics.
    const int divisor = h >= 12 ? chooseDivisor (m, phi, h) : 1;
    result.cycle = (float) divisor;
    if (divisor >= 2)
    {
        // From here on, k counts harmonics of the shorter period: with 256 harmonics and a divisor
        // of 3, h becomes 85 and index 2 holds the former 6th harmonic.
        const int hd = h / divisor;
        HarmonicArray md {}, phid {};
        for (int i = 1; i <= hd; ++i)
        {
            md[(size_t) i] = m[(size_t) (i * divisor)];
            phid[(size_t) i] = phi[(size_t) (i * divisor)];
        }
        m = md;
        phi = phid;
        h = hd;
    }
    lastDivisor = divisor;
    lastCount = h;

    // Spectrum statistics.
    double oddEnergy = 0.0, evenEnergy = 0.0, total = 1.0e-12, overtones = 0.0, logSum = 0.0, linSum = 0.0;
    int positive = 0;
    for (int k = 1; k <= h; ++k)
    {
        const double v = m[(size_t) k];
        (k % 2 == 1 ? oddEnergy : evenEnergy) += v * v;
        total += v;
        if (k >= 2)
            overtones += v;
        if (v > 1.0e-6)
        {
            logSum += std::log (v);
            linSum += v;
            ++positive;
        }
    }
    // Geometric mean over arithmetic mean: 1 when all harmonics are equally strong, lower when a
    // few dominate. Values 1 and 0.01 give 0.1 / 0.505, about 0.2.
    const double flatness = positive > 0 ? std::exp (logSum / positive) / (linSum / positive + 1.0e-12) : 0.0;
    const double slope = logLogSlope (m, std::min (h, 24));

    // Phase coherence against sine phases.
    const int bm = std::min (h, 128);
    // Compares how much magnitude supports second differences over adjacent harmonics (a) with
    // those two apart (b). In an odd-only spectrum each adjacent triple holds a silent even one,
    // so a is near 0 and step 2 wins; the factor 0.25 keeps step 1 for full series.
    double a = 0.0, b = 0.0;
    if (h >= 3)
        for (int k = 2; k <= bm - 1; ++k)
            a += std::min ({ m[(size_t) (k - 1)], m[(size_t) k], m[(size_t) (k + 1)] });
    if (h >= 5)
    {
        for (int k = 3; k <= bm - 2; ++k)
            b += std::min ({ m[(size_t) (k - 2)], m[(size_t) k], m[(size_t) (k + 2)] });
        b *= 0.25;
    }
    HarmonicArray sinePhases;
    sinePhases.fill (-pi / 2.0);
    const auto phaseFit = fitPhase (phi, sinePhases, m, bm, b > a ? 2 : 1);
    lastFlatness = flatness;
    lastPhaseResidual = phaseFit.residual;
    lastPhaseCurvature = phaseFit.curvature;
    lastSlope = slope;

    // Noise needs both a flat spectrum and disordered phases, as the two ramps are multiplied:
    // flatness 0.4 and residual 0.3 give 0.5 * 0.5 = 0.25.
    if (h >= 16)
        noiseGain = (float) (std::clamp ((flatness - 0.1) / 0.6, 0.0, 1.0)
                             * std::clamp ((phaseFit.residual - 0.2) / 0.2, 0.0, 1.0));

    // The first match wins. Near-absence of overtones is tested before anything else, and noise
    // before the parity tests. Among odd-only spectra, the slope threshold of -1.5 lies midway
    // between the square's -1 and the triangle's -2.
    int shape = shapeSaw;
    if (0.03 * total > overtones)
        shape = shapeSine;
    else if (h < 6)
        shape = shapeSaw;
    else if (h >= 16 && flatness > 0.45 && phaseFit.residual > 0.55 && phaseFit.curvature > 0.45)
        shape = shapeNoise;
    else if (0.03 * evenEnergy > oddEnergy)
        shape = shapeRect;
    else if (0.03 * oddEnergy > evenEnergy)
        shape = slope < -1.5 ? shapeTriangle : shapeSquare;
    result.shape = shape;
    // The noise shape has an all-zero template, so there would be nothing to measure a residual
    // against.
    if (h < 6 || shape == shapeNoise)
        return result;

    // The residual of the spectrum over the shape's template.
    HarmonicArray templ {}, templPhase {}, residual {};
    for (int k = 1; k <= 256; ++k)
        shapeTemplate (shape, k, templ[(size_t) k], templPhase[(size_t) k]);
    // Zero marks a harmonic the shape doesn't have; the loops and slope fits below skip it.
    for (int k = 1; k <= h; ++k)
        residual[(size_t) k] = templ[(size_t) k] > 1.0e-6 ? m[(size_t) k] / templ[(size_t) k] : 0.0;

    // FULL: even harmonics against odd ones.
    if (shape == shapeSaw || shape == shapeRect)
    {
        double evenSum = 0.0, oddSum = 0.0;
        int evenCount = 0, oddCount = 0;
        for (int k = 2; k <= std::min (h, 48); ++k)
        {
            if (! (residual[(size_t) k] > 0.0))
                continue;
            if (k % 2 == 0)
            {
                evenSum += residual[(size_t) k];
                ++evenCount;
            }
            else
            {
                oddSum += residual[(size_t) k];
                ++oddCount;
            }
        }
        double q = 1.0;
        if (evenCount > 0 && oddCount > 0 && oddSum > 1.0e-9)
            q = std::clamp ((evenSum / evenCount) / (oddSum / oddCount), 0.0, 3.0);
        // Balanced harmonics land in the middle: q = 0.4 gives 0.2, 1 gives 0.5, 2 gives 0.75 and
        // 3 gives 1. A shape with one parity only keeps q = 1.
        result.full = (float) std::clamp (q < 1.0 ? 0.5 * q : 0.5 + 0.25 * (q - 1.0), 0.0, 1.0);
        // Levels the evens with the odds, so that their imbalance isn't taken for a corner or a
        // tilt. A q near zero is left alone, as dividing by it would blow up.
        if (q > 1.0e-6)
            for (int k = 2; k <= h; k += 2)
                residual[(size_t) k] /= q;
    }

    // SOFT: the corner where the residual starts falling away.
    const double s10 = logLogSlope (residual, std::min (h, 10));
    // Removes the overall slope of the first ten harmonics, so that a steady tilt alone doesn't
    // count as a corner.
    const auto flattened = [&] (int k) { return residual[(size_t) k] / std::pow ((double) k, s10); };
    double reference = 1.0e-9;
    int corner = 0;
    for (int k = 2; k <= std::min (h, 4); ++k)
    {
        if (! (residual[(size_t) k] > 0.0))
            continue;
        reference = std::max (reference, flattened (k));
        if (corner == 0 && flattened (k) < 0.5 * reference)
            corner = k;
    }
    // The reference is frozen after harmonic 4, and the search ends at the first harmonic below
    // half of it.
    for (int k = 5; corner == 0 && k <= h; ++k)
        if (residual[(size_t) k] > 0.0 && flattened (k) < 0.5 * reference)
            corner = k;
    if (corner > 0)
    {
        // The roll-off exp (-x² / 8) reaches one half at x = 2.355 octaves, so subtracting that
        // from the half-level corner gives the octave w where it starts. Corner 16 gives w = 1.645
        // and a soft of about 0.68; corner 5 gives w = 0 and the full 1.
        const double w = std::clamp (std::log2 ((double) corner) - 2.355, 0.0, 8.0);
        const double v = 1.0 - std::pow (w / 8.0, 1.0 / 1.4);
        result.soft = v < 0.0 ? 0.0f : (float) std::min (v, 1.0);
        if (result.soft > 0.0f)
            for (int k = 2; k <= h; ++k)
            {
                const double x = std::log2 ((double) k) - w;
                const double g = std::exp (-x * x / 8.0);
                // Divides the roll-off out again before the tilt is measured. Skipping gains of
                // 0.001 and below limits the boost to a factor of 1000.
                if (x > 0.0 && g > 0.001)
                    residual[(size_t) k] /= g;
            }
    }

    // BRIGHT: the residual's tilt.
    const double tilt = logLogSlope (residual, std::min (h, 32));
    lastTilt = tilt;
    // A level residual gives 0.5. A tilt of -0.55 gives 0.25, -1.1 gives 0, and +1 already reaches
    // 1.
    const double u = tilt < 0.0 ? tilt / 1.1 : std::pow (std::min (tilt, 6.0), 0.625);
    result.bright = (float) std::clamp (0.5 * u + 0.5, 0.0, 1.0);

    // JAG: the upper harmonics above the tilted template.
    if (h >= 40)
    {
        double measured = 0.0, expected = 0.0;
        int count = 0;
        for (int k = 33; k <= h; ++k)
        {
            if (templ[(size_t) k] <= 1.0e-6)
                continue;
            measured += m[(size_t) k];
            expected += templ[(size_t) k] * std::pow ((double) k, tilt);
            ++count;
        }
        // An average excess of 0.02 per harmonic, relative to the strongest one, gives the full 1.
        // Expected is zero when the template has nothing up here, which also guards against a
        // count of 0.
        result.jag = expected > 1.0e-9 ? (float) std::clamp ((measured - expected) / (count * 0.02), 0.0, 1.0) : 0.0f;
    }

    // FORMANT: the strongest local peak among the lower harmonics.
    double bestRatio = 1.6;
    int peak = 0;
    for (int k = 3; k <= std::min (h, 27) - 1; ++k)
    {
        const double neighbours = 0.5 * (m[(size_t) (k - 1)] + m[(size_t) (k + 1)]);
        if (m[(size_t) k] > 1.0e-6 && neighbours > 1.0e-6 && m[(size_t) k] / neighbours > bestRatio)
        {
            bestRatio = m[(size_t) k] / neighbours;
            peak = k;
        }
    }
    result.formant = peak > 0 ? (float) std::clamp ((peak - 2) / 24.0, 0.0, 1.0) : 0.0f;

    // WARP: a quadratic phase drift against the template's phases.
    if (h >= 12 && shape != shapeSine)
    {
        const bool oddOnly = shape == shapeSquare || shape == shapeTriangle || shape == shapeRect;
        const auto warpFit = fitPhase (phi, templPhase, m, bm, oddOnly ? 2 : 1);
        // A quadratic term counts only when the phases follow the parabola closely; otherwise, or
        // when it is negative, there is no warp.
        const double w = warpFit.valid && warpFit.curvature <= 0.04 && warpFit.residual <= 0.25
                             ? std::max (0.0, warpFit.quadratic)
                             : 0.0;
        lastWarp = w;
        // A drift of w = 0.01 gives x = 0.326 and a warp of about 0.54. An x up to 0.03 gives 0,
        // so a tiny drift doesn't register.
        const double x = w * 256.0 / (2.5 * pi);
        result.warp = (float) std::sqrt (std::max (0.0, x < 0.0 ? -0.03 : std::min (x, 1.0) - 0.03));
    }

    if (! fit || h < 12 || shape == shapeSine)
        return result;

    // Refinement by the harmonic model.
    std::vector<Point> points;
    for (int k = 1; k <= h; ++k)
    {
        const double t = templ[(size_t) k], v = m[(size_t) k];
        if (t <= 1.0e-6 || v <= 3.0e-4)
            continue;
        // Full weight up to 65 % of the harmonics, then a cosine fall through one half at 82.5 %
        // to the floor of 0.05 at the last one.
        const double taper = k <= 0.65 * h ? 1.0
                                           : std::max (0.05, 0.5 * (1.0 + std::cos (pi * (k - 0.65 * h) / (0.35 * h))));
        // k was renumbered by the divisor, so the divisor has to be multiplied back to get the
        // real frequency.
        const double hz = fundamentalHz * divisor * k;
        // The order of the values must match the members of Point.
        points.push_back ({ std::log (t), std::log ((double) k), std::log2 ((double) k), std::log (v), (double) k,
                            taper * v, hz * hz, k % 2 == 0 });
    }
    if (points.size() < 10)
        return result;

    DescFit direct;
    direct.bright = result.bright;
    direct.soft = result.soft;
    direct.full = result.full;
    // Only the saw template holds both parities, so only there may the fit move the even/odd
    // balance. Without a known fundamental the high-frequency roll-off stays fixed.
    const auto fitted = VeskAnalysis::fitDescriptors (points, direct, shape == shapeSaw, fundamentalHz * divisor > 1.0,
                                                      shape == shapeSaw);
    result.bright = (float) fitted.bright;
    result.soft = (float) fitted.soft;
    result.jag = (float) fitted.jag;
    result.formant = (float) fitted.formant;
    if (shape == shapeSaw)
        result.full = (float) fitted.full;
    return result;
}
