// Body bands found in the harmonic levels of synthesised tones.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double binHz = rate / 16384.0;
// Placed on bin 75, so that harmonic h falls exactly on bin 75 h, harmonic 15 on bin 1125.
const double f0 = 75.0 * binHz; // 201.9 Hz, harmonic 15 at 3028 Hz

/** Harmonics of hz up to 0.45 x the rate on a saw's 1/h slope, raised by
    `bumpDb` (harmonic number -> dB). */
std::vector<float> tone (double hz, const std::function<double (int)>& bumpDb)
{
    std::vector<std::pair<double, double>> sines;
    for (int h = 1; h * hz < 0.45 * rate; ++h)
        sines.emplace_back (h * hz, 0.1 / h * std::pow (10.0, bumpDb (h) / 20.0));
    return partials (sines, 1.0, rate);
}

// The list is captured by value because the returned function outlives this call. Harmonics that
// aren't listed stay at 0 dB.
std::function<double (int)> bumps (std::vector<std::pair<int, double>> raised)
{
    return [raised] (int h) {
        for (const auto& [harmonic, dB] : raised)
            if (harmonic == h)
                return dB;
        return 0.0;
    };
}

struct Analysis
{
    bool found = false;
    BodyEstimate estimate;
    std::vector<float> curve;
};

// Measures at the middle of the tone, away from its ends, and checks on every call what holds for
// any result. Both exclusion limits at 0 leave no band out.
Analysis analyse (const std::vector<float>& x, double hz, double exclusionLow = 0.0, double exclusionHigh = 0.0)
{
    Analysis a;
    a.found = analyzeBody (x, (int) x.size() / 2, rate, hz, a.curve, a.estimate, 0.0, exclusionLow, exclusionHigh);
    // EXPECT rather than ASSERT, since the fatal macros only compile in functions returning void.
    EXPECT_EQ (a.curve.size(), 8192u);
    if (! a.found)
    {
        // Without a body the outputs must be neutral: no bands, and a curve of ones that changes
        // nothing when multiplied in.
        EXPECT_EQ (a.estimate.bandCount, 0);
        EXPECT_EQ (std::count (a.curve.begin(), a.curve.end(), 1.0f), 8192);
    }
    return a;
}

// Reads the nearest bin, so 100 Hz gives bin 37. The index isn't checked: hz has to stay below
// half the rate.
float curveAt (const Analysis& a, double hz)
{
    return a.curve[(size_t) std::lround (hz / binHz)];
}
} // namespace

TEST (Body, SingleBumpGivesOneBandAndACurvePeakingThere)
{
    const auto a = analyse (tone (f0, bumps ({ { 15, 6.0 } })), f0);
    ASSERT_TRUE (a.found);
    EXPECT_EQ (a.estimate.bandCount, 1);
    EXPECT_NEAR (a.estimate.bandHz[0], 15 * f0, 1.0);
    // The gain is the linear rise over a third: 6 dB is a factor of 1.995, which gives 0.995 / 3 =
    // 0.332.
    EXPECT_NEAR (a.estimate.bandGain[0], (std::pow (10.0, 6.0 / 20.0) - 1.0) / 3.0, 0.01);
    // Slots past bandCount stay at zero.
    EXPECT_EQ (a.estimate.bandHz[1] + a.estimate.bandGain[1], 0.0f);
    // The curve is scaled to peak at 1, so a band shows as everything else lying lower, here at
    // 0.708.
    EXPECT_NEAR (curveAt (a, 15 * f0), 1.0f, 1e-4f);
    // The mask tops out at the smoothed 3 dB; bins outside the harmonics sit that far down.
    EXPECT_NEAR (curveAt (a, 100.0), std::pow (10.0, -3.0 / 20.0), 0.01);
    EXPECT_NEAR (curveAt (a, 8000.0), std::pow (10.0, -3.0 / 20.0), 0.01);
}

