/*
 * Builds single cycles from formulas for the amplitude and phase of each harmonic and checks what
 * the analyzer's estimate reads back from them. The first tests run with the model fit off and
 * cover the shape, the cycle divisor and the descriptors; later ones switch the fit on and compare
 * it with known spectra or with the direct values. Each test reuses one analyzer for several
 * estimates, so a result must not depend on the cycle analysed before it. The noise gain comes
 * back through a reference argument, apart from the returned parameters.
 */
#include "analysis/timbre/VeskAnalyzer.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Two periods of a 2048-sample cycle with harmonic k at amplitude a(k) and phase p(k) (cosine phase). */
std::vector<float> cycleOf (int harmonics, const std::function<double (int)>& a, const std::function<double (int)>& p)
{
    // The caller's a(k) is read once per harmonic, but p(k) once per sample, so p must return the
    // same value on each call or the harmonic falls apart.
    std::vector<float> c (4096, 0.0f);
    for (int k = 1; k <= harmonics; ++k)
        if (const double amp = a (k); amp != 0.0)
            for (int n = 0; n < 4096; ++n)
                c[(size_t) n] += (float) (amp * std::cos (2.0 * pi * k * n / 2048.0 + p (k)));
    return c;
}

// cos(x - pi/2) is sin(x), which turns the cosine series into a sine series.
double sinePhase (int) { return -pi / 2.0; }

struct Case
{
    const char* name;
    std::vector<float> cycle;
    int shape;
    // The expected cycle value; 3 also makes the test below ask for 192 harmonics instead of 64.
    float cycleDivisor;
};
} // namespace

TEST (VeskAnalyzer, ShapeAndCycleOfBasicWaves)
{
    juce::Random random (11);
    // Phases are drawn beforehand so that repeated calls for one harmonic agree. The table is
    // indexed by k itself, leaving entry 0 unused, and the fixed seed repeats the same cycle on
    // every run.
    std::vector<double> randomPhases (257);
    for (auto& p : randomPhases)
        p = random.nextDouble() * 2.0 * pi - pi;

    // The triangle flips the sign of harmonics 3, 7, 11 and so on: sin x - sin 3x / 9 + sin 5x /
    // 25. The even series 1 / (k^2 - 1) with negated cosines is a full-wave rectified sine without
    // its constant part. In the tripled saw, harmonics 3, 6 and 9 have amplitudes 1, 1/2 and 1/3,
    // a plain saw at three times the pitch.
    const Case cases[] = {
        { "sine", cycleOf (1, [] (int) { return 1.0; }, sinePhase), shapeSine, 1.0f },
        { "square", cycleOf (63, [] (int k) { return k % 2 ? 1.0 / k : 0.0; }, sinePhase), shapeSquare, 1.0f },
        { "triangle",
          cycleOf (63, [] (int k) { return k % 2 ? 1.0 / (k * k) : 0.0; },
                   [] (int k) { return k % 4 == 3 ? pi / 2.0 : -pi / 2.0; }),
          shapeTriangle, 1.0f },
        { "saw", cycleOf (64, [] (int k) { return 1.0 / k; }, sinePhase), shapeSaw, 1.0f },
        { "even harmonics with phase pi",
          cycleOf (64, [] (int k) { return k % 2 ? 0.0 : 1.0 / (k * k - 1.0); }, [] (int) { return pi; }), shapeRect,
          1.0f },
        { "three identical saw periods", cycleOf (192, [] (int k) { return k % 3 ? 0.0 : 3.0 / k; }, sinePhase),
          shapeSaw, 3.0f },
        { "random phases over a flat spectrum",
          cycleOf (64, [] (int) { return 1.0; }, [&] (int k) { return randomPhases[(size_t) k]; }), shapeNoise, 1.0f },
    };

    VeskAnalyzer analyzer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts at a value that fails both noise checks below, so an estimate that never wrote it
        // would be noticed.
        float noiseGain = -1.0f;
        const auto e = analyzer.estimate (c.cycle.data(), noiseGain, c.cycleDivisor == 3.0f ? 192 : 64, false, 0.0);
        EXPECT_EQ (e.shape, c.shape);
        EXPECT_EQ (e.cycle, c.cycleDivisor);
        // A flat spectrum is far brighter than a 1/k saw, yet once the shape is noise the
        // descriptors must hold these exact neutral values instead of following it.
        if (c.shape == shapeNoise)
        {
            EXPECT_GT (noiseGain, 0.5f);
            EXPECT_EQ (e.bright, 0.5f);
            EXPECT_EQ (e.soft, 0.0f);
            EXPECT_EQ (e.full, 0.5f);
            EXPECT_EQ (e.warp, 0.0f);
        }
        if (c.shape == shapeSine)
        {
            EXPECT_EQ (noiseGain, 0.0f);
            EXPECT_NEAR (e.bright, 0.5f, 1.0e-6f);
            EXPECT_EQ (e.soft, 0.0f);
            EXPECT_EQ (e.full, 0.5f);
            EXPECT_EQ (e.jag, 0.0f);
            EXPECT_EQ (e.formant, 0.0f);
            EXPECT_EQ (e.warp, 0.0f);
        }
        // 192 requested harmonics divided by the three periods leave 64.
        if (c.cycleDivisor == 3.0f)
            EXPECT_EQ (analyzer.lastCount, 64) << "analysed on its own harmonics";
    }
}

