// Engine noise settings from cycle measures, and the main cycle of notes
// analysed from files: steady noise is kept, moving sounds get none.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/EngineNoise.h"
#include "analysis/sample/LoadSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
CycleMeasure toneMeasure (float levelDb)
{
    CycleMeasure m;
    m.nhrDb = levelDb;
    m.noiseLevelDb = levelDb;
    m.noiseToneValid = true;
    m.noiseTone = 0.7f;
    return m;
}
} // namespace

TEST (EngineNoise, LevelBecomesAnAmountScaledByTheRate)
{
    struct Case
    {
        float levelDb;
        double rate;
        float peakinessDb;
        bool complex, stacked;
        float noise;
    };
    const Case cases[] = {
        { -30.0f, 48000, 0.0f, false, false, 0.0316f }, { -30.0f, 96000, 0.0f, false, false, 0.0447f },
        { -30.5f, 48000, 0.0f, false, false, 0.0f },    { -10.0f, 48000, 8.5f, false, false, 0.0f },
        { -10.0f, 48000, 8.0f, false, false, 0.3162f }, { -10.0f, 48000, 0.0f, true, true, 0.0f },
        { -10.0f, 48000, 0.0f, true, false, 0.3162f },  { 6.0f, 48000, 0.0f, false, false, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto m = toneMeasure (c.levelDb);
        m.noisePeakinessDb = c.peakinessDb;
        const auto n = engineNoise (m, c.rate, c.complex, c.stacked, true);
        EXPECT_NEAR (n.noise, c.noise, 1.0e-4f) << c.levelDb << " dB at " << c.rate;
        EXPECT_EQ (n.noiseTone, n.noise >= 0.04f ? 0.7f : 0.5f) << c.levelDb << " dB at " << c.rate;
    }
}

TEST (EngineNoise, AQuietFloorIsPlayedWhereItSpreadsOverTheBand)
{
    // 30 to 45 dB under the tone a floor is a soft breath when its upper
    // third stands within 25 dB of the whole, and the skirts of the loudest
    // harmonics when it falls away further above them.
    struct Case
    {
        float levelDb, upperDb;
        bool upperValid;
        float noise;
    };
    const Case cases[] = {
        { -38.0f, -50.0f, true, 0.0126f }, { -44.5f, -60.0f, true, 0.0060f }, { -38.0f, -70.0f, true, 0.0f },
        { -38.0f, -50.0f, false, 0.0f },   { -46.0f, -50.0f, true, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto m = toneMeasure (c.levelDb);
        m.noisePeakinessDb = 1.6f;
        m.upperNhrValid = c.upperValid;
        m.upperNhrDb = c.upperDb;
        EXPECT_NEAR (engineNoise (m, 48000.0, false, false, true).noise, c.noise, 1.0e-4f)
            << c.levelDb << " dB, upper third " << c.upperDb << " dB";
    }
}

TEST (EngineNoise, PeakyFloorUnderFewHarmonicsUsesTheUpperGaps)
{
    CycleMeasure m;
    m.nhrDb = -10.0f;
    m.upperNhrValid = true;
    m.upperNhrDb = -20.0f;
    m.noisePeakinessDb = 6.0f;
    m.harmonicCount = 20;
    auto n = engineNoise (m, 48000, false, false, true);
    EXPECT_TRUE (n.upperNoiseUsed);
    EXPECT_NEAR (n.noise, 0.1f, 1.0e-4f);
    EXPECT_EQ (n.noiseTone, 0.5f) << "no valid tone";

    m.nhrDb = -15.0f; // within 6 dB of the upper ratio
    EXPECT_FALSE (engineNoise (m, 48000, false, false, true).upperNoiseUsed);
    m.nhrDb = -10.0f;
    m.harmonicCount = 25;
    EXPECT_FALSE (engineNoise (m, 48000, false, false, true).upperNoiseUsed);
}

TEST (EngineNoise, CharacterAndSubOctave)
{
    auto m = toneMeasure (-20.0f);
    m.noiseCoherenceValid = true;
    m.skirtRatioDb = 10.5f;
    m.noiseCoherence = 0.33f;
    EXPECT_NEAR (engineNoise (m, 48000, false, false, true).noiseCharacter, 1.0f, 1.0e-6f);
    m.skirtRatioDb = 1.0f;
    m.noiseCoherence = 0.05f;
    EXPECT_EQ (engineNoise (m, 48000, false, false, true).noiseCharacter, 0.0f) << "below 0.1 counts as none";

    m.subOctaveMeasured = true;
    for (const auto& [ratio, stored] : { std::pair { 0.05f, 0.0f }, { 0.08f, 0.08f }, { 0.4f, 0.4f }, { 1.6f, 1.0f } })
    {
        m.subOctaveRatio = ratio;
        EXPECT_EQ (engineNoise (m, 48000, false, false, true).subOctave, stored) << ratio;
        EXPECT_EQ (engineNoise (m, 48000, true, false, true).subOctave, 0.0f) << "moving partials get no sub-octave";
        EXPECT_EQ (engineNoise (m, 48000, false, false, false).subOctave, 0.0f) << "an unpitched sound has no sub-octave";
    }
}

TEST (EngineNoise, OnlyPartialsThatMoveOrStackGiveUpTheSubOctave)
{
    // A wobble of the level or the brightness (a drawbar organ's key click
    // settling) leaves the partials where a sub-octave can follow them.
    const auto with = [] (auto set) {
        Info info;
        set (info);
        return movesPartials (info);
    };
    EXPECT_FALSE (with ([] (Info&) {}));
    EXPECT_FALSE (with ([] (Info& i) { i.gainMod.found = true; }));
    EXPECT_FALSE (with ([] (Info& i) { i.cutoffMod.found = true; }));
    EXPECT_TRUE (with ([] (Info& i) { i.pitchMod.found = true; }));
    EXPECT_TRUE (with ([] (Info& i) { i.unisonFound = true; }));
    EXPECT_TRUE (with ([] (Info& i) { i.sweepDetected = true; }));
    EXPECT_TRUE (with ([] (Info& i) { i.chordDetected = true; }));
}

TEST (EngineNoise, HissIsMeasuredAlikeWithAndWithoutAVibrato)
{
    // The same saw with the same hiss, once steady and once with a 5 Hz vibrato.
    constexpr double rate = 48000;
    const auto hiss = noise (3.0, rate, 0.05f, 5);
    auto steady = saw (220, 3.0, rate, 0.5f);
    auto vibrato = vibratoSaw (220, 3.0, rate, 5.0, 0.5);
    for (size_t i = 0; i < steady.size(); ++i)
    {
        steady[i] += hiss[i];
        vibrato[i] += hiss[i];
    }

    juce::String message;
    const auto plain = analyseMono (steady, rate, message);
    ASSERT_TRUE (plain.ok) << message;
    EXPECT_GT (plain.noiseA, 0.04f);
    EXPECT_EQ (plain.noiseB, plain.noiseA);
    EXPECT_EQ (plain.harmonicsB, plain.harmonicsA);
    EXPECT_GT (plain.analysisLength, 0);

    const auto moving = analyseMono (vibrato, rate, message);
    ASSERT_TRUE (moving.ok) << message;
    ASSERT_TRUE (moving.pitchMod.found);
    // The partials' swing is left out of the gaps, so the hiss reads as it does under the steady note.
    ASSERT_GT (moving.noiseA, 0.0f);
    EXPECT_NEAR (20.0 * std::log10 (moving.noiseA / plain.noiseA), 0.0, 3.0);
    EXPECT_EQ (moving.subOctaveA, 0.0f);
}

namespace
{
/** A held tone of falling harmonics, 2.5 s at 48 kHz, over a breath whose
    level over time `breathAt` gives: low-passed at `breathHz`, with
    high-passed hiss over 11 kHz at `topLevel` of its level (a floor that
    sinks between the two and lifts again at the top). */
std::vector<float> breathyHeldTone (double f0, double breathHz, float topLevel, const std::function<double (double)>& breathAt)
{
    constexpr double rate = 48000, seconds = 2.5;
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k * f0 < 0.45 * rate; ++k)
        sines.push_back ({ k * f0, 0.4 / ((double) k * k) });
    auto x = partials (sines, seconds, rate);
    const auto low = sweepFilter (noise (seconds, rate, 0.05f, 3), rate, 0, false, [breathHz] (double) { return breathHz; });
    const auto top = sweepFilter (noise (seconds, rate, 0.05f * topLevel, 4), rate, 2, true, [] (double) { return 11000.0; });
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += (float) breathAt ((double) i / rate) * (low[i] + top[i]);
    return x;
}
} // namespace

TEST (EngineNoise, ABreathSwellingWhereTheCycleIsReadKeepsTheHoldsLevel)
{
    // The same held tone over the same breath, once steady and once with
    // the breath twice as loud around the moment the cycle is read (and
    // settled elsewhere): the noise is played at the level the hold keeps,
    // not the moment's.
    constexpr double rate = 48000;
    struct Case
    {
        const char* floor;
        double f0, breathHz;
        float topLevel;
    };
    for (const auto& c : { Case { "falling above 4 kHz", 330.0, 4000.0, 0.0f },
                           Case { "flat to the top", 330.0, 12000.0, 0.0f },
                           Case { "flat to the top, lower note", 196.0, 12000.0, 0.0f },
                           Case { "sunk between 4 and 11 kHz", 330.0, 3000.0, 0.5f },
                           Case { "sunk between 4 and 11 kHz, lower note", 196.0, 3000.0, 0.5f } })
    {
        SCOPED_TRACE (c.floor);
        juce::String message;
        const auto steady = analyseMono (breathyHeldTone (c.f0, c.breathHz, c.topLevel, [] (double) { return 1.0; }), rate, message);
        ASSERT_TRUE (steady.ok) << message;
        EXPECT_GT (steady.noiseA, 0.03f) << "a steady breath keeps its noise";
        const double moment = steady.analysisCenter / rate, window = steady.analysisLength / rate;
        const auto swelling = analyseMono (breathyHeldTone (c.f0, c.breathHz, c.topLevel,
                                                            [&] (double t) { return std::abs (t - moment) < window ? 2.0 : 1.0; }),
                                           rate, message);
        ASSERT_TRUE (swelling.ok) << message;
        ASSERT_GT (swelling.noiseA, 0.0f);
        EXPECT_NEAR (20.0 * std::log10 (swelling.noiseA / steady.noiseA), 0.0, 4.0);
    }
}
