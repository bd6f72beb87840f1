// Stereo analysis of two-channel files written to disk and read back:
// balance, per-channel cycles, correlation, unison width and image.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "analysis/sample/StereoImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double pi = 3.14159265358979323846;

struct Result
{
    Info info;
    // loadSample gets bare pointers with no length, so both buffers must have their full 4096
    // samples before the call.
    std::vector<float> cycleA = std::vector<float> (4096, 0.0f), cycleB = std::vector<float> (4096, 0.0f);
};

// Failures are recorded with EXPECT because gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns a Result. After a failed load the caller still gets a
// Result, and its own checks run on it.
Result analyse (const std::vector<float>& left, const std::vector<float>& right)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("stereo.wav");
    EXPECT_TRUE (writeAudio (file, { left, right }, rate, 32));
    Result r;
    juce::String message;
    r.info = loadSample (file, r.cycleA.data(), r.cycleB.data(), &message);
    EXPECT_TRUE (r.info.ok) << message;
    return r;
}

/** Harmonic h of a cycle holding two periods in 4096 samples. */
double harmonic (const std::vector<float>& cycle, int h)
{
    // With two periods in the buffer, harmonic h falls on DFT bin 2h. The sum is not normalised (a
    // sine of amplitude 1 gives 2048), so use it in ratios, not as a level.
    std::complex<double> sum;
    for (size_t i = 0; i < cycle.size(); ++i)
        sum += (double) cycle[i] * std::polar (1.0, -2.0 * pi * 2 * h * (double) i / 4096.0);
    return std::abs (sum);
}

/** Five saws spread over -20..+20 cents around 200 Hz. */
std::vector<float> detunedStack (double seconds)
{
    std::vector<float> x ((size_t) (seconds * rate), 0.0f);
    for (int v = 0; v < 5; ++v)
    {
        // The steps are 10 cents: v = 0 gives 200 * 2^(-20/1200) = 197.70 Hz, v = 2 gives 200 Hz
        // and v = 4 gives 202.32 Hz.
        const auto voice = saw (200.0 * std::pow (2.0, (v - 2) * 10.0 / 1200.0), seconds, rate, 0.15f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += voice[i];
    }
    return x;
}

// The input must not be empty, since the mean divides by its size.
double rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += (double) v * v;
    return std::sqrt (sum / (double) x.size());
}
} // namespace

TEST (StereoImage, IdenticalChannelsAreCentredAndFullyCorrelated)
{
    const auto x = adsrNote (220, 2.0, rate, 0.02, 0.2, 0.7f, 1.7, 0.2);
    const auto r = analyse (x, x);
    EXPECT_TRUE (r.info.stereoSource);
    EXPECT_EQ (r.info.rightLeftDb, 0.0f);
    EXPECT_EQ (r.info.pan, 0.5f);
    EXPECT_EQ (r.info.lrCorrelation, 1.0f);
    EXPECT_FALSE (r.info.stereoEngines);
    EXPECT_EQ (r.info.sideDecorrelated, 0.0f);
    EXPECT_EQ (r.info.imageWidth, 0.0f);
    // Left minus right is zero at every sample, which has no finite level in dB. An upper bound
    // holds whether the analysis reports a floor or minus infinity.
    EXPECT_LT (r.info.sideMidDb, -150.0f);
    EXPECT_EQ (r.cycleA, r.cycleB);
}

TEST (StereoImage, HardLeftSourceIsPannedLeftWithoutChannelCycles)
{
    const auto x = adsrNote (220, 2.0, rate, 0.02, 0.2, 0.7f, 1.7, 0.2);
    const auto r = analyse (x, std::vector<float> (x.size(), 0.0f));
    EXPECT_LT (r.info.rightLeftDb, -40.0f);
    EXPECT_NEAR (r.info.pan, 0.0f, 1.0e-6f);
    EXPECT_FALSE (r.info.stereoEngines);
    EXPECT_EQ (r.info.lrSpreadDb, 0.0f);
    EXPECT_EQ (r.info.lrCorrelation, 1.0f) << "no correlation without a right channel";
    // Without separate engines both buffers hold the same cycle, even though one channel is
    // silent.
    EXPECT_EQ (r.cycleA, r.cycleB);
}

