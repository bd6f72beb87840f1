/*
 * Checks detectPeriod first on signals whose answer is known, then against a slow reference that
 * sums each lag on its own. The last two tests share the cases from excerpts(), and lagRange turns
 * a case's limits into the lags to search. One of them compares the raw sums of lagProducts with
 * directCross, the other the final period and confidence with directPeriod, so a failure in the
 * second alone points past the summing.
 */
#include "analysis/cycle/PeriodDetect.h"
#include "analysis/cycle/CycleTestSignals.h"
#include "analysis/cycle/LagProducts.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using VeskSampleImport::detectPeriod;

TEST (PeriodDetect, A440SineAt48kHasItsPeriodWithFullConfidence)
{
    // The period is 109.09 samples, so the nearest whole lag, 109, would miss the 0.05 tolerance:
    // the result has to be refined between lags.
    const auto x = vesktest::partialSum (8192, 48000.0, 1, [] (int) { return 440.0; }, [] (int) { return 0.7; });
    float confidence = 0.0f;
    const double period = detectPeriod (x.data(), 8192, 48000.0, confidence);
    EXPECT_NEAR (period, 48000.0 / 440.0, 0.05);
    EXPECT_GT (confidence, 0.99f);
}

TEST (PeriodDetect, WhiteNoiseHasNoPeriodAndLowConfidence)
{
    juce::Random random (38);
    std::vector<float> x (8192);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    float confidence = 1.0f;
    EXPECT_EQ (detectPeriod (x.data(), 8192, 48000.0, confidence), 0.0);
    EXPECT_LT (confidence, 0.6f);
}

TEST (PeriodDetect, TheFirstLagNearTheBestWinsOverABetterMultiple)
{
    // Period 200 with a small component that makes lag 100 correlate slightly
    // worse (about 0.92) than lag 200 (1.0).
    const auto x = vesktest::partialSum (8192, 48000.0, 2, [] (int k) { return k == 1 ? 480.0 : 240.0; },
                                         [] (int k) { return k == 1 ? 1.0 : 0.2; });
    float confidence = 0.0f;
    const double period = detectPeriod (x.data(), 8192, 48000.0, confidence);
    EXPECT_NEAR (period, 100.0, 0.5);
    // Confidence belongs to the best lag in the range, not to the one returned: lag 100 scores (1
    // - 0.04) / (1 + 0.04) = 0.92, yet lag 200 lifts it to about 1.
    EXPECT_GT (confidence, 0.99f);
}

TEST (PeriodDetect, AnEmptyLagRangeFindsNothing)
{
    // A constant matches itself at every lag, so only the empty range can give zero here.
    std::vector<float> x (64, 0.5f);
    float confidence = 1.0f;
    EXPECT_EQ (detectPeriod (x.data(), 64, 48000.0, confidence, 40, 200), 0.0); // maxLag limited to n/2 = 32
    EXPECT_EQ (confidence, 0.0f);
}

