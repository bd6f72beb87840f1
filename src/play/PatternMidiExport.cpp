/*
 * Renders a pattern offline and converts the notes it produces into a MIDI file. The pass length
 * and tempo are settled first, then a private player runs block by block with the chord held, and
 * its note events are collected at absolute sample positions. These are finally scaled to ticks at
 * the same tempo, so the file's timing matches the render.
 */
#include "play/PatternMidiExport.h"

#include "play/PlayEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VeskPlay::midiexport
{
// Zero, negative, infinite and NaN tempos all become 120, so later divisions by the tempo are
// defined.
double exportTempo (double hostTempo) noexcept { return hostTempo > 0.0 && std::isfinite (hostTempo) ? hostTempo : 120.0; }

std::int64_t passSamples (const Params& params, const Pattern& pattern, double tempo) noexcept
{
    // Steps per second. At 120 with quarter-length 0.25 this is 2 / 0.25 = 8, so eight steps last
    // 48000 samples. The lower limits prevent a division by zero.
    const double stepRate = params.syncon ? (tempo / 60.0) / std::max ((double) params.stepLenQuarters, 0.0001)
                                          : std::max ((double) params.rate, 0.001);
    const double pass = std::max (pattern.length, 1) * sampleRate / stepRate;
    // The cap is tested on the double, because converting an oversized or non-finite value to an
    // integer is undefined.
    return pass >= (double) maxPassSamples || ! std::isfinite (pass) ? maxPassSamples : (std::int64_t) pass;
}

namespace
{
struct Ev
{
    bool on = false;
    int key = 0, channel = 1;
    std::int64_t sample = 0;
    int velocity = 0;
};

/** Tempo as the meta event stores it: microseconds per quarter note. */
juce::MidiMessage tempoEvent (double tempo)
{
    // The value is stored as three bytes, highest first: tempo 120 gives 500000, written as 07 A1
    // 20.
    const auto micros = (int) std::lround (60000000.0 / tempo);
    const juce::uint8 data[] { 0xFF, 0x51, 0x03, (juce::uint8) (micros >> 16), (juce::uint8) (micros >> 8),
                               (juce::uint8) micros };
    return juce::MidiMessage (data, (int) sizeof (data), 0.0);
}
} // namespace

juce::MidiFile renderPassToMidi (const Params& settings, const Pattern& pattern, const Lanes& lanes,
                                 const std::vector<int>& chord, double hostTempo)
{
    auto params = settings;
    params.on = true;
    params.order = 14; // PATTERN: the steps pick the held notes
    const double tempo = exportTempo (hostTempo);
    const auto end = passSamples (params, pattern, tempo) + tailSamples;

    // The player is large and keeps its buffers reserved: off the stack.
    auto player = std::make_unique<PlayEngine>();
    player->tempo = tempo; // the synced step clock runs at the tempo a host block would set
    juce::MidiBuffer block;
    block.ensureSize (4096);
    const auto& held = chord.empty() ? std::vector<int> { 60, 64, 67 } : chord;
    // The chord enters once, at the first sample, and is given no note-offs, so it stays held for
    // the whole render.
    for (const int note : held)
        block.addEvent (juce::MidiMessage::noteOn (1, note & 0x7F, (juce::uint8) 100), 0);

    std::vector<Ev> events;
    double ppq = 0.0;
    const double ppqPerBlock = blockSize / sampleRate * tempo / 60.0;
    for (std::int64_t b = 0; b < end; b += blockSize, ppq += ppqPerBlock)
    {
        // The same buffer carries the chord in and the player's notes out.
        player->renderInto (block, blockSize, sampleRate, true, ppq, 0.0, 4, 4, params, pattern, lanes, nullptr,
                            nullptr);
        for (const auto meta : block)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOn())
                events.push_back ({ true, m.getNoteNumber(), m.getChannel(), b + meta.samplePosition, m.getVelocity() });
            else if (m.isNoteOff())
                events.push_back ({ false, m.getNoteNumber(), m.getChannel(), b + meta.samplePosition, 0 });
        }
        // Without this, the notes just collected would be fed back to the player as input for the
        // next block.
        block.clear();
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    if (events.empty())
        return file;

    juce::MidiMessageSequence track;
    track.addEvent (tempoEvent (tempo));
    // At 120 this is 2 * 960 / 48000 = 0.04, so sample 6000 lands on tick 240.
    const double ticksPerSample = tempo / 60.0 * ticksPerQuarter / sampleRate;
    for (const auto& e : events)
    {
        const int channel = juce::jlimit (1, 16, e.channel);
        // A velocity of at least 1 is needed, since a note-on with velocity 0 means a note-off in
        // MIDI.
        auto m = e.on ? juce::MidiMessage::noteOn (channel, e.key & 0x7F, (juce::uint8) juce::jlimit (1, 127, e.velocity))
                      : juce::MidiMessage::noteOff (channel, e.key & 0x7F, (juce::uint8) 0);
        m.setTimeStamp ((double) e.sample * ticksPerSample);
        track.addEvent (m);
    }
    // Links note-ons to their note-offs once all events are in the track.
    track.updateMatchedPairs();
    file.addTrack (track);
    return file;
}
} // namespace VeskPlay::midiexport
