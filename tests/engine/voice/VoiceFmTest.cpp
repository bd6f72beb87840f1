#include "VoiceRig.h"
#include "processor/params/FmRatios.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::VoiceRig;
using vesktest::toneMagnitude;
namespace measure = vesktest::measure;

namespace
{
int ratioIndex (float ratio)
{
    for (size_t i = 0; i < veskparams::kFmRatios.size(); ++i)
        if (veskparams::kFmRatios[i] == ratio)
            return (int) i;
    return -1;
}

/** Renders note 57 on a pure sine carrier (engine B, position 1) with a sine modulator. */
juce::AudioBuffer<float> renderFm (float amount, float ratio, int mode)
{
    VoiceRig rig ([] (VoiceRig& r) { r.set ("shape_b", 5.0f); r.set ("shapeinf_b", 0.0f); }, 48000.0);
    rig.set ("position", 1.0f);
    rig.set ("fm_amount", amount);
    rig.set ("fm_ratio", (float) ratioIndex (ratio));
    rig.set ("fm_mode", (float) mode);
    rig.render (256);
    rig.p().noteOn (57, 1.0f, 1, -1);
    return rig.render (48000);
}
} // namespace

TEST (VoiceFm, PhaseModulationSidebandsFollowTheRatio)
{
    constexpr double f0 = 220.0, rate = 48000.0;
    constexpr int start = 9600, length = 32768;

    // The carrier alone is a pure tone.
    const auto pure = renderFm (0.0f, 1.0f, 0);
    const double carrier = toneMagnitude (pure, 0, rate, f0, start, length);
    ASSERT_GT (carrier, 0.1);
    EXPECT_LT (toneMagnitude (pure, 0, rate, 2.0 * f0, start, length), carrier * 1.0e-3);

    // Index 10 a^2 = 0.9 rad: Bessel weights J0 = 0.8075 for the carrier and
    // J1 = 0.4059 for the first sideband pair, relative to the unmodulated tone.
    // (Ratios 1 and 2 fold a negative sideband onto the first upper one.)
    for (float ratio : { 0.5f, 3.0f, 7.0f, 16.0f })
    {
        SCOPED_TRACE (ratio);
        const auto out = renderFm (0.3f, ratio, 0);
        const double fm = f0 * ratio;
        EXPECT_NEAR (toneMagnitude (out, 0, rate, f0 + fm, start, length) / carrier, 0.4059, 0.02);
        if (ratio > 2.0f) // below that the lower pair folds onto other partials
        {
            EXPECT_NEAR (toneMagnitude (out, 0, rate, fm - f0, start, length) / carrier, 0.4059, 0.02);
            EXPECT_NEAR (toneMagnitude (out, 0, rate, f0, start, length) / carrier, 0.8075, 0.02);
        }
        // Nothing between the sidebands.
        EXPECT_LT (toneMagnitude (out, 0, rate, f0 + 0.25 * fm, start, length), carrier * 0.01);
    }
}

TEST (VoiceFm, RingAndAmplitudeModesScaleByTheModulator)
{
    constexpr double f0 = 220.0, rate = 48000.0;
    constexpr int start = 9600, length = 32768;

    // RING at amount 1 multiplies by the modulator: the carrier itself vanishes.
    const auto ring = renderFm (1.0f, 3.0f, 1);
    const double ringSide = toneMagnitude (ring, 0, rate, f0 * 4.0, start, length);
    EXPECT_GT (ringSide, 0.05);
    EXPECT_LT (toneMagnitude (ring, 0, rate, f0, start, length), ringSide * 0.01);

    // AM at amount 1 is 0.5 + 0.5 m: each sideband stands at half the carrier.
    const auto am = renderFm (1.0f, 3.0f, 2);
    const double c = toneMagnitude (am, 0, rate, f0, start, length);
    EXPECT_NEAR (toneMagnitude (am, 0, rate, f0 * 4.0, start, length) / c, 0.5, 0.03);
    EXPECT_NEAR (toneMagnitude (am, 0, rate, f0 * 2.0, start, length) / c, 0.5, 0.03);
}

namespace
{
/** Note 60 of the default patch through MIDI, with this FM amount, FM CLEAN, mode and source. */
juce::AudioBuffer<float> playFm (float amount, float clean, int mode = 0, int source = 0)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    vesktest::setPlain (host.vesk(), "fm_amount", amount);
    vesktest::setPlain (host.vesk(), "fm_clean", clean);
    vesktest::setPlain (host.vesk(), "fm_mode", (float) mode);
    vesktest::setPlain (host.vesk(), "fm_source", (float) source);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    return host.renderSeconds (0.6).audio;
}
} // namespace

TEST (VoiceFm, TheCarrierKeepsItsTopAsTheIndexRisesFromZeroAndStaysCleanAtALargeOne)
{
    constexpr double rate = 48000.0, f0 = 261.6255653005986;
    constexpr int start = 9600, length = 16384;

    // An inaudible trace of modulation leaves the top of the spectrum where it
    // was: the energy above 10 kHz, and in the top octave's last stretch.
    struct Case
    {
        const char* what;
        float clean;
        int mode, source;
    };
    const Case cases[] = {
        { "PM, sine, FM CLEAN 0.5", 0.5f, 0, 0 },
        { "PM, sine, FM CLEAN 1", 1.0f, 0, 0 },
        { "RING, the wavetable itself, FM CLEAN 1", 1.0f, 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto off = playFm (0.0f, c.clean, c.mode, c.source);
        const auto trace = playFm (0.001f, c.clean, c.mode, c.source);
        for (const double hz : { 10000.0, 18000.0 })
        {
            const double before = measure::energyFractionAbove (off, 0, rate, hz, start, length);
            ASSERT_GT (before, 1.0e-5) << hz;
            EXPECT_NEAR (10.0 * std::log10 (measure::energyFractionAbove (trace, 0, rate, hz, start, length) / before), 0.0, 1.0)
                << hz;
        }
    }

    // A large index with FM CLEAN full reserves the whole sideband reach:
    // nothing folds back off the note's harmonic grid.
    const auto heavy = playFm (1.0f, 1.0f);
    EXPECT_LT (vesktest::offGridEnergyFraction (heavy, 0, rate, f0, start, 14), 1.0e-6);
    EXPECT_EQ (measure::nonFiniteCount (heavy), 0);
}
