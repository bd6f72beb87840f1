// The stiff-string fit: stretched partials of piano-like tones, plain
// harmonic tones, the limit on B and the guard on very low notes.
#include "analysis/sample/Inharmonicity.h"
#include "analysis/sample/SampleFiles.h"
#include "support/ImportSources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
std::vector<float> stiffTone (double f0, double b, int partials, double sampleRate)
{
    std::vector<std::pair<double, double>> sines;
    for (int n = 1; n <= partials; ++n)
        sines.push_back ({ n * f0 * std::sqrt (1.0 + b * n * n), 0.3 / n });
    auto x = samples::partials (sines, 1.0, sampleRate);
    // A little noise, as in any recording: without it the side lobes of a
    // perfectly clean spectrum pass for partials beyond the last one.
    const auto hiss = samples::noise (1.0, sampleRate, 0.0005f);
    for (size_t i = 0; i < x.size() && i < hiss.size(); ++i)
        x[i] += hiss[i];
    return x;
}

InharmonicityFit estimate (const std::vector<float>& x, double sampleRate, double f0)
{
    return estimateInharmonicity (x, (int) x.size() / 2, sampleRate, f0, 16384);
}
} // namespace

TEST (Inharmonicity, StretchedPartialsGiveTheirStiffness)
{
    const auto fit = estimate (stiffTone (110.0, 4.0e-4, 30, 44100.0), 44100.0, 110.0);
    ASSERT_TRUE (fit.valid);
    EXPECT_NEAR (fit.b, 4.0e-4, 0.4e-4);
    EXPECT_NEAR (fit.f0, 110.0, 0.5);
    EXPECT_EQ (fit.highestHarmonic, 30);
    EXPECT_GE (fit.inliers, 27);
    EXPECT_NEAR (fit.stretchCents, 1200.0 * std::log2 (std::sqrt (1.0 + 0.0004 * 900)), 15.0);
    EXPECT_LE (fit.rmsFitCents, 5.0f);
    EXPECT_GE (fit.rmsHarmonicCents, 12.0f);
    EXPECT_GT (fit.stretchSlope, 0.006f);
    EXPECT_LE (fit.stretchSlope, 1.0f);
}

TEST (Inharmonicity, PlainHarmonicToneReportsNoStiffness)
{
    const auto fit = estimate (samples::saw (110.0, 1.0, 44100.0), 44100.0, 110.0);
    EXPECT_FALSE (fit.valid);
    EXPECT_EQ (fit.b, 0.0f);
}

TEST (Inharmonicity, AStackOfDetunedCopiesIsNoStiffString)
{
    // Seven saws 5 cents apart spread every harmonic over 30 cents; walking
    // up such a series, a stray copy taken for a stretched partial led on to
    // the harmonics above counted under the numbers below them, a stretch of
    // hundreds of cents that fitted the walk to within two. Read at moments
    // all through the hold, at keys and tunings where the walk was taken;
    // a stiff string beside them keeps its stiffness.
    for (const auto& [key, cents] : { std::pair { 48, 8.0 }, { 49, 8.0 }, { 49, 15.0 }, { 54, 8.0 }, { 57, -8.0 }, { 63, 0.0 } })
    {
        const auto note = vesktest::sources::familyNoteAt ("unison pad", "pad", key, cents);
        const auto& x = note.channels.front();
        const double f0 = 440.0 * std::exp2 ((key - 69 + cents / 100.0) / 12.0);
        for (const int window : { 8192, 16384 })
            for (double at = note.onset + 0.3; at < note.noteOff - 0.2; at += 0.1)
                EXPECT_FALSE (estimateInharmonicity (x, (int) (at * vesktest::sources::sourceRate),
                                                     vesktest::sources::sourceRate, f0, window)
                                  .valid)
                    << "the pad at " << key << " " << cents << " cents, read " << at << " s in over " << window;
    }
    EXPECT_TRUE (estimate (stiffTone (131.0, 4.0e-4, 40, 48000.0), 48000.0, 131.0).valid);
}

TEST (Inharmonicity, BinGuardOnLowNotes)
{
    // 40 Hz at 44.1 kHz spans 14.9 bins; 30 Hz at 48 kHz only 10.2.
    EXPECT_TRUE (estimate (stiffTone (40.0, 4.0e-4, 40, 44100.0), 44100.0, 40.0).valid);
    EXPECT_FALSE (estimate (stiffTone (30.0, 4.0e-4, 40, 48000.0), 48000.0, 30.0).valid);
    // Above 1 kHz no estimate either.
    EXPECT_FALSE (estimate (stiffTone (1100.0, 4.0e-4, 12, 44100.0), 44100.0, 1100.0).valid);
}

TEST (Inharmonicity, WantedStiffnessAboveTheLimitIsClampedAndF0Recomputed)
{
    std::vector<Pk> peaks;
    for (int n = 1; n <= 10; ++n)
        peaks.push_back ({ n, n * 100.0 * std::sqrt (1.0 + 0.01 * n * n), 1.0 / n });
    double f0 = 0.0, b = 0.0;
    ASSERT_TRUE (fitStiffLaw (peaks, f0, b));
    EXPECT_DOUBLE_EQ (b, 0.003);
    // f0 is the weighted mean of (f / n)² / (1 + B n²) under the clamped B.
    double sum = 0.0, weights = 0.0;
    for (const auto& p : peaks)
    {
        sum += p.mag * (p.hz / p.n) * (p.hz / p.n) / (1.0 + 0.003 * p.n * p.n);
        weights += p.mag;
    }
    EXPECT_NEAR (f0, std::sqrt (sum / weights), 1.0e-9);
    EXPECT_GT (f0, 100.0);

    // Exact stiff partials within the limit come back as they are.
    peaks.clear();
    for (int n = 1; n <= 10; ++n)
        peaks.push_back ({ n, n * 100.0 * std::sqrt (1.0 + 0.001 * n * n), 1.0 });
    ASSERT_TRUE (fitStiffLaw (peaks, f0, b));
    EXPECT_NEAR (b, 0.001, 1.0e-9);
    EXPECT_NEAR (f0, 100.0, 1.0e-6);

    // Too few partials: nothing changes.
    peaks.resize (2);
    f0 = 7.0;
    b = 0.5;
    EXPECT_FALSE (fitStiffLaw (peaks, f0, b));
    EXPECT_EQ (f0, 7.0);
    EXPECT_EQ (b, 0.5);
}