TEST (StereoImage, ChannelsOfDifferentTimbreGetTheirOwnEngines)
{
    // Harmonics 1..8 of 220 Hz, alternately 6 dB louder on the left and on
    // the right: a level spread of 6 dB.
    std::vector<std::pair<double, double>> leftSines, rightSines;
    for (int h = 1; h <= 8; ++h)
    {
        // Even harmonics get +3 dB on the left and, through the division below, -3 dB on the
        // right; odd ones the reverse. Harmonic 1 is thus 0.0708 on the left and 0.1413 on the
        // right, 6 dB apart.
        const double tilt = std::pow (10.0, (h % 2 == 0 ? 3.0 : -3.0) / 20.0);
        leftSines.emplace_back (h * 220.0, 0.1 / h * tilt);
        rightSines.emplace_back (h * 220.0, 0.1 / h / tilt);
    }
    const auto r = analyse (partials (leftSines, 2.0, rate), partials (rightSines, 2.0, rate));
    ASSERT_TRUE (r.info.stereoEngines);
    EXPECT_NEAR (r.info.lrSpreadDb, 6.0f, 0.5f);
    EXPECT_EQ (r.info.positionSpread, 1.0f);
    EXPECT_EQ (r.info.position, 0.5f);
    // Cycle A carries the left timbre, cycle B the right.
    const double leftRatio = harmonic (r.cycleA, 2) / harmonic (r.cycleA, 1);
    // From harmonic 1 to 2 the left gains 6 dB over the 1/h slope and the right loses 6 dB. The
    // slope itself cancels between the two ratios, which leaves 12 dB. Swapped cycles would give
    // -12 dB.
    const double rightRatio = harmonic (r.cycleB, 2) / harmonic (r.cycleB, 1);
    EXPECT_NEAR (20.0 * std::log10 (leftRatio / rightRatio), 12.0, 1.0);
}

TEST (StereoImage, UnisonCorrelationBecomesAWidthOnlyWhenLow)
{
    // Left and right share a detuned stack and carry an uncorrelated noise in
    // opposite polarity, so the mono mix is the stack alone.
    const auto stack = detunedStack (3.0);
    const auto side = noise (3.0, rate, 1.0f, 7);
    // Brings the noise to the stack's rms, so that epsilon squared is directly the energy ratio of
    // side to mid.
    const double sideScale = rms (stack) / rms (side);
    auto channels = [&] (double epsilon) {
        std::pair<std::vector<float>, std::vector<float>> lr { stack, stack };
        for (size_t i = 0; i < stack.size(); ++i)
        {
            lr.first[i] += (float) (epsilon * sideScale * side[i]);
            lr.second[i] -= (float) (epsilon * sideScale * side[i]);
        }
        return lr;
    };

    // (1 - e^2) / (1 + e^2) = 0.7 and 0.4: five voices spread over part of the
    // stereo field, and more decorrelated than even the full width gives.
    for (const double target : { 0.7, 0.4 })
    {
        // Solves c = (1 - e^2) / (1 + e^2) for e: a target of 0.7 gives e = 0.42, and 0.4 gives e
        // = 0.65.
        const auto [l, r] = channels (std::sqrt ((1.0 - target) / (1.0 + target)));
        double lr = 0, ll = 0, rr = 0;
        for (size_t i = 0; i < l.size(); ++i)
        {
            lr += (double) l[i] * r[i];
            ll += (double) l[i] * l[i];
            rr += (double) r[i] * r[i];
        }
        // Stack and noise are not exactly orthogonal over a finite length, so the width is checked
        // against the correlation measured on these samples rather than the target.
        const double correlation = lr / std::sqrt (ll * rr);
        const auto wide = analyse (l, r).info;
        ASSERT_TRUE (wide.unisonFound);
        ASSERT_TRUE (wide.widthFound);
        const int voices = std::clamp (wide.unisonVoices, 2, 16);
        // Five voices at full width still correlate 0.483. A target of 0.7 lies above that and
        // needs a partial width, while 0.4 lies below it and saturates at 1. The partial width is
        // checked through the correlation it produces, not as a number of its own.
        if (unisonCorrelation (1.0, voices) >= correlation)
            EXPECT_EQ (wide.width, 1.0f);
        else
            EXPECT_NEAR (unisonCorrelation (wide.width, voices), correlation, 0.03);
        EXPECT_EQ (wide.lrCorrelation, 1.0f) << "the image is not described once a width is found";
        EXPECT_EQ (wide.imageWidth, 0.0f);
    }

    // (1 - e^2) / (1 + e^2) = 0.95
    const auto [narrowL, narrowR] = channels (std::sqrt (0.05 / 1.95));
    // A unison is still found here, but a correlation this close to 1 yields no width, so the
    // image fields carry the measured values instead.
    const auto narrow = analyse (narrowL, narrowR).info;
    ASSERT_TRUE (narrow.unisonFound);
    EXPECT_FALSE (narrow.widthFound);
    EXPECT_NEAR (narrow.lrCorrelation, 0.95f, 0.01f);
    EXPECT_NEAR (narrow.sideOverMid, 0.05f / 1.95f, 0.005f);
    // 0.025 is the side's share of side plus mid energy, e^2 / (1 + e^2) with e^2 = 0.05 / 1.95.
    // The noise is unrelated to the stack, so the whole side counts as decorrelated.
    EXPECT_NEAR (narrow.sideDecorrelated, 0.025f, 0.005f);
}

