// The fine harmonic-sum tuning of the fundamental, and the stiffness and
// fine-pitch stage on files read back from disk.
#include "analysis/sample/FinePitch.h"

#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
constexpr double rate = 44100.0;

/** `count` harmonics of f0 with amplitude 1/n, optionally stretched by a stiffness b. */
std::vector<float> tone (double f0, int count, double b = 0.0, double seconds = 1.0)
{
    std::vector<std::pair<double, double>> sines;
    for (int n = 1; n <= count && n * f0 < 0.45 * rate; ++n)
        sines.push_back ({ n * f0 * std::sqrt (1.0 + b * n * n), 0.3 / n });
    return samples::partials (sines, seconds, rate);
}

Info analyse (const std::vector<float>& x)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("note.wav");
    EXPECT_TRUE (samples::writeAudio (file, { x }, rate, 32));
    return loadSample (file, nullptr, nullptr);
}
} // namespace

TEST (FinePitch, EstimateHalfAPercentOffIsCorrected)
{
    const auto x = tone (220.0, 20);
    EXPECT_NEAR (refinePitch (x, 22050, rate, 221.1), 220.0, 0.05);
    EXPECT_NEAR (refinePitch (x, 22050, rate, 218.9), 220.0, 0.05);
    // At the right pitch it stays there.
    EXPECT_NEAR (refinePitch (x, 22050, rate, 220.0), 220.0, 0.02);

    const auto high = tone (1200.0, 8);
    EXPECT_NEAR (refinePitch (high, 22050, rate, 1206.0), 1200.0, 0.3);
    EXPECT_EQ (refinePitch (high, 22050, rate, 0.5), 0.5);
}

double centsBetween (double hz, double reference) { return 1200.0 * std::log2 (hz / reference); }

TEST (FinePitch, LowNotesAreTunedBetweenTheBinsOfTheSpectrum)
{
    // Below 60 Hz a harmonic lies only a few bins up: the tuning must not
    // snap to the nearest bin.
    for (const double f0 : { 41.2, 43.65, 55.0 })
        for (const int count : { 1, 30 })
        {
            const auto x = tone (f0, count, 0.0, 2.0);
            for (const double start : { 0.997, 1.0, 1.004 })
                EXPECT_NEAR (centsBetween (refinePitch (x, 44100, rate, f0 * start), f0), 0.0, 0.5)
                    << f0 << " Hz, " << count << " harmonics, from " << start;
        }
}

TEST (FinePitch, DetunedStackIsTunedToItsCentre)
{
    // Three saws 12 cents apart: the middle, wherever the estimate starts.
    std::vector<float> x;
    for (const double cents : { -12.0, 0.0, 12.0 })
    {
        const auto voice = tone (220.0 * std::exp2 (cents / 1200.0), 20, 0.0, 1.0);
        x.resize (voice.size(), 0.0f);
        for (size_t i = 0; i < voice.size(); ++i)
            x[i] += voice[i];
    }
    for (const double start : { 220.0, 220.0 * std::exp2 (12.0 / 1200.0), 220.0 * std::exp2 (-12.0 / 1200.0) })
        EXPECT_NEAR (centsBetween (refinePitch (x, 22050, rate, start), 220.0), 0.0, 1.5) << start;
}

TEST (FinePitch, VibratoCentreIsTheMeanOverWholeCycles)
{
    // A track every 10 ms of a 5.5 Hz vibrato of ±50 cents around +7 cents,
    // over a span that ends part way through a cycle.
    std::vector<float> track;
    for (int i = 0; i < 173; ++i)
        track.push_back ((float) (7.0 + 50.0 * std::sin (6.283185307179586 * 5.5 * i * 0.01 + 0.4)));
    EXPECT_NEAR (vibratoCentreCents (track, 0.01f), 7.0, 1.0);

    // Unsure readings (0) do not pull the centre.
    for (size_t i = 0; i < track.size(); i += 9)
        track[i] = 0.0f;
    EXPECT_NEAR (vibratoCentreCents (track, 0.01f), 7.0, 1.5);

    EXPECT_TRUE (std::isnan (vibratoCentreCents (std::vector<float> (173, 3.0f), 0.01f))) << "a steady pitch";
    EXPECT_TRUE (std::isnan (vibratoCentreCents ({ 1.0f, -1.0f, 1.0f }, 0.01f))) << "too short";
}

TEST (FinePitch, StageTunesHarmonicTonesAndTakesTheStiffnessOfStretchedOnes)
{
    for (const double f0 : { 25.0, 220.0, 1200.0 })
    {
        const auto info = analyse (tone (f0, 24, 0.0, 2.0));
        ASSERT_TRUE (info.ok && info.pitched) << f0;
        EXPECT_FALSE (info.inharmonic) << f0;
        EXPECT_NEAR (info.fundamentalHz, f0, f0 * 2e-4) << f0;
        EXPECT_EQ (info.inharmonicityB, 0.0f);
    }

    const auto stiff = analyse (tone (110.0, 40, 4.0e-4, 2.0));
    ASSERT_TRUE (stiff.ok && stiff.pitched);
    EXPECT_TRUE (stiff.inharmonic);
    EXPECT_NEAR (stiff.inharmonicityB, 4.0e-4f, 0.5e-4f);
    EXPECT_NEAR (stiff.fundamentalHz, 110.0f, 0.3f);
    EXPECT_GE (stiff.partialCount, 8);
    EXPECT_GE (stiff.highestPartial, 10);
    EXPECT_GE (stiff.harmonicRmsCents, 12.0f);
}

TEST (FinePitch, AStackIsTunedWhereItsFundamentalPartialStands)
{
    // Two copies of unlike tone: one with a strong fundamental 6 cents
    // sharp, one 14 cents flat whose weight lies in its upper partials. The
    // fundamental partial stands at the copies' power-weighted mean there.
    constexpr double key = 196.0, sharp = 6.0, flat = -14.0, flatFundamental = 0.3;
    std::vector<std::pair<double, double>> sines;
    for (int n = 1; n <= 12; ++n)
    {
        sines.push_back ({ n * key * std::exp2 (sharp / 1200.0), n == 1 ? 0.3 : 0.03 / n });
        sines.push_back ({ n * key * std::exp2 (flat / 1200.0), 0.3 * (n == 1 ? flatFundamental : 1.0 / n) });
    }
    const double weight = flatFundamental * flatFundamental;
    const double heardCents = (sharp + weight * flat) / (1.0 + weight);
    const auto info = analyse (samples::partials (sines, 2.0, rate));
    ASSERT_TRUE (info.ok && info.pitched);
    EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / key), heardCents, 1.5);
}
