// The periodic-modulation, unison and body stages of the import on
// synthesised notes written to files and read back: a held tremolo is found,
// a short pluck yields empty modulation records but still an amplitude model
// residual, a detuned stack is a unison, a tone with bumps has body bands.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/AnalysisStages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double twoPi = 6.283185307179586;

Info analyseFile (const std::vector<float>& x)
{
    juce::String message;
    auto info = analyseMono (x, rate, message);
    EXPECT_TRUE (info.ok) << message;
    return info;
}

/** Five saws spread over -20..+20 cents around 200 Hz, three seconds. */
std::vector<float> detunedStack()
{
    std::vector<float> x ((size_t) (3.0 * rate), 0.0f);
    for (int v = 0; v < 5; ++v)
    {
        const auto voice = saw (200.0 * std::pow (2.0, (v - 2) * 10.0 / 1200.0), 3.0, rate, 0.15f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += voice[i];
    }
    return x;
}
/** Runs the import's stages on the signal from the first up to (not
    including) the stage called `stop`. */
void runStagesBefore (AnalysisContext& c, Info& info, const std::string& stop)
{
    for (const auto& stage : analysisStages())
    {
        if (stage.name == stop)
            return;
        stage.run (c, info);
    }
}

void runStage (AnalysisContext& c, Info& info, const std::string& name)
{
    for (const auto& stage : analysisStages())
        if (stage.name == name)
            stage.run (c, info);
}
} // namespace

TEST (PeriodicModStage, HeldTremoloIsFoundWithItsRateAndDepth)
{
    // 6 dB peak to peak at 5 Hz: a modulation index of (2 - 1) / (2 + 1).
    auto x = adsrNote (110, 3.5, rate, 0.02, 0.1, 1.0f, 3.0, 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) (1.0 + std::sin (twoPi * 5.0 * (double) i / rate) / 3.0);
    const auto info = analyseFile (x);
    ASSERT_TRUE (info.gainMod.found);
    EXPECT_NEAR (info.gainMod.rateHz, 5.0, 0.1);
    EXPECT_NEAR (info.gainMod.depth, 6.0, 1.0);
    EXPECT_EQ (info.gainMod.shape, 0);
    EXPECT_FALSE (info.pitchMod.found);
    EXPECT_GE (info.ampEnvResidual, 0.0f);
}

TEST (PeriodicModStage, ShortHoldGivesEmptyRecordsButStillAResidual)
{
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
    const auto info = analyseFile (x);
    for (const auto* mod : { &info.gainMod, &info.pitchMod, &info.cutoffMod })
        EXPECT_FALSE (mod->found || mod->rateHz != 0.0f || mod->depth != 0.0f);
    EXPECT_GE (info.ampEnvResidual, 0.0f);
}

TEST (TimbreStages, DetunedStackIsAUnison)
{
    const auto info = analyseFile (detunedStack());
    ASSERT_TRUE (info.unisonFound);
    EXPECT_NEAR (info.unisonDetuneCents, 20.0f, 4.0f);
    EXPECT_NEAR (info.unisonVoices, 5, 1);
    EXPECT_FALSE (info.brightMsegValid);
    EXPECT_FALSE (info.bodyFound) << "no body is looked for in a unison stack";
}

TEST (TimbreStages, AnyDetectedModulationSkipsTheUnisonStage)
{
    // A stack's beating keeps the level from settling, so no LFO is found on
    // it; the stage is run as if the modulation stage had reported one.
    for (int track = 0; track < 4; ++track)
    {
        AnalysisContext c;
        c.sampleRate = rate;
        c.mono = detunedStack();
        Info info;
        runStagesBefore (c, info, "unison");
        ASSERT_FALSE (info.gainMod.found || info.pitchMod.found || info.cutoffMod.found);
        info.gainMod.found = track == 1;
        info.pitchMod.found = track == 2;
        info.cutoffMod.found = track == 3;
        runStage (c, info, "unison");
        EXPECT_EQ (info.unisonFound, track == 0) << track;
    }
}

TEST (TimbreStages, BodyBandsOfAToneAreWrittenWithTheMissingThirdBand)
{
    // A 1/h series at 200 Hz with harmonics 15 and 7 raised by 6 and 4 dB.
    std::vector<std::pair<double, double>> sines;
    for (int h = 1; h * 200.0 < 0.45 * rate; ++h)
        sines.emplace_back (h * 200.0, 0.2 / h * (h == 15 ? 2.0 : h == 7 ? 1.585 : 1.0));
    const auto info = analyseFile (partials (sines, 2.0, rate));
    ASSERT_TRUE (info.bodyFound);
    EXPECT_EQ (info.bodyAmount, 0.8f);
    EXPECT_NEAR (info.bodyFreq[0], 3000.0f, 5.0f);
    EXPECT_NEAR (info.bodyGain[0], 0.33f, 0.02f);
    EXPECT_NEAR (info.bodyFreq[1], 1400.0f, 5.0f);
    EXPECT_EQ (info.bodyFreq[2], 2500.0f);
    EXPECT_EQ (info.bodyGain[2], 0.0f);
    EXPECT_FALSE (info.unisonFound);

    const auto saw200 = analyseFile (saw (200.0, 2.0, rate));
    EXPECT_FALSE (saw200.bodyFound);
    EXPECT_EQ (saw200.bodyFreq[2], 2800.0f) << "the record's start value stays";
}
