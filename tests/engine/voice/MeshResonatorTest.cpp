/*
 * Renders seeded air noise through the mesh resonator and checks pitch, level, tilt, envelope
 * following, stability and allocation. Most tests fill a MeshSetting, pass it to renderMesh and
 * measure the returned buffer, where the input noise in channel 1 serves as the level reference.
 * The pitch test low-passes channel 0 and searches its autocorrelation for the period. The last
 * two tests drive the resonator directly, because they need an unprepared state or an allocation
 * count around the loop alone.
 */
#include "engine/voice/AirNoise.h"
#include "engine/voice/MeshResonator.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace measure = vesktest::measure;

namespace
{
using Curve = std::array<float, veskmesh::curvePoints>;

// The defaults are a neutral 48 kHz render, so a test sets just the fields it is about. Field
// order matters: the extremes test initialises this struct by position.
struct MeshSetting
{
    double rate = 48000.0;
    float noteHz = 220.0f;
    float amount = 1.0f;
    float colour = 0.5f;
    Curve curve {};            ///< level curve in dB of the playing frame
    float meanLevel = 0.0f;    ///< 0 turns envelope following off
    float levelRatio = 1.0f;
    float oscillator = 0.0f;   ///< constant oscillator sample fed to the follower
};

/** Runs air noise through a prepared resonator the way the voice loop does,
    retuning when due; channel 0 holds the resonator output, channel 1 the
    noise that went in. */
juce::AudioBuffer<float> renderMesh (const MeshSetting& s, int samples)
{
    veskmesh::Tables tables;
    tables.build (s.rate);
    veskmesh::VoiceState state;
    veskmesh::prepare (state, s.rate);
    veskair::AirNoise noise;
    // A fixed seed makes renders repeatable, so two renders that differ in one setting can be
    // compared directly.
    noise.seed (12345);
    const float coef = veskair::lowpassCoef (s.rate);
    // The period is in samples and may be fractional: 48000 / 220 gives about 218.18.
    const float period = (float) (tables.rate / s.noteHz);

    juce::AudioBuffer<float> out (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        // Asked before the sample is processed, so a retune that is due already applies to that
        // sample.
        if (veskmesh::retuneDue (state))
            veskmesh::retune (state, tables, s.amount, s.colour, s.noteHz, s.curve.data(), s.curve.data(), 0.0f,
                              s.meanLevel, s.levelRatio, period);
        const float in = noise.next (s.colour, coef);
        out.setSample (1, i, in);
        out.setSample (0, i, veskmesh::process (state, tables, in, s.oscillator, period));
    }
    return out;
}

/** Normalised autocorrelation of channel 0 at an integer lag. */
double correlation (const juce::AudioBuffer<float>& audio, int lag)
{
    const float* x = audio.getReadPointer (0);
    const int n = audio.getNumSamples();
    double num = 0.0, e0 = 0.0, e1 = 0.0;
    // Sums cover just the overlap of the signal and its shifted copy, and both energies use that
    // same overlap, so long lags are not marked down for having fewer terms.
    for (int i = 0; i + lag < n; ++i)
    {
        num += (double) x[i] * x[i + lag];
        e0 += (double) x[i] * x[i];
        e1 += (double) x[i + lag] * x[i + lag];
    }
    // A silent render gives 0 / 0. The NaN never beats `strength` in the search, which then stays
    // at -1 and fails the caller's strength check.
    return num / std::sqrt (e0 * e1);
}

/** Period in samples of the strongest repetition within +-5 % of `expected`,
    refined between lags; `strength` receives its correlation. */
double strongestPeriod (const juce::AudioBuffer<float>& audio, double expected, double& strength)
{
    // For an expected 218.18 samples the lags run from 207 to 230. The floor of 2 keeps `best - 1`
    // at a lag of at least 1.
    const int lo = std::max (2, (int) std::floor (expected * 0.95)), hi = (int) std::ceil (expected * 1.05);
    int best = lo;
    strength = -1.0;
    for (int lag = lo; lag <= hi; ++lag)
        if (const double r = correlation (audio, lag); r > strength)
            strength = r, best = lag;
    const double a = correlation (audio, best - 1), c = correlation (audio, best + 1);
    const double denom = a - 2.0 * strength + c;
    // Vertex of the parabola through the three correlations around the best lag: 0.6, 0.9 and 0.8
    // give 0.5 * (-0.2) / (-0.4) = +0.25 samples. A nearly straight line has no usable vertex, so
    // the whole lag is returned.
    return best + (std::abs (denom) > 1e-12 ? 0.5 * (a - c) / denom : 0.0);
}

/** Channel 0 through two one-pole low-passes: the fundamental then rules the
    correlation, not the upper harmonics the fractional all-pass delays a
    little differently. */
void lowpassInPlace (juce::AudioBuffer<float>& audio, double hz, double rate)
{
    // One-pole coefficient for the cutoff: 660 Hz at 44100 Hz gives about 0.09.
    const float k = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * hz / rate));
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        a += (audio.getSample (0, i) - a) * k;
        b += (a - b) * k;
        audio.setSample (0, i, b);
    }
}

