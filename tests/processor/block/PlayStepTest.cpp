#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// The pattern player in the audio block, through the host's path: MIDI and
// transport in, the plug-in's MIDI output, the voices and the audio out.

using vesktest::TestHost;

namespace
{
constexpr double rate = 48000.0;

struct NoteEvent
{
    juce::int64 time = 0;
    bool on = false;
    int note = 0;
    int velocity = 0;
};

std::vector<NoteEvent> noteEvents (const juce::MidiBuffer& midi)
{
    std::vector<NoteEvent> out;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOnOrOff())
            out.push_back ({ meta.samplePosition, m.isNoteOn(), m.getNoteNumber(), m.getVelocity() });
    }
    return out;
}

std::vector<juce::int64> onTimes (const std::vector<NoteEvent>& events)
{
    std::vector<juce::int64> t;
    for (const auto& e : events)
        if (e.on)
            t.push_back (e.time);
    return t;
}

std::vector<int> onNotes (const std::vector<NoteEvent>& events)
{
    std::vector<int> n;
    for (const auto& e : events)
        if (e.on)
            n.push_back (e.note);
    return n;
}

/** A host with PLAY on (1/16 steps at 120 BPM unless changed), rendering
    and collecting the plug-in's MIDI output at absolute sample positions. */
struct PlayRig
{
    TestHost host;
    juce::MidiBuffer out;
    juce::AudioBuffer<float> audio;

    explicit PlayRig (int blockSize, bool sideChain = false)
    {
        host.prepare (rate, blockSize, sideChain);
        set ("play_on", 1.0f);
    }

