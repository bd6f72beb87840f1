// Importing a note with a vibrato and playing it at its key: the played
// vibrato starts with the note where the recorded one stood at the note's
// start, so that the pitch heard over the held part (which leans to wherever
// the swing stands over a part cycle, and to where a body's resonance lifts
// the level) sits at the source's.
#include "analysis/sample/SampleFiles.h"

#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/ImportSources.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double rate = vesktest::sources::sourceRate;
constexpr double twoPi = 6.283185307179586;

struct Swing
{
    double phase = 0.0; // cycles, of a sine, at the note's start
    double peakCents = 0.0;
};

/** The sine at `hz` that fits the pitch of the partial at `keyHz` from
    `from` to `to` seconds after `start`: the partial's phase advance over
    10 ms between two Hann windows of six periods each. */
Swing vibratoSwing (const juce::AudioBuffer<float>& audio, int start, double keyHz, double hz, double from, double to)
{
    const int window = (int) (6.0 * rate / keyHz), hop = (int) (0.01 * rate);
    const float* x = audio.getReadPointer (0);
    const auto at = [&] (int first) {
        std::complex<double> z;
        for (int n = 0; n < window; ++n)
            z += (0.5 - 0.5 * std::cos (twoPi * n / window)) * (double) x[first + n]
                 * std::polar (1.0, -twoPi * keyHz * (first + n) / rate);
        return z;
    };
    // Least squares of the cents on 1, sin and cos.
    double m[3][4] {};
    const int last = std::min (start + (int) (to * rate), audio.getNumSamples()) - window - hop;
    for (int s = start + (int) (from * rate); s <= last; s += hop)
    {
        const double hzNow = keyHz + std::arg (at (s + hop) * std::conj (at (s))) / (twoPi * hop / rate);
        if (! (hzNow > 0.0))
            continue;
        const double cents = 1200.0 * std::log2 (hzNow / keyHz), t = (s + (hop + window) / 2 - start) / rate;
        const double basis[3] = { 1.0, std::sin (twoPi * hz * t), std::cos (twoPi * hz * t) };
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
                m[i][j] += basis[i] * basis[j];
            m[i][3] += basis[i] * cents;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs (m[i][i]) < 1.0e-12)
            return {};
        const double pivot = m[i][i];
        for (double& v : m[i])
            v /= pivot;
        for (int k = 0; k < 3; ++k)
            if (k != i)
            {
                const double f = m[k][i];
                for (int j = 0; j < 4; ++j)
                    m[k][j] -= f * m[i][j];
            }
    }
    const double s = m[1][3], c = m[2][3];
    return { std::atan2 (c, s) / twoPi, std::hypot (s, c) };
}

/** The note imported into a fresh processor and played at its key for its
    held time, from the note-on. */
juce::AudioBuffer<float> played (const vesktest::sources::SourceNote& note, const juce::File& folder)
{
    const auto file = folder.getChildFile ("played.wav");
    EXPECT_TRUE (vesktest::samples::writeAudio (file, note.channels, rate, 32));
    vesktest::TestHost host;
    host.processor().setNonRealtime (true);
    host.prepare (rate, 256);
    VeskAudioProcessor::SampleImportOutcome outcome;
    EXPECT_TRUE (host.vesk().importSample (file, true, nullptr, &outcome)) << outcome.message;
    host.renderSeconds (0.25);
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, note.midiNote, (juce::uint8) 100), start);
    host.addMidi (juce::MidiMessage::noteOff (1, note.midiNote), start + (juce::int64) std::lround (note.heldSeconds() * rate));
    const int latency = host.vesk().reportedLatencyNow();
    const auto out = host.renderSeconds (note.heldSeconds() + latency / rate).audio;
    juce::AudioBuffer<float> mono (1, out.getNumSamples() - latency);
    mono.clear();
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        mono.addFrom (0, 0, out, ch, latency, mono.getNumSamples(), 1.0f / (float) out.getNumChannels());
    return mono;
}
} // namespace

TEST (SampleImportVibratoPhase, AVibratoStartsWithThePlayedNoteWhereTheRecordedOneStood)
{
    // Saws bowed with a vibrato from their start (a 0.12 s rise), plain or
    // through a body whose narrow resonance far up swells a high partial as
    // the vibrato carries it across (which puts the onset found in the rise
    // far into it, and swings the level with the pitch), keyed from G#2 to
    // C5, at 4.5 to 7 Hz and 15 to 50 cents. The played note holds the
    // source's pitch, and its vibrato, where it carries one, swings in the
    // source's phase.
    struct Case
    {
        int key;
        double hz, cents, resonanceHz, peak;
    };
    const Case cases[] = {
        { 44, 6.0, 40.0, 0.0, 0.0 },         { 52, 6.0, 50.0, 0.0, 0.0 },         { 64, 4.5, 50.0, 0.0, 0.0 },
        { 72, 4.5, 15.0, 0.0, 0.0 },         { 54, 5.6, 26.0, 6150.0, 40.0 },     { 56, 5.2, 50.0, 6150.0, 40.0 },
        { 68, 7.0, 40.0, 6150.0, 40.0 },     { 56, 5.6, 26.0, 7000.0, 80.0 },     { 60, 5.6, 26.0, 7000.0, 80.0 },
        { 61, 5.6, 40.0, 7000.0, 80.0 },     { 67, 5.6, 40.0, 7000.0, 80.0 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        vesktest::sources::SwingSpec spec;
        spec.family = juce::String (c.key) + " with " + juce::String (c.cents, 0) + " cents at " + juce::String (c.hz, 1)
                      + " Hz" + (c.peak > 0.0 ? " through " + juce::String (c.resonanceHz, 0) + " Hz x" + juce::String (c.peak, 0) : "");
        spec.midiNote = c.key, spec.vibratoHz = c.hz, spec.vibratoCents = c.cents;
        spec.throughBody = c.peak > 0.0;
        spec.highResonanceHz = c.resonanceHz, spec.highResonancePeak = c.peak;
        const auto note = vesktest::sources::swingingNote (spec);

        const auto s = vesktest::importAndPlay (note, folder.folder());
        ASSERT_TRUE (s.imported) << spec.family << ": " << s.message;
        EXPECT_TRUE (s.pitchOnTarget()) << spec.family << ": " << s.pitchError() << " cents off the source";

        juce::AudioBuffer<float> source (1, (int) note.channels.front().size());
        source.copyFrom (0, 0, note.channels.front().data(), source.getNumSamples());
        const auto render = played (note, folder.folder());
        const int onset = (int) std::lround (note.onset * rate);
        const double to = note.heldSeconds() - 0.05;
        const auto heard = vibratoSwing (source, onset, note.keyHz(), c.hz, 0.25, to);
        const auto swung = vibratoSwing (render, 0, note.keyHz(), c.hz, 0.25, to);
        ASSERT_NEAR (heard.peakCents, 0.5 * c.cents, 0.1 * c.cents) << spec.family << ": the source's swing misread";
        if (swung.peakCents < 0.5 * heard.peakCents)
            continue; // no vibrato carried: nothing to hold in phase
        const double apart = swung.phase - heard.phase;
        EXPECT_NEAR (apart - std::round (apart), 0.0, 0.1) << spec.family << ": the played vibrato's phase, in cycles";
    }
}
