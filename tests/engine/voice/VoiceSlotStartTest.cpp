#include "processor/PluginProcessor.h"
#include "processor/block/RoutingBlock.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;
using vesktest::setPlain;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr double secondNote = 1.875; // 3.75 cycles of a quarter note at 120 BPM: a running sine is at its trough
constexpr int lfo = 0, step = 3, pachinko = 6, mseg = 8;
constexpr int autoAnchor = 0, noteOnAnchor = 1, songPosition = 2, freeAnchor = 3;
constexpr int oneShot = 1, loop = 2, byVoices = 0, byKeys = 1;

/** How slot 1 is set up, and how the second strike of note 57 comes. */
struct Strikes
{
    bool mono = false;       // GLIDE MONO: one voice, legato while a key is down
    int source = lfo;
    int anchor = autoAnchor;
    bool retrig = false;
    bool synced = true;      // a quarter note at 120 BPM, else a free 2 Hz
    bool songPlaying = false;
    bool keyHeld = false;    // the first key is still down at the second strike
    int envMode = oneShot;
    int trigger = byVoices;
    int shape = 0;           // SINE
    float semitones = 2.0f;  // pitch swing at full slot output
};

/** Note 57 at the start and again at `secondNote`, with slot 1 on pitch.
    Unless the key is held, the first note is let go at 1.6 s. */
juce::AudioBuffer<float> strikeTwice (const Strikes& s)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "glidemode", s.mono ? 2.0f : 0.0f);
    setPlain (p, "lfo1_syncon", s.synced ? 1.0f : 0.0f);
    setPlain (p, "lfo1_syncnum", 1.0f);
    setPlain (p, "lfo1_syncden", 4.0f);
    setPlain (p, "lfo1_rate", s.shape == 0 ? 0.445f : 0.0f); // 2.004 Hz, or 0.05 Hz
    setPlain (p, "lfo1_shape", (float) s.shape);
    setPlain (p, "lfo1_retrig", s.retrig ? 1.0f : 0.0f);
    setPlain (p, "lfo1_depth", 1.0f);
    setPlain (p, "lfo1_glide", 0.0f);
    setPlain (p, "lfo1_lock", 1.0f);
    setPlain (p, "lfo1_scatter", 1.0f);
    host.restoreWith ({ { "lfo1Source", s.source }, { "lfo1MsegAnchor", s.anchor }, { "lfo1EnvMode", s.envMode },
                        { "lfo1MsegTrigger", s.trigger }, { "lfo1Steps", "4;0;0;0,-1,-1,-1;1,1,1,1" } });
    p.setMsegModel (0, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.0000 1.0000");
    p.setRouting (0, veskblock::targets::pitch, s.semitones / 48.0f);
    host.setTransport (120.0, 0.0, s.songPlaying);
    host.prepare (rate, 240);
    // Two seconds of silence first: whole cycles of every clock, which ends
    // up where it started, except for a one-shot MSEG, which has run out.
    host.render (400);

    const int late = host.processor().getLatencySamples();
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), start);
    if (! s.keyHeld)
        host.addMidi (juce::MidiMessage::noteOff (1, 57), start + (int) (1.6 * rate));
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), start + (int) (secondNote * rate));
    const auto audio = host.renderSeconds (secondNote + 0.2).audio;
    EXPECT_EQ (measure::nonFiniteCount (audio), 0);

    juce::AudioBuffer<float> out (1, audio.getNumSamples() - late);
    out.copyFrom (0, 0, audio, 0, late, out.getNumSamples());
    return out;
}

/** The pitch against note 57 over 20 ms from `seconds` on. */
double semitonesAt (const juce::AudioBuffer<float>& audio, double seconds)
{
    const double hz = measure::fundamentalHz (audio, 0, rate, (int) (seconds * rate), (int) (0.02 * rate), 90.0, 500.0);
    return 12.0 * std::log2 (hz / 220.0);
}
} // namespace

