// The 2x half-band stages the oversampled ladders and saturators run on:
// what passes through up- then down-sampling, and what the decimator keeps
// out of the base band.
#include "engine/effects/Halfband2x.h"
#include "support/Measure.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
constexpr double baseRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

float sine (double hz, double rate, double n) { return (float) std::sin (2.0 * pi * hz * n / rate); }
} // namespace

TEST (Halfband2x, UpThenDownReturnsTheBandDelayedByTheCentreTap)
{
    // Tones across the pass band come back as they went in, 30.5 base samples later: each
    // stage delays by its centre tap at the doubled rate, and the decimator keeps the later
    // sample of each pair.
    for (const double hz : { 100.0, 1000.0, 8000.0, 16000.0 })
    {
        SCOPED_TRACE (hz);
        veskfx::HalfbandUp2x up;
        veskfx::HalfbandDown2x down;
        constexpr int length = 4800;
        constexpr double delay = veskfx::Halfband2x::centre - 0.5;
        float worst = 0.0f;
        for (int n = 0; n < length; ++n)
        {
            float a = 0.0f, b = 0.0f;
            up.interpolate (sine (hz, baseRate, n), a, b);
            const float y = down.decimate (a, b);
            if (n >= 200)
                worst = std::max (worst, std::abs (y - sine (hz, baseRate, n - delay)));
        }
        EXPECT_LT (worst, 2.0e-3f);
    }
}

TEST (Halfband2x, DecimatingKeepsToneAboveTheBaseBandOut)
{
    // A tone the base rate cannot hold, fed at the doubled rate, folds down to under -60 dB.
    for (const double hz : { 30000.0, 40000.0 })
    {
        SCOPED_TRACE (hz);
        veskfx::HalfbandDown2x down;
        juce::AudioBuffer<float> out (1, 9600);
        for (int n = 0; n < out.getNumSamples(); ++n)
            out.setSample (0, n, down.decimate (sine (hz, 2.0 * baseRate, 2 * n), sine (hz, 2.0 * baseRate, 2 * n + 1)));
        EXPECT_LT (vesktest::measure::rms (out, 0, 200), std::sqrt (0.5) * 1.0e-3);
    }
}