TEST (Body, PlainOrUnusableTonesGiveNoBody)
{
    EXPECT_FALSE (analyse (tone (f0, bumps ({})), f0).found) << "a saw follows its trend";
    EXPECT_FALSE (analyse (tone (f0, bumps ({ { 25, 6.0 } })), f0).found) << "a bump above 4.5 kHz";
    // All five lie between 606 and 3836 Hz, within the range where a single bump counts, so it is
    // their number that rules them out.
    EXPECT_FALSE (analyse (tone (f0, bumps ({ { 3, 6.0 }, { 7, 6.0 }, { 11, 6.0 }, { 15, 6.0 }, { 19, 6.0 } })), f0).found)
        << "five strong bumps are a rough spectrum";
    // The same tone gives a band when its pitch is passed; here only the 0 Hz differs.
    EXPECT_FALSE (analyse (tone (f0, bumps ({ { 15, 6.0 } })), 0.0).found) << "unpitched";

    // The hiss at 0.01 is comparable to harmonic 15 itself, 0.1 / 15 raised by 6 dB, or 0.0133. It
    // lasts one second like the tone, so both have the same number of samples.
    auto noisy = tone (f0, bumps ({ { 15, 6.0 } }));
    const auto hiss = noise (1.0, rate, 0.01f);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] += hiss[i];
    EXPECT_FALSE (analyse (noisy, f0).found) << "noise between the harmonics";
}

TEST (Body, EightHarmonicsUpToSixKilohertzAreNeeded)
{
    // 750 Hz has its eighth harmonic at 6 kHz; 760 Hz only seven below it.
    const auto bumpAt3k = bumps ({ { 4, 6.0 } });
    // Harmonic 4 lands at 3000 or 3040 Hz, well inside the usable range both times, which leaves
    // the harmonic count to decide: 8 x 760 is 6080 Hz.
    const auto at750 = analyse (tone (750.0, bumpAt3k), 750.0);
    ASSERT_TRUE (at750.found);
    EXPECT_NEAR (at750.estimate.bandHz[0], 3000.0, 1.0);
    EXPECT_FALSE (analyse (tone (760.0, bumpAt3k), 760.0).found);
}

TEST (Body, ExcludedBandAroundTheResonanceIsSkipped)
{
    const auto x = tone (f0, bumps ({ { 15, 6.0 }, { 7, 4.0 } }));
    const auto both = analyse (x, f0);
    ASSERT_TRUE (both.found);
    ASSERT_EQ (both.estimate.bandCount, 2);
    EXPECT_NEAR (both.estimate.bandHz[0], 15 * f0, 1.0) << "the most prominent first";
    EXPECT_NEAR (both.estimate.bandHz[1], 7 * f0, 1.0);

    // The excluded range is 2100 to 4200 Hz. It covers harmonic 15 at 3028 Hz and leaves harmonic
    // 7 at 1413 Hz, which then moves up to the first slot.
    const auto excluded = analyse (x, f0, 0.7 * 3000.0, 1.4 * 3000.0);
    ASSERT_TRUE (excluded.found);
    ASSERT_EQ (excluded.estimate.bandCount, 1);
    EXPECT_NEAR (excluded.estimate.bandHz[0], 7 * f0, 1.0);

    // Two bands in the record: the missing third is 2500 Hz without gain.
    Info info;
    applyBody (both.estimate, info);
    EXPECT_TRUE (info.bodyFound);
    EXPECT_EQ (info.bodyAmount, 0.8f);
    EXPECT_EQ (info.bodyQ, 6.0f);
    EXPECT_EQ (info.bodyFreq[0], both.estimate.bandHz[0]);
    EXPECT_EQ (info.bodyGain[1], both.estimate.bandGain[1]);
    EXPECT_EQ (info.bodyFreq[2], 2500.0f);
    EXPECT_EQ (info.bodyGain[2], 0.0f);
}

TEST (Body, OddAndEvenHarmonicsOnDifferentLevelsGetTheirOwnTrends)
{
    // Even harmonics 10 dB under the odd ones: with one line every odd
    // harmonic would stand out as a bump.
    const auto square = [] (std::vector<std::pair<int, double>> raised) {
        // The offsets add up: a raised even harmonic would start from -10 dB, while harmonic 15 is
        // odd and ends at +6 dB.
        return [raised] (int h) {
            double dB = h % 2 == 0 ? -10.0 : 0.0;
            for (const auto& [harmonic, extra] : raised)
                if (harmonic == h)
                    dB += extra;
            return dB;
        };
    };
    // A single line would run about 5 dB below the odd harmonics and 5 dB above the even ones.
    EXPECT_FALSE (analyse (tone (f0, square ({})), f0).found);
    const auto bumped = analyse (tone (f0, square ({ { 15, 6.0 } })), f0);
    ASSERT_TRUE (bumped.found);
    EXPECT_EQ (bumped.estimate.bandCount, 1);
    EXPECT_NEAR (bumped.estimate.bandHz[0], 15 * f0, 1.0);
}