TEST (VoiceSlotStart, NoteStartsRestartTheSlotsTheirTriggerSettingsAsk)
{
    // A restarted slot sounds the second note as it sounded the first, from
    // the start of its cycle; one that runs on is elsewhere in its cycle by then.
    struct Case
    {
        const char* name;
        Strikes strikes;
        bool restarts;
    };
    const Case cases[] = {
        { "LFO with RETRIG", { .retrig = true }, true },
        { "LFO without RETRIG", {}, false },
        { "LFO anchored to NOTE-ON, first key", { .anchor = noteOnAnchor }, true },
        { "LFO anchored to NOTE-ON, a key still down", { .anchor = noteOnAnchor, .keyHeld = true }, false },
        { "LFO anchored to NOTE-ON with RETRIG, a key still down",
          { .anchor = noteOnAnchor, .retrig = true, .keyHeld = true }, true },
        { "LFO with RETRIG, MONO after the key went up", { .mono = true, .retrig = true }, true },
        { "LFO with RETRIG, MONO legato", { .mono = true, .retrig = true, .keyHeld = true }, false },
        { "FREE LFO with RETRIG", { .anchor = freeAnchor, .retrig = true }, false },
        { "unsynced LFO on SONG POSITION with RETRIG", { .anchor = songPosition, .retrig = true, .synced = false }, true },
        { "synced LFO on the playing SONG POSITION with RETRIG",
          { .anchor = songPosition, .retrig = true, .songPlaying = true }, false },
        { "STEP with RETRIG", { .source = step, .retrig = true }, true },
        { "STEP without RETRIG", { .source = step }, false },
        { "PACHINKO with RETRIG replays its first cell", { .source = pachinko, .retrig = true }, true },
        { "one-shot MSEG of the voices, first key", { .source = mseg }, true },
        { "one-shot MSEG of the voices, a key still down", { .source = mseg, .keyHeld = true }, false },
        { "one-shot MSEG of the keys with RETRIG, a key still down",
          { .source = mseg, .retrig = true, .keyHeld = true, .trigger = byKeys }, false },
        { "looping MSEG, first key", { .source = mseg, .envMode = loop }, false },
        { "looping MSEG anchored to NOTE-ON, first key", { .source = mseg, .anchor = noteOnAnchor, .envMode = loop }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto audio = strikeTwice (c.strikes);
        const double first = semitonesAt (audio, 0.0), second = semitonesAt (audio, secondNote);
        if (c.restarts)
            EXPECT_NEAR (second, first, 0.3) << "the second note starts where the first did";
        else
            EXPECT_GT (std::abs (second - first), 1.0) << "the slot runs on through the second note";
    }
}

TEST (VoiceSlotStart, RandomShapesDrawFreshValuesWhereTheyRestart)
{
    // A "Steppy RND" LFO of a 20 s cycle holds one value throughout unless a
    // note start draws it anew.
    struct Case
    {
        const char* name;
        Strikes strikes;
        bool draws;
    };
    const Case cases[] = {
        { "with RETRIG", { .retrig = true, .synced = false, .shape = 4, .semitones = 12.0f }, true },
        { "anchored to NOTE-ON, first key", { .anchor = noteOnAnchor, .synced = false, .shape = 4, .semitones = 12.0f }, true },
        { "anchored to NOTE-ON, a key still down",
          { .anchor = noteOnAnchor, .synced = false, .keyHeld = true, .shape = 4, .semitones = 12.0f }, false },
        { "without RETRIG", { .synced = false, .shape = 4, .semitones = 12.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto audio = strikeTwice (c.strikes);
        const double held = semitonesAt (audio, 1.4), second = semitonesAt (audio, secondNote + 0.005);
        if (c.draws)
            EXPECT_GT (std::abs (second - held), 0.5) << "a new value at the second note";
        else
            EXPECT_NEAR (second, held, 0.1) << "the value the first note had";
    }
}
