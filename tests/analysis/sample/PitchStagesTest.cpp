// The pitch envelope of a note read back from disk: coarse track, onset
// ridge, refit and what the import stores of them.
#include "analysis/sample/LoadSample.h"

#include "analysis/sample/GlideTone.h"
#include "analysis/sample/SampleFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
constexpr double rate = 44100.0;

Info analyse (const std::vector<float>& x)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("note.wav");
    EXPECT_TRUE (samples::writeAudio (file, { x }, rate, 32));
    return loadSample (file, nullptr, nullptr);
}

/** 0.1 s of silence, then a decaying note whose pitch follows `centsAt`. */
std::vector<float> note (double hz, const std::function<double (double)>& centsAt)
{
    std::vector<float> x ((size_t) (0.1 * rate), 0.0f);
    const auto tone = vesktest::glideTone (hz, 1.5, rate, centsAt, 1.0);
    x.insert (x.end(), tone.begin(), tone.end());
    return x;
}

constexpr double openingRate = 48000.0;

/** A saw held 1.6 s at `hz` through a resonant four-pole low-pass that
    opens from under its fundamental to 5 kHz while the key is down, after
    0.1 s of silence, peaking at half of full scale. */
std::vector<float> resonantOpening (double hz)
{
    constexpr double sr = openingRate, held = 1.6;
    auto x = samples::sweepFilter (samples::saw (hz, held + 0.6, sr), sr, 0, true, [hz, held] (double t) {
        return 0.7 * hz * std::pow (5000.0 / (0.7 * hz), std::min (t, held) / held);
    }, 6.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / sr;
        x[i] *= (float) std::clamp (std::min (t / 0.01, (held + 0.2 - t) / 0.2), 0.0, 1.0);
    }
    const float peak = std::abs (*std::max_element (x.begin(), x.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    for (auto& v : x)
        v *= 0.5f / peak;
    x.insert (x.begin(), (size_t) (0.1 * sr), 0.0f);
    return x;
}
} // namespace

TEST (PitchStages, PluckThatStartsSharpGetsAGlideFromTheOnsetRidge)
{
    const auto info = analyse (note (440.0, [] (double t) { return 400.0 * std::exp (-t / 0.03); }));
    ASSERT_TRUE (info.ok && info.pitched);
    EXPECT_NEAR (info.fundamentalHz, 440.0f, 0.5f);
    EXPECT_GE (info.pitchEnvPointCount, 16);
    EXPECT_EQ (info.pitchEnvTimes.size(), (size_t) info.pitchEnvPointCount);
    EXPECT_FALSE (info.pitchRidgeTimes.empty());
    EXPECT_EQ (info.pitchRidgeTimes.size(), info.pitchRidgeCents.size());
    ASSERT_TRUE (info.pitchEnvValid);
    EXPECT_TRUE (info.pitchEnvRefined);
    EXPECT_GT (info.pitchEnvAmount, 200.0f);
    EXPECT_GT (info.pitchEnvDecay, 0.02f);
    EXPECT_LT (info.pitchEnvDecay, 0.4f);
    EXPECT_GT (info.pitchEnvFitR2, 0.75f);
}

TEST (PitchStages, SteadyNoteHasNoGlide)
{
    const auto info = analyse (note (440.0, [] (double) { return 0.0; }));
    ASSERT_TRUE (info.ok && info.pitched);
    EXPECT_FALSE (info.pitchEnvValid);
    EXPECT_GE (info.pitchEnvPointCount, 16);
    EXPECT_NEAR (info.pitchEnvSettleCents, 0.0f, 3.0f);
    EXPECT_EQ (info.pitchEnvDecayShape, 3);
    EXPECT_EQ (info.pitchEnvAttack, 0.001f);

    // Noise has no pitch: the pitch-envelope fields keep their start values.
    const auto noise = analyse (samples::noise (1.0, rate, 0.3f));
    ASSERT_TRUE (noise.ok);
    ASSERT_FALSE (noise.pitched);
    EXPECT_EQ (noise.pitchEnvPointCount, 0);
    EXPECT_TRUE (noise.pitchEnvTimes.empty());
    EXPECT_TRUE (noise.pitchRidgeTimes.empty());
    EXPECT_FALSE (noise.pitchEnvValid);
    EXPECT_FALSE (noise.inharmonic);
}

TEST (PitchStages, ResonantLowPassOpeningOverTheNoteKeepsItsPitch)
{
    // A held saw through a resonant four-pole low-pass that opens from
    // under its fundamental to 5 kHz while the key is down: the partials
    // the cutoff sweeps past are turned sharp and lifted by the resonance,
    // the lowest ones sound at the note's pitch.
    for (const double hz : { 87.3, 123.5, 196.0 })
    {
        SCOPED_TRACE (hz);
        juce::String message;
        const auto info = samples::analyseMono (resonantOpening (hz), openingRate, message);
        ASSERT_TRUE (info.pitched) << message;
        EXPECT_TRUE (info.filterMoving);
        EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / hz), 0.0, 2.0);
    }
}

