// The unison and body stages of the import on synthesised notes written to
// files and read back.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/AnalysisStages.h"
#include "analysis/sample/LoadSample.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
constexpr double rate = 44100;
constexpr double twoPi = 6.283185307179586;

Info analyseFile (const char* name, const std::vector<float>& x)
{
    TempFolder folder;
    const auto file = folder.file (name);
    EXPECT_TRUE (writeAudio (file, { x }, rate, 32));
    juce::String message;
    auto info = loadSample (file, nullptr, nullptr, &message);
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

TEST (TimbreStages, DetunedStackIsAUnison)
{
    const auto info = analyseFile ("stack.wav", detunedStack());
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
    const auto info = analyseFile ("body.wav", partials (sines, 2.0, rate));
    ASSERT_TRUE (info.bodyFound);
    EXPECT_EQ (info.bodyAmount, 0.8f);
    EXPECT_NEAR (info.bodyFreq[0], 3000.0f, 5.0f);
    EXPECT_NEAR (info.bodyGain[0], 0.33f, 0.02f);
    EXPECT_NEAR (info.bodyFreq[1], 1400.0f, 5.0f);
    EXPECT_EQ (info.bodyFreq[2], 2500.0f);
    EXPECT_EQ (info.bodyGain[2], 0.0f);
    EXPECT_FALSE (info.unisonFound);

    const auto saw200 = analyseFile ("saw.wav", saw (200.0, 2.0, rate));
    EXPECT_FALSE (saw200.bodyFound);
    EXPECT_EQ (saw200.bodyFreq[2], 2800.0f) << "the record's start value stays";
}
