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
    // At the right pitch nothing beats the first score by 2 %.
    EXPECT_EQ (refinePitch (x, 22050, rate, 220.0), 220.0);

    const auto high = tone (1200.0, 8);
    EXPECT_NEAR (refinePitch (high, 22050, rate, 1206.0), 1200.0, 0.3);
    EXPECT_EQ (refinePitch (high, 22050, rate, 0.5), 0.5);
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