TEST (PitchStages, AResonanceRingingOverTheNotesEndIsNoPitchItSettlesAt)
{
    // The same opening, tuned off its key, higher up: by the note's end
    // the resonance rings on one high partial, and a period short by that
    // partial's own correlates nearly as well as the note's. No glide is
    // read onto it, and the tuning is the note's own.
    for (const double hz : { 259.8, 231.8, 295.4, 311.1 })
    {
        SCOPED_TRACE (hz);
        juce::String message;
        const auto info = samples::analyseMono (resonantOpening (hz), openingRate, message);
        ASSERT_TRUE (info.pitched) << message;
        EXPECT_FALSE (info.pitchEnvValid) << "a glide of " << info.pitchEnvAmount << " cents settling " << info.pitchEnvSettleCents << " cents off";
        const double offKey = std::remainder (1200.0 * std::log2 (hz / 440.0), 100.0);
        EXPECT_NEAR (info.fineTuneCents, offKey, 3.0);
    }
}

TEST (PitchStages, StruckNoteIsTunedWhereItRingsNotWhereItSettles)
{
    // A struck bar (modes at 1, 3.9 and 9.8 times its pitch, the higher
    // dying sooner) whose pitch starts off after the strike and settles
    // within about 0.3 s: the first stretch the fine pitch reads is still
    // off, and the note is played at the pitch it rings at.
    struct Case
    {
        double hz, startCents;
    };
    for (const auto& c : { Case { 659.3, 12.0 }, Case { 440.0, -10.0 }, Case { 987.8, 15.0 } })
    {
        SCOPED_TRACE (c.hz);
        const std::vector<samples::RingingMode> modes { { c.hz, 0.5, 2.4 }, { 3.9 * c.hz, 0.18, 0.8 }, { 9.8 * c.hz, 0.06, 0.3 } };
        const auto x = samples::ringingModes (modes, 1.6, rate, (int) (0.1 * rate),
                                              [&c] (double t) { return c.startCents * std::exp (-t / 0.1); });
        const auto info = analyse (x);
        ASSERT_TRUE (info.pitched);
        EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / c.hz), 0.0, 0.7);
        EXPECT_EQ (info.fineTuneCents, 0.0f) << "each note lies within a cent of its key";
    }
}

namespace
{
/** Sum of harmonics of `hz` whose levels follow `levelAt (h, t)`, with `noiseAt (t)` of white noise. */
std::vector<float> partialsAndNoise (double hz, double seconds, const std::function<double (int, double)>& levelAt,
                                     const std::function<double (double)>& noiseAt)
{
    std::mt19937 random (7);
    std::normal_distribution<float> gauss;
    std::vector<float> x ((size_t) (0.1 * rate), 0.0f);
    for (int i = 0; i < (int) (seconds * rate); ++i)
    {
        const double t = i / rate;
        double v = noiseAt (t) * gauss (random);
        for (int h = 1; h * hz < 0.45 * rate; ++h)
            v += levelAt (h, t) * std::sin (2.0 * M_PI * h * hz * t);
        x.push_back ((float) v);
    }
    return x;
}

double centreSeconds (const Info& info) { return info.analysisCenter / rate - 0.1; }
} // namespace

TEST (PitchStages, FrameIsChosenByThePartialsNotByTheNoiseAroundThem)
{
    for (const double hz : { 880.0, 1175.0, 1568.0 })
    {
        SCOPED_TRACE (hz);
        // A blown note: its upper harmonics grow over the first 0.4 s while a
        // bright breath, loudest in the attack, sounds over them.
        const auto blown = analyse (partialsAndNoise (
            hz, 2.0,
            [] (int h, double t) {
                const double grown = h == 1 ? 1.0 : std::min (1.0, 0.05 + t / 0.4);
                return 0.3 * grown * std::pow (0.5, h - 1) * std::min (1.0, t / 0.03);
            },
            [] (double t) { return 0.004 + 0.05 * std::exp (-t / 0.08); }));
        ASSERT_TRUE (blown.ok && blown.pitched);
        EXPECT_GT (centreSeconds (blown), 0.3);

        // A struck note whose upper partials die first, fading into the
        // recording's steady floor: its partials are brightest early.
        const auto struck = analyse (partialsAndNoise (
            hz, 2.0, [] (int h, double t) { return 0.3 * std::pow (0.6, h - 1) * std::exp (-t * (1.5 + 3.0 * (h - 1))); },
            [] (double) { return 0.0005; }));
        ASSERT_TRUE (struck.ok && struck.pitched);
        EXPECT_LT (centreSeconds (struck), 0.45);
    }
}