// A curve that is a straight line in dB from 0 at the first point: -6 per point puts the fourth at
// -18 dB.
Curve slope (float dbPerPoint)
{
    Curve c {};
    for (int i = 0; i < veskmesh::curvePoints; ++i)
        c[(size_t) i] = dbPerPoint * (float) i;
    return c;
}
} // namespace

TEST (MeshResonator, RingsAtTheNotesPitchAtEveryRate)
{
    struct Case
    {
        double rate;
        float noteHz;
        double expectedHz; ///< 0: the note itself
    };
    // The last case expects the clamped pitch, not the note: 3000 + 16 - 2 = 3014 samples, about
    // 15.9 Hz.
    const Case cases[] = {
        { 44100.0, 25.0f, 0.0 },  { 44100.0, 220.0f, 0.0 }, { 44100.0, 1500.0f, 0.0 },
        { 96000.0, 25.0f, 0.0 },  { 96000.0, 440.0f, 0.0 }, { 192000.0, 20.0f, 0.0 },
        { 192000.0, 110.0f, 0.0 }, { 192000.0, 3000.0f, 0.0 },
        // below the line's reach the delay stops at its length minus two samples
        { 48000.0, 10.0f, 48000.0 / (std::ceil (48000.0 * 0.0625) + 16 - 2) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz rate, note " << c.noteHz);
        MeshSetting s;
        s.rate = c.rate;
        s.noteHz = c.noteHz;
        // Half a second still holds ten periods of the lowest note, 20 Hz.
        auto audio = renderMesh (s, (int) (c.rate * 0.5));
        ASSERT_EQ (measure::nonFiniteCount (audio), 0);
        const double expected = c.expectedHz > 0.0 ? c.expectedHz : c.noteHz;
        lowpassInPlace (audio, 3.0 * expected, c.rate);
        double strength = 0.0;
        const double hz = c.rate / strongestPeriod (audio, c.rate / expected, strength);
        // The 1 % tolerance is tighter than the 5 % search range, so a peak found at the edge of
        // the search fails.
        EXPECT_NEAR (hz, expected, expected * 0.01);
        EXPECT_GT (strength, 0.4); // full feedback: a clear repetition every period
    }
}

TEST (MeshResonator, KeepsTheNoisePowerWhateverColourFrameAndAmount)
{
    struct Case
    {
        float colour, amount, dbPerPoint;
    };
    const Case cases[] = { { 0.5f, 1.0f, 0.0f },  { 0.0f, 1.0f, -3.0f }, { 1.0f, 1.0f, -3.0f },
                           { 0.25f, 0.5f, 2.0f }, { 0.8f, 0.001f, -6.0f }, { 0.5f, 1.0f, -6.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "colour " << c.colour << " amount " << c.amount << " slope " << c.dbPerPoint);
        MeshSetting s;
        s.colour = c.colour;
        s.amount = c.amount;
        s.curve = slope (c.dbPerPoint);
        const auto audio = renderMesh (s, 96000);
        // Dividing by the level of the noise that went in cancels its own loudness, which may vary
        // with colour. The 0.12 tolerance is about 1 dB.
        const double ratio = measure::rms (audio, 0, 4800) / measure::rms (audio, 1, 4800);
        EXPECT_NEAR (ratio, 1.0, 0.12);
    }
}

TEST (MeshResonator, FrameShapeTiltsTheBody)
{
    // A frame falling steeply with harmonic number leaves less high band energy.
    MeshSetting flat, falling;
    falling.curve = slope (-6.0f);
    // Comparing fractions of energy, not absolute energy, keeps overall level out of the result.
    const double flatHigh = measure::energyFractionAbove (renderMesh (flat, 48000), 0, 48000.0, 3000.0);
    const double fallingHigh = measure::energyFractionAbove (renderMesh (falling, 48000), 0, 48000.0, 3000.0);
    EXPECT_LT (fallingHigh, 0.5 * flatHigh);
}

TEST (MeshResonator, FollowsTheOscillatorsLevel)
{
    // With following on, a silent oscillator shrinks the noise and a loud one swells it.
    MeshSetting quiet, loud;
    quiet.meanLevel = loud.meanLevel = 0.5f;
    quiet.oscillator = 0.0f;
    loud.oscillator = 1.0f;
    const double q = measure::rms (renderMesh (quiet, 48000), 0, 4800);
    const double l = measure::rms (renderMesh (loud, 48000), 0, 4800);
    // The loud oscillator is twice the mean level, 1.0 / 0.5, and following has a weight of 0.35:
    // (0.7 + 0.65) / 0.65 is about 2.08. The silent one leaves the 0.65 share.
    EXPECT_NEAR (l / q, (2.0 * 0.35 + 0.65) / 0.65, 0.1);
}

TEST (MeshResonator, StaysFiniteAndBoundedUnderExtremes)
{
    struct Case
    {
        double rate;
        float noteHz, colour, dbPerPoint, meanLevel, levelRatio, oscillator;
    };
    // Periods here run from 8000 samples (1 Hz at 8000 Hz) down to 0.8 of a sample (5000 Hz at
    // 4000 Hz), with slopes up to 100 dB per point either way.
    const Case cases[] = {
        { 8000.0, 1.0f, 0.0f, -100.0f, 1.0e-5f, 1.0e6f, 4.0f },   { 192000.0, 90000.0f, 1.0f, 100.0f, 1.0f, 1.0f, -8.0f },
        { 4000.0, 5000.0f, 0.0f, 60.0f, 0.5f, 50.0f, 2.0f }, { 44100.0, 16.0f, 1.0f, -60.0f, 0.0f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz rate, note " << c.noteHz);
        MeshSetting s { c.rate, c.noteHz, 1.0f, c.colour, slope (c.dbPerPoint), c.meanLevel, c.levelRatio, c.oscillator };
        const auto audio = renderMesh (s, 48000);
        EXPECT_EQ (measure::nonFiniteCount (audio), 0);
        EXPECT_LT (measure::peak (audio), 100.0f);
    }
}

TEST (MeshResonator, UnpreparedLinePassesTheInput)
{
    veskmesh::Tables tables;
    tables.build (48000.0);
    // Left without prepare on purpose; the output must then equal the input exactly.
    veskmesh::VoiceState state;
    EXPECT_EQ (veskmesh::process (state, tables, 0.25f, 0.0f, 100.0f), 0.25f);
}

TEST (MeshResonator, RetuneAndProcessDoNotAllocate)
{
    veskmesh::Tables tables;
    tables.build (96000.0);
    veskmesh::VoiceState state;
    veskmesh::prepare (state, 96000.0);
    veskair::AirNoise noise;
    noise.seed (7);
    const Curve curve = slope (-3.0f);
    float sum = 0.0f;
    // Opened after tables, state, noise and curve are set up, so their allocations are not
    // counted.
    vesktest::allocations::Scope scope;
    for (int i = 0; i < 4096; ++i)
    {
        if (veskmesh::retuneDue (state))
            veskmesh::retune (state, tables, 0.7f, 0.3f, 100.0f, curve.data(), curve.data(), 0.5f, 0.4f, 1.5f, 960.0f);
        sum += veskmesh::process (state, tables, noise.next (0.3f, 0.05f), 0.2f, 960.0f);
    }
    EXPECT_EQ (scope.count(), 0u);
    // Checking the sum also makes use of the processed samples.
    EXPECT_TRUE (std::isfinite (sum));
}
