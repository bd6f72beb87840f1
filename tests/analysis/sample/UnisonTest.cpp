// Unison detection on synthesised saw stacks.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/Unison.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;

/** `voices` tones spread evenly over -detune..+detune cents around hz: full
    saws, or the first `harmonics` partials of one when that is above 0. */
std::vector<float> stack (double hz, int voices, double detuneCents, int harmonics = 0)
{
    std::vector<float> x ((size_t) rate, 0.0f);
    for (int v = 0; v < voices; ++v)
    {
        const double cents = voices > 1 ? detuneCents * (2.0 * v / (voices - 1) - 1.0) : 0.0;
        const double voiceHz = hz * std::pow (2.0, cents / 1200.0);
        std::vector<std::pair<double, double>> sines;
        for (int h = 1; h <= harmonics; ++h)
            sines.emplace_back (h * voiceHz, 0.1 / h);
        const auto voice = harmonics > 0 ? partials (sines, 1.0, rate) : saw (voiceHz, 1.0, rate, 0.2f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += voice[i];
    }
    return x;
}

UnisonEstimate estimate (const std::vector<float>& x, double hz)
{
    return estimateUnison (x, (int) x.size() / 2, rate, hz, 0.0);
}
} // namespace

TEST (Unison, DetunedFiveVoiceStackGivesItsVoicesAndDetune)
{
    const auto result = estimate (stack (200.0, 5, 20.0), 200.0);
    ASSERT_TRUE (result.found);
    EXPECT_NEAR (result.detuneCents, 20.0, 3.0);
    EXPECT_EQ (result.voices, 5);
}

TEST (Unison, WideDetuneIsStoredAsFiftyCents)
{
    // Eight partials: wider clusters of a full saw would reach into the gaps
    // between the harmonics, which reads as noise.
    const auto result = estimate (stack (200.0, 5, 80.0, 8), 200.0);
    ASSERT_TRUE (result.found);
    EXPECT_EQ (result.detuneCents, 50.0f);
    EXPECT_GE (result.voices, 2);
    EXPECT_LE (result.voices, 16);
}

TEST (Unison, CleanNoisyOrLowTonesGiveNoUnison)
{
    EXPECT_FALSE (estimate (stack (200.0, 1, 0.0), 200.0).found) << "a single saw";

    auto noisy = stack (200.0, 5, 20.0);
    const auto hiss = noise (1.0, rate, 0.02f);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] += hiss[i];
    EXPECT_FALSE (estimate (noisy, 200.0).found) << "noise between the harmonics";

    EXPECT_FALSE (estimate (stack (25.0, 5, 20.0), 25.0).found) << "clusters narrower than five bins";
    EXPECT_FALSE (estimate (stack (200.0, 5, 20.0), 0.0).found) << "unpitched";
}