namespace
{
struct Excerpt
{
    const char* name;
    std::vector<float> x;
    // A negative limit selects the default that lagRange spells out.
    int minLag = -1, maxLag = -1; // as detectPeriod takes them
};

/** The signals and lag ranges the fast sums are held against. The lengths of
    the clipped cases put n + maxLag one past a power of two, so a transform
    one point too short wraps a product round into the last lag. */
std::vector<Excerpt> excerpts()
{
    const double rate = 48000.0;
    const auto tone = [rate] (int n, double f, double phase)
    { return vesktest::partialSum (n, rate, 1, [f] (int) { return f; }, [] (int) { return 0.7; }, [phase] (int) { return phase; }); };
    juce::Random random (71);
    std::vector<float> noise (4096);
    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;
    const auto detuned = vesktest::partialSum (
        4096, rate, 2, [] (int k) { return k == 1 ? 220.0 : 221.7; }, [] (int) { return 0.4; }, [] (int k) { return 0.3 * k; });
    auto saw = vesktest::sawWave (8192, rate, 110.0);
    saw.erase (saw.begin(), saw.begin() + 37); // off the zero crossing

    // In the 86-sample case the last lag is 43 and 86 + 43 = 129. A transform of 128 points would
    // fold lag -85, the product of the first and last samples, onto lag 43.
    return {
        { "sine", tone (4096, 440.0, 0.5) },
        { "saw", saw },
        { "detuned pair", detuned },
        { "noise", noise },
        { "silence", std::vector<float> (2048, 0.0f) },
        { "very short excerpt, lags 40..43 of n / 2", tone (86, 1160.0, 0.5) },
        { "maxLag clipped to n / 2", tone (1366, 100.0, 0.9) },
        { "three lags round the period", std::vector<float> (saw.begin(), saw.begin() + 2048), 435, 437 },
        { "minLag one below maxLag", tone (2048, 440.0, 0.5), 108, 109 },
        { "narrow range round an expected period", tone (768, 220.0, 0.2), 164, 291 },
    };
}

/** The lag range detectPeriod resolves its arguments to. */
std::pair<int, int> lagRange (const Excerpt& e)
{
    // Only the upper limit is cut to half the length, so minLag can end up above maxLag;
    // directPeriod checks for that before summing.
    const int minLag = e.minLag < 0 ? 40 : e.minLag;
    const int maxLag = std::min (e.maxLag < 0 ? 2667 : e.maxLag, (int) e.x.size() / 2);
    return { minLag, maxLag };
}

// Lag 0 gives the sum of squares, which the transform test uses to scale its tolerance.
double directCross (const std::vector<float>& x, int lag)
{
    double sum = 0.0;
    for (size_t j = 0; j + (size_t) lag < x.size(); ++j)
        sum += (double) x[j] * (double) x[j + (size_t) lag];
    return sum;
}

/** detectPeriod written out plainly at 48 kHz: every lag summed on its own. */
double directPeriod (const Excerpt& e, float& confidence)
{
    const auto [minLag, maxLag] = lagRange (e);
    confidence = 0.0f;
    if (minLag >= maxLag)
        return 0.0;
    const int n = (int) e.x.size();
    std::vector<double> r;
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double energy = 0.0;
        for (int j = 0; j < n - lag; ++j)
            energy += (double) e.x[(size_t) j] * e.x[(size_t) j] + (double) e.x[(size_t) (j + lag)] * e.x[(size_t) (j + lag)];
        // Dividing by the energy of both overlapping stretches keeps the score at or below 1,
        // reached when they are equal. Silence scores 0 instead of dividing zero by zero.
        r.push_back (energy > 1.0e-12 ? 2.0 * directCross (e.x, lag) / energy : 0.0);
        best = std::max (best, r.back());
    }
    confidence = (float) best;
    // Confidence is already set, so a rejected excerpt still reports its score. Two lags, as in
    // the 108 to 109 case, leave no inner lag to test as a peak.
    if (best < (double) 0.6f || r.size() < 3)
        return 0.0;
    for (size_t i = 1; i + 1 < r.size(); ++i)
    {
        const double a = r[i - 1], c = r[i], b = r[i + 1];
        if (c >= 0.85 * best && c >= a && c >= b)
        {
            // Vertex of the parabola through the three scores. With a = 0.90, c = 1.00 and b =
            // 0.96, d is -0.14 and the offset 0.21 of a lag towards b. On a flat top d is near
            // zero and the whole lag stands.
            const double d = a - 2.0 * c + b;
            return minLag + (double) i + (std::abs (d) > 1.0e-12 ? std::clamp (0.5 * (a - b) / d, -1.0, 1.0) : 0.0);
        }
    }
    return 0.0;
}
} // namespace

TEST (PeriodDetect, TheTransformSumsEveryLagAsTheDirectSumDoes)
{
    for (const auto& e : excerpts())
    {
        const auto [minLag, maxLag] = lagRange (e);
        std::vector<double> sums ((size_t) (maxLag - minLag + 1));
        VeskSampleImport::lagProducts (e.x.data(), (int) e.x.size(), minLag, maxLag, sums.data(), VeskSampleImport::LagSums::transform);
        // The tolerance follows the excerpt's energy, so for silence it is 0 and the transform
        // must return exact zeros.
        const double energy = directCross (e.x, 0);
        for (int lag = minLag; lag <= maxLag; ++lag)
            ASSERT_LE (std::abs (sums[(size_t) (lag - minLag)] - directCross (e.x, lag)), 1.0e-12 * energy) << e.name << ", lag " << lag;
    }
}

TEST (PeriodDetect, FindsThePeriodAndConfidenceOfTheDirectComputation)
{
    for (const auto& e : excerpts())
    {
        float confidence = -1.0f, expectedConfidence = -1.0f;
        const double period = detectPeriod (e.x.data(), (int) e.x.size(), 48000.0, confidence, e.minLag, e.maxLag);
        const double expected = directPeriod (e, expectedConfidence);
        EXPECT_NEAR (period, expected, 1.0e-9) << e.name;
        EXPECT_EQ (period == 0.0, expected == 0.0) << e.name;
        EXPECT_FLOAT_EQ (confidence, expectedConfidence) << e.name;
    }
}