TEST (VeskAnalyzer, DescriptorsFollowTheSpectrum)
{
    VeskAnalyzer analyzer;
    float noise = 0.0f;
    // A saw tilted up sounds brighter than a plain saw; one that falls away
    // above harmonic 8 is soft.
    const auto plain = analyzer.estimate (cycleOf (64, [] (int k) { return 1.0 / k; }, sinePhase).data(), noise, 64, false, 0.0);
    // The slope is half as steep in dB as a saw's: harmonic 64 has 1/8 instead of 1/64, 18 dB
    // more.
    const auto bright = analyzer.estimate (cycleOf (64, [] (int k) { return std::pow (k, -0.5); }, sinePhase).data(), noise, 64,
                                           false, 0.0);
    // The extra factor is 1 up to harmonic 4, 0.61 at 8 and 0.0003 at 64, so the low harmonics
    // match the plain saw and the top nearly vanishes.
    const auto soft = analyzer.estimate (
        cycleOf (64, [] (int k) { return (1.0 / k) * std::exp (-std::pow (std::max (0.0, std::log2 (k) - 2.0), 2.0) / 2.0); },
                 sinePhase)
            .data(),
        noise, 64, false, 0.0);
    EXPECT_NEAR (plain.bright, 0.5f, 0.02f);
    EXPECT_GT (bright.bright, plain.bright + 0.1f);
    EXPECT_GT (soft.soft, 0.1f);
    EXPECT_EQ (plain.soft, 0.0f);
}

TEST (VeskAnalyzer, TheModelFitKeepsAPlainSawPlainAndFindsAFormant)
{
    VeskAnalyzer analyzer;
    float noise = 0.0f;
    const auto saw = cycleOf (64, [] (int k) { return 1.0 / k; }, sinePhase);
    const auto fitted = analyzer.estimate (saw.data(), noise, 64, true, 220.0);
    EXPECT_NEAR (fitted.bright, 0.5f, 0.05f);
    EXPECT_EQ (fitted.jag, 0.0f);
    EXPECT_EQ (fitted.formant, 0.0f);

    // A resonance around harmonic 10 of the model's own shape.
    const auto peaked = cycleOf (64, [] (int k) { return (1.0 / k) * (1.0 + 9.0 * 0.33 * std::exp (-std::pow (k - 10.0, 2.0) / 14.0)); },
                                 sinePhase);
    // The peak multiplies harmonic 10 by 1 + 9 * 0.33 = 3.97, about 12 dB, and harmonics 7 and 13
    // by 2.56. The fit should return the 0.33 put in.
    const auto withFormant = analyzer.estimate (peaked.data(), noise, 64, true, 220.0);
    EXPECT_NEAR (withFormant.formant, 0.33f, 0.05f);
}

TEST (VeskAnalyzer, FewHarmonicsAreASawUnlessASineAndFewPointsSkipTheFit)
{
    VeskAnalyzer analyzer;
    float noise = 0.0f;
    const auto square = cycleOf (5, [] (int k) { return k % 2 ? 1.0 / k : 0.0; }, sinePhase);
    // The same odd 1/k series reads as a square with 63 harmonics above; five are too few to tell,
    // so saw is the fallback.
    EXPECT_EQ (analyzer.estimate (square.data(), noise, 5, false, 0.0).shape, shapeSaw);
    const auto sine = cycleOf (1, [] (int) { return 1.0; }, sinePhase);
    EXPECT_EQ (analyzer.estimate (sine.data(), noise, 5, false, 0.0).shape, shapeSine);

    // Twelve harmonics of which only nine rise above the point threshold: the fit leaves the direct values.
    const auto sparse = cycleOf (12, [] (int k) { return k <= 9 ? 1.0 / k : 1.0e-5; }, sinePhase);
    // Both calls get the same cycle, count and 220 Hz, so the fit flag is the one difference
    // between them. Harmonics 10 to 12 sit 100 dB below the first.
    const auto direct = analyzer.estimate (sparse.data(), noise, 12, false, 220.0);
    const auto fitted = analyzer.estimate (sparse.data(), noise, 12, true, 220.0);
    EXPECT_TRUE (VeskEngineParams::equal (direct, fitted));
}