    void set (const char* id, float plain) { vesktest::setPlain (host.vesk(), id, plain); }
    void key (int note, bool down, juce::int64 at)
    {
        host.addMidi (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), at);
    }

    /** Renders whole blocks up to at least this absolute sample. */
    void renderTo (juce::int64 sample)
    {
        const int blocks = (int) ((sample - host.samplesRendered() + host.blockSize() - 1) / host.blockSize());
        if (blocks < 1)
            return;
        auto r = host.render (blocks);
        out.addEvents (r.midiOut, 0, -1, 0);
        const int before = audio.getNumSamples();
        audio.setSize (r.audio.getNumChannels(), before + r.audio.getNumSamples(), true);
        for (int c = 0; c < r.audio.getNumChannels(); ++c)
            audio.copyFrom (c, before, r.audio, c, 0, r.audio.getNumSamples());
    }

    std::vector<NoteEvent> events() const { return noteEvents (out); }

    int liveVoices (bool keyHeldOnly = false)
    {
        auto& p = host.vesk();
        int n = 0;
        for (int i = 0; i < p.numConstructedVoices(); ++i)
            n += (p.voiceAt (i).isLive() && (! keyHeldOnly || p.voiceAt (i).keyHeld)) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (PlayStep, SixteenthsAt120BpmFallOnExactSamplesAtEveryBlockSize)
{
    // A step is 6000 samples; gate 0.5 ends each note 3000 samples later;
    // swing 0.9 delays every odd step by 5400 samples.
    struct Case
    {
        float swing;
        std::vector<juce::int64> ons;
    };
    for (const auto& c : { Case { 0.0f, { 0, 6000, 12000, 18000, 24000, 30000 } },
                           Case { 0.75f, { 0, 10500, 12000, 22500, 24000, 34500 } } })
        for (int blockSize : { 64, 441, 512 })
        {
            SCOPED_TRACE (juce::String (blockSize) + " samples, swing " + juce::String (c.swing));
            PlayRig rig (blockSize);
            rig.set ("play_swing", c.swing);
            rig.key (60, true, 0);
            rig.renderTo (35000);

            const auto events = rig.events();
            EXPECT_EQ (onTimes (events), c.ons);
            if (c.swing == 0.0f)
                for (const auto& e : events)
                    EXPECT_EQ (e.time % 6000, e.on ? 0 : 3000) << "note " << (e.on ? "on" : "off") << " at " << e.time;
        }
}

TEST (PlayStep, FreeRateWithTheHostPlayingCountsStepsFromThePosition)
{
    // One block of a second: steps k = 42, 43, 44 of 1/16 at position 10.3
    // (step 41.2) follow each other at the free rate, 0.05 * 4000^0.5 Hz.
    PlayRig rig (48000);
    rig.set ("play_syncon", 0.0f);
    rig.set ("play_rate", 0.5f);
    rig.host.setTransport (120.0, 10.3, true);
    rig.key (60, true, 0);
    rig.renderTo (48000);

    const double stepSamples = rate / (0.05 * std::sqrt (4000.0));
    std::vector<juce::int64> expected;
    for (int k = 42; k <= 44; ++k)
        expected.push_back ((juce::int64) std::floor ((k - 41.2) * stepSamples));
    EXPECT_EQ (onTimes (rig.events()), expected);
}

TEST (PlayStep, RateKnobEndsGiveTheSlowestAndFastestFreeRates)
{
    // 200 Hz is a step every 240 samples; 0.05 Hz one every 20 seconds.
    for (const auto& [knob, steps] : { std::pair { 1.0f, 20 }, std::pair { 0.0f, 1 } })
    {
        PlayRig rig (480);
        rig.set ("play_syncon", 0.0f);
        rig.set ("play_rate", knob);
        rig.key (60, true, 0);
        rig.renderTo (4800);
        const auto ons = onTimes (rig.events());
        ASSERT_EQ ((int) ons.size(), steps);
        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_EQ (ons[i], 240 * (juce::int64) i);
    }
}

TEST (PlayStep, PlayOffPassesMidiToTheVoicesAndSendsNothingOut)
{
    PlayRig rig (256);
    rig.set ("play_on", 0.0f);
    rig.key (60, true, 100);
    rig.key (64, true, 300);
    rig.renderTo (12000);
    EXPECT_TRUE (rig.events().empty());
    EXPECT_EQ (rig.liveVoices (true), 2);
    EXPECT_GT (vesktest::measure::rms (rig.audio, 0, 6000, 6000), 1.0e-3f);
}

TEST (PlayStep, MidiOutSwitchedOffSendsNothingWhileTheVoicesStillPlay)
{
    PlayRig rig (256);
    rig.set ("play_midiout", 0.0f);
    rig.key (60, true, 0);
    rig.renderTo (12000);
    EXPECT_TRUE (rig.out.isEmpty());
    EXPECT_GT (vesktest::measure::rms (rig.audio, 0, 0, 12000), 1.0e-3f);
}

TEST (PlayStep, TurningPlayOnDuringAHeldChordReleasesItAndArpeggiatesIt)
{
    PlayRig rig (256);
    rig.set ("play_on", 0.0f);
    rig.key (60, true, 0);
    rig.key (64, true, 0);
    rig.key (67, true, 0);
    rig.renderTo (2560);
    ASSERT_EQ (rig.liveVoices (true), 3);

    rig.set ("play_on", 1.0f);
    rig.renderTo (2560 + 256);
    // The chord that played through is released at the block's start; the
    // player's first step strikes the lowest note at the same offset.
    EXPECT_EQ (rig.liveVoices (true), 1);
    rig.renderTo (2560 + 3 * 6000 - 256);
    EXPECT_EQ (onNotes (rig.events()), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (onTimes (rig.events()).front(), 2560);
}

TEST (PlayStep, TurningPlayOffSendsTheSoundingNotesTheirOffsAtOnceToVoicesAndMidiOut)
{
    for (const char* id : { "play_on", "play_midiout" })
    {
        SCOPED_TRACE (id);
        PlayRig rig (256);
        rig.key (60, true, 0);
        rig.renderTo (1024); // the first note sounds until 3000
        ASSERT_EQ (rig.events().size(), 1u);

        rig.set (id, 0.0f);
        rig.renderTo (1024 + 256);
        const auto events = rig.events();
        ASSERT_EQ (events.size(), 2u) << "the note-off is sent although the output has closed";
        EXPECT_FALSE (events[1].on);
        EXPECT_EQ (events[1].note, 60);
        EXPECT_EQ (events[1].time, 1024);
        if (juce::String (id) == "play_on")
            EXPECT_EQ (rig.liveVoices (true), 0) << "the voices were sent the note-off too";
        else
            EXPECT_EQ (rig.liveVoices (true), 1) << "the player goes on sounding";

        rig.renderTo (30000);
        EXPECT_EQ (rig.events().size(), 2u) << "nothing more reaches the MIDI output";
    }
}

TEST (PlayStep, PanicOrANewPrepareSendsTheOwedNoteOffsInTheNextBlock)
{
    for (bool viaPrepare : { false, true })
    {
        SCOPED_TRACE (viaPrepare ? "prepare" : "panic");
        PlayRig rig (256);
        rig.key (60, true, 0);
        rig.key (67, true, 0);
        rig.set ("play_order", 10.0f); // CHORD: both notes on every step
        rig.renderTo (512);
        ASSERT_EQ (rig.events().size(), 2u);

        if (viaPrepare)
            rig.host.prepare (rate, 256);
        else
            rig.host.vesk().panicRequested = true;
        rig.set ("play_on", 0.0f);
        rig.renderTo (768);
        const auto events = rig.events();
        ASSERT_EQ (events.size(), 4u);
        for (size_t i = 2; i < 4; ++i)
        {
            EXPECT_FALSE (events[i].on);
            EXPECT_EQ (events[i].time, 512);
        }
    }
}

TEST (PlayStep, SustainPedalLatchesTheChordAndNeverReachesTheVoices)
{
    PlayRig rig (256);
    rig.host.addMidi (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    rig.key (60, true, 0);
    rig.key (60, false, 1000);
    rig.renderTo (4 * 6000 - 256);
    EXPECT_EQ (onTimes (rig.events()), (std::vector<juce::int64> { 0, 6000, 12000, 18000 }));
    for (int i = 0; i < rig.host.vesk().numConstructedVoices(); ++i)
        EXPECT_FALSE (rig.host.vesk().voiceAt (i).sustained);
}

TEST (PlayStep, AllNotesOffEndsEverySoundingPatternNoteOnce)
{
    PlayRig rig (256);
    rig.set ("play_order", 10.0f); // CHORD
    rig.set ("play_gate", 2.0f);   // notes overlap the next step
    for (int n : { 60, 64, 67 })
        rig.key (n, true, 0);
    rig.host.addMidi (juce::MidiMessage::allNotesOff (1), 6300);
    rig.renderTo (6400);

    // Two steps struck the chord; the second strike's notes and the first's
    // still sound: one note-off for each sounding note, at the event's time.
    int offsAtPanic = 0, offs = 0;
    for (const auto& e : rig.events())
        if (! e.on)
        {
            ++offs;
            offsAtPanic += e.time == 6300 ? 1 : 0;
        }
    EXPECT_EQ (offsAtPanic, 6);
    EXPECT_EQ (offs, 6);
    EXPECT_EQ (rig.liveVoices (true), 0);
}

TEST (PlayStep, HostJumpingBackPlaysTheNewPositionAndReturnsToTheDrawnPattern)
{
    PlayRig rig (512);
    auto lanes = rig.host.vesk().getLiveLanes();
    lanes.vel.length = 8;
    for (int i = 0; i < 8; ++i)
        lanes.vel.v[(size_t) i] = 0.5f + 0.05f * (float) i;
    rig.host.vesk().setLiveContent (rig.host.vesk().getLivePattern(), lanes);
    rig.set ("play_lock", 0.0f);
    rig.set ("play_drift", 1.0f);
    rig.host.setTransport (120.0, 4.0, true);
    rig.key (60, true, 0);
    rig.renderTo (48000);

    VeskPlay::Pattern pattern;
    VeskPlay::Lanes playing;
    ASSERT_TRUE (rig.host.vesk().readPlayingPattern (pattern, playing));
    ASSERT_NE (playing.vel.v, lanes.vel.v) << "the lanes evolved while playing";

    // Back to quarter-note position 2.01: the next step is 2.25, 5760 samples on.
    const auto jumpAt = rig.host.samplesRendered();
    rig.host.setTransport (120.0, 2.01 - (double) jumpAt / rate * 2.0, true);
    rig.renderTo (jumpAt + 512);
    ASSERT_TRUE (rig.host.vesk().readPlayingPattern (pattern, playing));
    EXPECT_EQ (playing.vel.v, lanes.vel.v);

    rig.renderTo (jumpAt + 12000);
    auto ons = onTimes (rig.events());
    ons.erase (ons.begin(), std::find_if (ons.begin(), ons.end(), [&] (auto t) { return t >= jumpAt; }));
    EXPECT_EQ (ons, (std::vector<juce::int64> { jumpAt + 5760, jumpAt + 11760 }));
}

TEST (PlayStep, TransportStartRealignsTheGridWithoutRestartingTheOrder)
{
    PlayRig rig (256);
    for (int n : { 60, 64, 67 })
        rig.key (n, true, 0);
    rig.renderTo (7680); // steps at 0 and 6000 played 60 and 64

    rig.host.setTransport (120.0, 0.1 - 7680.0 / rate * 2.0, true); // ppq 0.1 at the next block
    rig.renderTo (7680 + 6000);
    const auto events = rig.events();
    EXPECT_EQ (onNotes (events), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (onTimes (events).back(), 7680 + 3600) << "the next 1/16 line of the host, ppq 0.25";
}

TEST (PlayStep, RatchetsStrikeSeveralTimesWithinTheStep)
{
    PlayRig rig (256);
    auto lanes = rig.host.vesk().getLiveLanes();
    lanes.ratchet.v.fill (4);
    rig.host.vesk().setLiveContent (rig.host.vesk().getLivePattern(), lanes);
    rig.set ("play_gate", 1.0f);
    rig.key (60, true, 0);
    rig.renderTo (6000 - 256);
    // Four strikes of 1500 samples each in the first step, each ending at
    // 0.95 of its share.
    const auto events = rig.events();
    EXPECT_EQ (onTimes (events), (std::vector<juce::int64> { 0, 1500, 3000, 4500 }));
    for (const auto& e : events)
        if (! e.on)
            EXPECT_EQ (e.time % 1500, 1425);
    EXPECT_GT (vesktest::measure::rms (rig.audio, 0, 0, 6000), 1.0e-3f);
}

TEST (PlayStep, ReaderCopyingThePlayingPatternNeverSeesATornCopy)
{
    PlayRig rig (64);
    auto pattern = rig.host.vesk().getLivePattern();
    rig.key (60, true, 0);
    rig.renderTo (64);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, whole { 0 };
    std::thread reader ([&] {
        VeskPlay::Pattern p;
        VeskPlay::Lanes l;
        while (! done.load())
            if (rig.host.vesk().readPlayingPattern (p, l))
            {
                ++whole;
                for (int i = 0; i < VeskPlay::maxSteps; ++i)
                    torn += p.steps[(size_t) i].index != p.steps[0].index ? 1 : 0;
            }
    });
    // The message thread's edits are stand-ins here: each block plays a
    // pattern whose steps all carry the same index.
    for (int b = 0; b < 400; ++b)
    {
        for (auto& s : pattern.steps)
            s.index = b % 7;
        rig.host.vesk().setLiveContent (pattern, rig.host.vesk().getLiveLanes());
        rig.renderTo (64 * (b + 2));
    }
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (whole.load(), 0);
}

TEST (PlayStep, LiveEditsFromTheMessageThreadArePlayedWholeNeverHalfCopied)
{
    PlayRig rig (64);
    rig.set ("play_lock", 1.0f);
    auto first = rig.host.vesk().getLivePattern(); // edit 0: every index 0, length 1
    first.length = 1;
    rig.host.vesk().setLiveContent (first, rig.host.vesk().getLiveLanes());
    rig.renderTo (64);

    // Each edit n gives every step the index n and the length 1 + n % 64, so
    // a pattern mixing two edits shows in the copy the player plays.
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        auto& p = rig.host.vesk();
        VeskPlay::Pattern pattern = p.getLivePattern();
        const VeskPlay::Lanes lanes = p.getLiveLanes();
        for (int n = 1; ! done.load(); ++n)
        {
            pattern.length = 1 + n % 64;
            for (auto& s : pattern.steps)
                s.index = n;
            p.setLiveContent (pattern, lanes);
        }
    });
    int mixed = 0, changes = 0, last = -1;
    // A starved writer (a loaded machine) gets more blocks to show its edits.
    for (int b = 0; b < 2000 || (changes <= 10 && b < 40000); ++b)
    {
        rig.renderTo (64 * (b + 2));
        VeskPlay::Pattern played;
        VeskPlay::Lanes playedLanes;
        ASSERT_TRUE (rig.host.vesk().readPlayingPattern (played, playedLanes));
        const int n = played.steps[0].index;
        changes += n != last ? 1 : 0;
        last = n;
        bool whole = played.length == 1 + n % 64;
        for (const auto& s : played.steps)
            whole = whole && s.index == n;
        mixed += whole ? 0 : 1;
    }
    done = true;
    writer.join();
    EXPECT_EQ (mixed, 0);
    EXPECT_GT (changes, 10) << "the player took the edits as they came";
}

TEST (PlayStep, SideChainPitchHoldsTheNoteTheArpeggioPlays)
{
    PlayRig rig (256, true);
    rig.set ("play_source", 1.0f);
    rig.host.setSideChain ([] (int, juce::int64 s) { return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) s / rate); });
    rig.renderTo (48000);
    const auto notes = onNotes (rig.events());
    ASSERT_FALSE (notes.empty());
    for (int n : notes)
        EXPECT_EQ (n, 69);

    // Silence on the side chain for more than 100 ms lets the note go.
    rig.host.setSideChain ([] (int, juce::int64) { return 0.0f; });
    rig.renderTo (48000 + 24000);
    const auto heard = onTimes (rig.events()).size();
    rig.renderTo (48000 + 72000);
    EXPECT_EQ (onTimes (rig.events()).size(), heard);
}

TEST (PlayStep, AtFullGateEachNoteEndsBeforeTheNextStartsOnTheSameSample)
{
    // Gate 1 ends a step's note exactly where the next step starts; the
    // note-off must come first, or the repeated key's new note is released
    // at once and the pattern falls silent after its first step.
    PlayRig rig (512);
    rig.set ("play_gate", 1.0f);
    rig.key (57, true, 0);
    rig.renderTo (4 * 6000);
    const auto events = rig.events();
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].time == events[i - 1].time)
            EXPECT_TRUE (! events[i - 1].on && events[i].on) << "at sample " << events[i].time;
    for (int step = 1; step < 4; ++step)
        EXPECT_GT (vesktest::measure::rms (rig.audio, 0, step * 6000 + 1000, 4000), 1.0e-3f) << "step " << step;
}
