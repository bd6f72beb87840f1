// The resonance estimate on synthesised spectra and the moving filter's
// response curve.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/Resonance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double binHz = rate / 16384.0;
const double f0 = 75.0 * binHz; // every harmonic on a bin: exact levels
const double fc = 10.0 * f0;

/** All harmonics of f0 below Nyquist at the level (dB over a base) `levelOf` gives. */
std::vector<float> tone (const std::function<double (int)>& levelOf)
{
    std::vector<std::pair<double, double>> sines;
    for (int h = 1; h * f0 < 0.5 * rate; ++h)
        sines.emplace_back (h * f0, 0.002 * std::pow (10.0, levelOf (h) / 20.0));
    return partials (sines, 1.0, rate);
}

/** The tenth harmonic 20 dB up, its two neighbours 12 dB up. */
double peaked (int h)
{
    return h == 10 ? 20.0 : (h == 9 || h == 11) ? 12.0 : 0.0;
}

ResonancePeak measure (const std::vector<float>& x, double cutoff, double pitch)
{
    return estimateResonance (x, (int) x.size() / 2, rate, cutoff, pitch, 0.0);
}
} // namespace

TEST (Resonance, ClearPitchedPeakGivesItsHeightAsResonance)
{
    const auto peak = measure (tone (peaked), fc, f0);
    EXPECT_TRUE (peak.accepted);
    EXPECT_FALSE (peak.rejected);
    EXPECT_NEAR (peak.prominenceDb, 20.0, 0.05);
    EXPECT_NEAR (peak.resonance, 0.1625, 0.002);

    const auto flat = measure (tone ([] (int) { return 0.0; }), fc, f0);
    EXPECT_FALSE (flat.accepted || flat.rejected);
    EXPECT_EQ (flat.resonance, 0.1f);
    EXPECT_NEAR (flat.prominenceDb, 0.0, 0.05) << "measured, too low";
}

TEST (Resonance, SamePeakOnAJaggedSpectrumIsRejected)
{
    const auto jagged = [] (int h) { return h >= 9 && h <= 11 ? peaked (h) : (h % 3 == 0 ? 10.0 : 0.0); };
    const auto peak = measure (tone (jagged), fc, f0);
    EXPECT_TRUE (peak.rejected);
    EXPECT_FALSE (peak.accepted);
    EXPECT_EQ (peak.resonance, 0.1f);
    EXPECT_NEAR (peak.prominenceDb, 20.0, 0.05);
}

TEST (Resonance, UnpitchedBumpNeedsOnlySixDecibels)
{
    // Noise with a resonant band-pass copy added around 2 kHz.
    auto x = noise (1.0, rate, 0.1f);
    const double w = 2.0 * 3.141592653589793 * 2000.0 / rate, alpha = std::sin (w) / (2.0 * 4.0);
    const double b0 = alpha / (1 + alpha), a1 = -2 * std::cos (w) / (1 + alpha), a2 = (1 - alpha) / (1 + alpha);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (auto& v : x)
    {
        const double y = b0 * (v - x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v += (float) (2.0 * y);
    }
    const auto peak = measure (x, 2000.0, 0.0);
    EXPECT_TRUE (peak.accepted);
    EXPECT_GT (peak.prominenceDb, 6.0f);
    EXPECT_LT (peak.prominenceDb, 16.0f) << "too low for a pitched sound";
    EXPECT_NEAR (peak.resonance, (peak.prominenceDb - 6.0) / 16.0 * 0.65, 1e-5);
}

TEST (Resonance, CutoffOutsideTheUsableRangeIsNotMeasured)
{
    const auto x = tone (peaked);
    for (const double cutoff : { 39.0, 0.46 * rate })
    {
        const auto peak = measure (x, cutoff, f0);
        EXPECT_EQ (peak.resonance, 0.1f);
        EXPECT_EQ (peak.prominenceDb, 0.0f);
        EXPECT_FALSE (peak.accepted || peak.rejected);
    }
}

TEST (Resonance, CutoffComesFromTheMovingFilterOrTheCentroid)
{
    FilterModelFit filter;
    const std::vector<float> centroid { 500.0f, 1000.0f };
    EXPECT_EQ (resonanceCutoff (filter, centroid, 1), 1600.0);
    EXPECT_EQ (resonanceCutoff (filter, centroid, 2), 0.0);
    filter.moving = true;
    filter.cutoffCurve = { 3000.0f, 2500.0f };
    EXPECT_EQ (resonanceCutoff (filter, centroid, 1), 2500.0);
}

TEST (Resonance, ResponseCurveIsRelativeToItsPeakAndNeverBelowOneTwentieth)
{
    for (int kind = 0; kind < 4; ++kind)
        for (const bool fourPole : { false, true })
        {
            const auto curve = filterResponseCurve (kind, fourPole, 0.6, 1000.0, rate);
            SCOPED_TRACE (kind * 2 + fourPole);
            ASSERT_EQ (curve.size(), 8192u);
            EXPECT_EQ (curve[0], 1.0f);
            EXPECT_GE (*std::min_element (curve.begin(), curve.end()), 0.05f);
            EXPECT_NEAR (*std::max_element (curve.begin() + 34, curve.begin() + 5735), 1.0f, 1e-5f);
        }
    // A resonant low-pass peaks at its cutoff and is clamped far above it.
    const auto lowPass = filterResponseCurve (0, true, 0.6, 1000.0, rate);
    const auto at = [&lowPass] (double hz) { return lowPass[(size_t) std::lround (hz / binHz)]; };
    EXPECT_NEAR (at (1000.0), 1.0f, 0.02f);
    EXPECT_LT (at (300.0), 0.5f);
    EXPECT_EQ (at (15000.0), 0.05f);
    // A slope without a peak is given back far deeper past its cutoff:
    // 40 dB under its passband, where a resonant one stops at 26 dB.
    const auto plain = filterResponseCurve (0, true, 0.0, 1000.0, rate);
    EXPECT_NEAR (plain[(size_t) std::lround (2500.0 / binHz)], 0.021f, 0.003f);
    EXPECT_EQ (plain[(size_t) std::lround (15000.0 / binHz)], 0.01f);
    EXPECT_NEAR (*std::max_element (plain.begin() + 34, plain.begin() + 5735), 1.0f, 1e-5f);
}

TEST (Resonance, UnderTwoResonantSectionsThePassbandIsDividedOutAsItStands)
{
    // Two resonant sections peak 30 dB and more over their passband. Held
    // at 26 dB under the peak there, the passband would be divided out by
    // less than it is against the peak, and every partial near the peak read
    // as many dB too strong against the fundamental. Past the peak the
    // curve still stops at 0.05.
    for (const double resonance : { 0.45, 0.55, 0.65 })
        for (const double cutoff : { 300.0, 1000.0, 3000.0 })
        {
            FilterModelFit fit;
            fit.found = fit.moving = fit.twoSections = true;
            fit.resonance = (float) resonance;
            const auto curve = filterResponseCurve (fit, cutoff, rate);
            const double q = 24.0 * resonance * resonance + 0.5;
            const auto at = [&curve] (double hz) { return (double) curve[(size_t) std::lround (hz / binHz)]; };
            SCOPED_TRACE (resonance);
            SCOPED_TRACE (cutoff);
            EXPECT_NEAR (20.0 * std::log10 (at (0.25 * cutoff)), -40.0 * std::log10 (q), 1.5);
            EXPECT_NEAR (at (cutoff), 1.0, 0.05);
            EXPECT_EQ (at (std::min (8.0 * cutoff, 0.45 * rate)), 0.05f);
        }
}
