// Unison detection on synthesised saw stacks.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/Unison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;

/** `voices` tones spread evenly over -detune..+detune cents around hz: full
    saws, or the first `harmonics` partials of one when that is above 0. The
    outermost copies sound at `outerLevel` of the middle one's, the ones
    between in proportion to their distance from the middle. */
std::vector<float> stack (double hz, int voices, double detuneCents, int harmonics = 0, double outerLevel = 1.0)
{
    std::vector<float> x ((size_t) rate, 0.0f);
    for (int v = 0; v < voices; ++v)
    {
        const double spread = voices > 1 ? 2.0 * v / (voices - 1) - 1.0 : 0.0;
        const double cents = detuneCents * spread;
        const auto gain = (float) (1.0 - (1.0 - outerLevel) * std::abs (spread));
        const double voiceHz = hz * std::pow (2.0, cents / 1200.0);
        std::vector<std::pair<double, double>> sines;
        for (int h = 1; h <= harmonics; ++h)
            sines.emplace_back (h * voiceHz, 0.1 / h);
        const auto voice = harmonics > 0 ? partials (sines, 1.0, rate) : saw (voiceHz, 1.0, rate, 0.2f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += gain * voice[i];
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

TEST (Unison, DetuneIsReadBetweenTheBins)
{
    // A few cents of detune span only a few bins at the low harmonics; read
    // on whole bins the clusters come out narrow, and a stack played back
    // with that detune beats slower than the sampled one.
    struct Case
    {
        double hz;
        int voices;
        double detune, outerLevel;
    };
    for (const auto& c : { Case { 440.0, 3, 6.0, 0.3 }, Case { 220.0, 7, 15.0, 1.0 }, Case { 330.0, 3, 10.0, 0.5 } })
    {
        const auto result = estimate (stack (c.hz, c.voices, c.detune, 0, c.outerLevel), c.hz);
        ASSERT_TRUE (result.found) << c.hz;
        EXPECT_NEAR (result.detuneCents, c.detune, 0.02 * c.detune) << c.hz;
    }
}

TEST (Unison, TheOuterCopiesLevelIsReadAgainstTheMiddleOnes)
{
    struct Case
    {
        double hz;
        int voices;
        double detuneCents, outerLevel;
    };
    for (const auto& c : { Case { 440.0, 3, 6.0, 0.3 }, Case { 440.0, 3, 6.0, 1.0 }, Case { 200.0, 5, 20.0, 0.5 },
                           Case { 200.0, 5, 20.0, 1.0 } })
    {
        const auto result = estimate (stack (c.hz, c.voices, c.detuneCents, 0, c.outerLevel), c.hz);
        ASSERT_TRUE (result.found) << c.voices << " voices, outer level " << c.outerLevel;
        EXPECT_NEAR (result.outerLevel, c.outerLevel, 0.08) << c.voices << " voices, outer level " << c.outerLevel;
    }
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

TEST (Unison, StackStartsInPhaseOnlyWhenLoudestAtTheOnset)
{
    // Frame levels of 10 ms over 1.4 s of a stack beating at 1.5 Hz.
    constexpr float hop = 0.01f;
    const auto levels = [] (const std::function<double (double)>& at) {
        std::vector<float> rms (140);
        for (size_t i = 0; i < rms.size(); ++i)
            rms[i] = (float) at ((double) i * hop);
        return rms;
    };
    const double beat = 2.0 * 3.14159265358979323846 * 1.5;
    struct Case
    {
        const char* name;
        std::function<double (double)> level;
        bool inPhase;
    };
    const Case cases[] {
        { "in phase, fading", [=] (double t) { return (0.6 + 0.4 * std::cos (beat * t)) * (1.0 - 0.2 * t); }, true },
        { "spread, swelling later", [=] (double t) { return 0.6 + 0.4 * std::sin (beat * t); }, false },
        { "held flat", [] (double) { return 0.5; }, false },
        { "slow attack", [=] (double t) { return std::min (t / 0.4, 1.0) * (0.6 + 0.4 * std::cos (beat * t)); }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stackStartsInPhase (levels (c.level), 0, 139, hop), c.inPhase) << c.name;
}
