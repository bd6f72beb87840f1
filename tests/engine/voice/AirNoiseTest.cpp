/*
 * Renders the air noise generator to a buffer and checks its statistics: how colour tilts the
 * spectrum, the level and spread at the middle setting, and repeatability from a seed. Each render
 * builds and seeds its own generator, so the results are the same on every run and the limits can
 * be tight.
 */
#include "engine/voice/AirNoise.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

namespace measure = vesktest::measure;

namespace
{
juce::AudioBuffer<float> renderAir (float colour, double rate, int samples, std::uint64_t seed = 99)
{
    veskair::AirNoise noise;
    noise.seed (seed);
    // The coefficient depends on the rate alone, so one value serves the whole render.
    const float coef = veskair::lowpassCoef (rate);
    juce::AudioBuffer<float> out (1, samples);
    for (int i = 0; i < samples; ++i)
        out.setSample (0, i, noise.next (colour, coef));
    return out;
}
} // namespace

TEST (AirNoise, ColourTiltsTheSpectrumAroundWhite)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float colour;
        double minAbove, maxAbove; ///< share of energy above 700 Hz
    };
    // White noise holds about 97 % above 700 Hz at 48 kHz; the dark end keeps
    // a one-pole's share (about half above its corner), the bright end removes the lows.
    const Case cases[] = { { 0.0f, 0.4, 0.6 }, { 0.5f, 0.95, 0.99 }, { 1.0f, 0.985, 1.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "colour " << c.colour);
        const auto audio = renderAir (c.colour, rate, 65536);
        const double above = measure::energyFractionAbove (audio, 0, rate, 700.0);
        EXPECT_GE (above, c.minAbove);
        EXPECT_LE (above, c.maxAbove);
    }
    const double darkest = measure::energyFractionAbove (renderAir (0.0f, rate, 65536), 0, rate, 200.0);
    const double darker = measure::energyFractionAbove (renderAir (0.25f, rate, 65536), 0, rate, 200.0);
    EXPECT_LT (darkest, darker);
}

TEST (AirNoise, WhiteNoiseIsUniformFullScale)
{
    const auto audio = renderAir (0.5f, 48000.0, 96000);
    // A uniform value between -1 and 1 has a variance of 1/3, hence an RMS of about 0.577. With
    // 96000 draws, a peak above 0.99 is practically certain.
    EXPECT_NEAR (measure::rms (audio, 0), 1.0 / std::sqrt (3.0), 0.01);
    EXPECT_LE (measure::peak (audio), 1.0f);
    EXPECT_GT (measure::peak (audio), 0.99f);
    double mean = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        mean += audio.getSample (0, i);
    EXPECT_NEAR (mean / audio.getNumSamples(), 0.0, 0.01);
}

TEST (AirNoise, SeedRestartsTheSameSequenceAndSeedsDiffer)
{
    const auto a = renderAir (0.5f, 48000.0, 256, 5), b = renderAir (0.5f, 48000.0, 256, 5),
               c = renderAir (0.5f, 48000.0, 256, 6);
    int same = 0, differ = 0;
    for (int i = 0; i < 256; ++i)
    {
        // Each comparison adds 0 or 1. Equal seeds must match in all 256 places, while different
        // seeds may coincide by chance in up to five.
        same += a.getSample (0, i) == b.getSample (0, i);
        differ += a.getSample (0, i) != c.getSample (0, i);
    }
    EXPECT_EQ (same, 256);
    EXPECT_GT (differ, 250);
}
