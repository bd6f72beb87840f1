// The periodic-modulation stage of the import on synthesised notes written
// to files: a held tremolo is found, a short pluck yields empty records, and
// the amplitude model residual is measured either way.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double twoPi = 6.283185307179586;

Info analyseFile (const TempFolder& folder, const char* name, const std::vector<float>& x)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (writeAudio (file, { x }, rate, 32));
    juce::String message;
    auto info = loadSample (file, nullptr, nullptr, &message);
    EXPECT_TRUE (info.ok) << message;
    return info;
}
} // namespace

TEST (PeriodicModStage, HeldTremoloIsFoundWithItsRateAndDepth)
{
    TempFolder folder;
    // 6 dB peak to peak at 5 Hz: a modulation index of (2 - 1) / (2 + 1).
    auto x = adsrNote (110, 3.5, rate, 0.02, 0.1, 1.0f, 3.0, 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) (1.0 + std::sin (twoPi * 5.0 * (double) i / rate) / 3.0);
    const auto info = analyseFile (folder, "tremolo.wav", x);
    ASSERT_TRUE (info.gainMod.found);
    EXPECT_NEAR (info.gainMod.rateHz, 5.0, 0.1);
    EXPECT_NEAR (info.gainMod.depth, 6.0, 1.0);
    EXPECT_EQ (info.gainMod.shape, 0);
    EXPECT_FALSE (info.pitchMod.found);
    EXPECT_GE (info.ampEnvResidual, 0.0f);
}

TEST (PeriodicModStage, ShortHoldGivesEmptyRecordsButStillAResidual)
{
    TempFolder folder;
    // A pluck: 0.2 s held, falling to a fifth in 0.25 s and out within 0.15 s, a short tail.
    auto x = saw (110, 0.9, rate, 0.6f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        double g = 0.01;
        if (t < 0.2)
            g = 1.0;
        else if (t < 0.45)
            g = 1.0 - 0.75 * (t - 0.2) / 0.25;
        else if (t < 0.6)
            g = 0.25 - 0.225 * (t - 0.45) / 0.15;
        x[i] *= (float) (g * (1.0 + 0.3 * std::sin (twoPi * 12.0 * t)));
    }
    const auto info = analyseFile (folder, "pluck.wav", x);
    for (const auto* mod : { &info.gainMod, &info.pitchMod, &info.cutoffMod })
        EXPECT_FALSE (mod->found || mod->rateHz != 0.0f || mod->depth != 0.0f);
    EXPECT_GE (info.ampEnvResidual, 0.0f);
}
