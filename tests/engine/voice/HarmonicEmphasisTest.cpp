// The PLAY harmonic emphasis, heard through the host: a held key arpeggiated
// by the pattern player whose HARMONIC lane names an overtone.
#include "engine/wavetable/TableParams.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr double noteHz = 220.0; // A3

/** Level of the third overtone over the fundamental, in dB, of one second of a held A3. */
double overtoneOverFundamentalDb (bool playOn, float amount, int harmonic)
{
    vesktest::TestHost host;
    host.prepare (rate, 256);
    // Offline, every block waits for the saw's tables, so a busy machine can't
    // leave the first half second on the start-up shape.
    host.processor().setNonRealtime (true);
    auto& p = host.vesk();
    vesktest::setPlain (p, "play_on", playOn ? 1.0f : 0.0f);
    vesktest::setPlain (p, "play_gate", 1.0f);
    vesktest::setPlain (p, "play_harm_amount", amount);
    vesktest::setPlain (p, "play_harm_width", 0.5f);
    vesktest::setPlain (p, "shape", (float) shapeSaw); // every overtone present
    auto lanes = p.getLiveLanes();
    lanes.harmonic.v.fill (harmonic);
    p.setLiveContent (p.getLivePattern(), lanes);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    const auto r = host.render ((int) rate / 256);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (r.audio), 0);
    const int start = (int) (0.5 * rate), length = (int) (0.4 * rate);
    const double third = vesktest::measure::toneAmplitude (r.audio, 0, rate, 3.0 * noteHz, start, length);
    const double first = vesktest::measure::toneAmplitude (r.audio, 0, rate, noteHz, start, length);
    return 20.0 * std::log10 ((third + 1.0e-12) / (first + 1.0e-12));
}
} // namespace

TEST (HarmonicEmphasis, RaisesTheNamedOvertoneOfPatternNotesOnly)
{
    const double plain = overtoneOverFundamentalDb (true, 0.0f, 3);
    const double full = overtoneOverFundamentalDb (true, 1.0f, 3);
    EXPECT_NEAR (full - plain, 18.0, 2.5) << "full amount peaks +18 dB on the third overtone";

    const double half = overtoneOverFundamentalDb (true, 0.5f, 3);
    EXPECT_NEAR (half - plain, 9.0, 2.0);

    // Harmonic 0 names no overtone: the band fades out.
    EXPECT_NEAR (overtoneOverFundamentalDb (true, 1.0f, 0), plain, 0.5);

    // A played note that did not come from the pattern player is left alone.
    const double live = overtoneOverFundamentalDb (false, 0.0f, 3);
    EXPECT_NEAR (overtoneOverFundamentalDb (false, 1.0f, 3), live, 0.5);
}