TEST (StereoImage, WidthBisectionMatchesTheCorrelationOfPannedVoices)
{
    EXPECT_DOUBLE_EQ (unisonCorrelation (0.0, 5), 1.0);
    // Five evenly spaced equal-power pans contribute sin(0), sin(45), sin(90), sin(135) and
    // sin(180) degrees, which sum to 1 + sqrt(2); dividing by the voice count gives 0.483.
    EXPECT_NEAR (unisonCorrelation (1.0, 5), (1.0 + std::sqrt (2.0)) / 5.0, 1.0e-12);
    EXPECT_DOUBLE_EQ (unisonWidthForCorrelation (0.4, 5), 1.0) << "five voices at full width still correlate 0.48";
    for (const int voices : { 2, 5, 16 })
        for (const double c : { 0.95, 0.7, 0.0 })
        {
            // Correlations at or below what full width reaches have no exact solution and must
            // clamp to 1. For five voices 0.0 ends here, while 0.95 and 0.7 go on to the round
            // trip.
            if (unisonCorrelation (1.0, voices) >= c)
            {
                EXPECT_DOUBLE_EQ (unisonWidthForCorrelation (c, voices), 1.0);
                continue;
            }
            const double w = unisonWidthForCorrelation (c, voices);
            EXPECT_GT (w, 0.0);
            EXPECT_LT (w, 1.0);
            EXPECT_NEAR (unisonCorrelation (w, voices), c, 1.0e-9) << voices << " voices";
        }
}

TEST (StereoImage, CorrelationReadsAtMost131072Samples)
{
    // Eight seconds whose right channel follows the left for 3.3 s and then
    // plays noise: only the first 131072 samples of the held part are compared.
    const auto x = saw (220, 8.0, rate, 0.4f);
    auto right = x;
    // A uniform noise of peak p has an rms of p / sqrt(3), so this peak matches such a noise to
    // the saw's level.
    const auto hiss = noise (8.0, rate, (float) (rms (x) * std::sqrt (3.0)), 3);
    // The noise starts at sample 145530, 14458 samples (0.33 s) after the 131072 limit. That
    // margin lets the held part begin a little after the file does without the compared samples
    // reaching the noise.
    for (size_t i = (size_t) (3.3 * rate); i < right.size(); ++i)
        right[i] = hiss[i];
    const auto r = analyse (x, right).info;
    // Read over all eight seconds the correlation would be about 3.3 / 8 = 0.41.
    EXPECT_GT (r.lrCorrelation, 0.99f);
    // Where the noise plays, mid and side are about equally strong, so over the file side to mid
    // is near 2.35 / 5.65 = 0.42. The first 131072 samples alone would give 0.
    EXPECT_GT (r.sideOverMid, 0.2f) << "the side energy reads the whole held part";
}
