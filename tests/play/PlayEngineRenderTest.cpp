#include "play/PlayEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The pattern player's block entry: MIDI in, the synth's MIDI out, on the
// host's clock, with launches from the slot bank.

using namespace VeskPlay;

namespace
{
constexpr double rate = 48000.0;

/** Renders the player block by block on a host clock at 120 BPM and
    collects the synth's events at absolute sample times. */
struct RenderRig
{
    PlayEngine engine;
    Params params;
    Pattern pattern;
    Lanes lanes;
    SlotBank bank;
    int blockSize = 512;
    bool playing = true;
    double startPpq = 0.0;
    juce::int64 position = 0;
    juce::MidiBuffer midi, midiOut;
    std::vector<std::pair<juce::int64, juce::MidiMessage>> synth;

    RenderRig()
    {
        params.on = true;
        midi.ensureSize (65536);
        midiOut.ensureSize (65536);
    }

    double ppqNow() const { return startPpq + (double) position / rate * 2.0; }

    /** Gives a slot content that plays an octave up, and marks it used. */
    void useSlot (int slot, int transpose = 12)
    {
        auto& s = bank.slots[(size_t) slot];
        s.used = true;
        s.snapshot.params.transpose = transpose;
        bank.publish (slot);
    }

    void block (std::initializer_list<std::pair<int, juce::MidiMessage>> events = {})
    {
        midi.clear();
        for (const auto& [at, m] : events)
            midi.addEvent (m, at);
        const double ppq = ppqNow();
        engine.renderInto (midi, blockSize, rate, playing, playing ? ppq : 0.0, std::floor (ppq / 4.0) * 4.0, 4, 4,
                           params, pattern, lanes, &bank, &midiOut);
        for (const auto meta : midi)
            synth.push_back ({ position + meta.samplePosition, meta.getMessage() });
        position += blockSize;
    }

    void blocksUntil (juce::int64 sample)
    {
        while (position < sample)
            block();
    }

    std::vector<juce::int64> onTimes() const
    {
        std::vector<juce::int64> t;
        for (const auto& [at, m] : synth)
            if (m.isNoteOn())
                t.push_back (at);
        return t;
    }

    std::vector<int> onNotes() const
    {
        std::vector<int> n;
        for (const auto& [at, m] : synth)
            if (m.isNoteOn())
                n.push_back (m.getNoteNumber());
        return n;
    }
};

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
} // namespace

TEST (PlayEngineRender, SwingDelaysOddStepsByAtMostNineTenthsOfAStep)
{
    for (float swing : { 0.9f, 1.5f })
    {
        RenderRig r;
        r.playing = false;
        r.params.swing = swing;
        r.block ({ { 0, on (60) } });
        r.blocksUntil (30000);
        EXPECT_EQ (r.onTimes(), (std::vector<juce::int64> { 0, 11400, 12000, 23400, 24000 }));
    }
}

TEST (PlayEngineRender, StepLengthSwitchWaitsForTheNextBeatBarOrPatternStart)
{
    // 1/16 steps at 120 BPM (6000 samples); halved from the switch on.
    struct Case
    {
        int mode;
        juce::int64 switchAt;
    };
    for (const auto& c : { Case { 2, 24000 }, Case { 3, 96000 }, Case { 4, 48000 }, Case { 1, 6000 } })
    {
        SCOPED_TRACE (c.mode);
        RenderRig r;
        r.params.stepLenSwitch = c.mode;
        r.block ({ { 0, on (60) } });
        r.blocksUntil (2560); // quarter position 0.1
        r.params.stepLenExp = 1;
        r.blocksUntil (c.switchAt + 12000);

        std::vector<juce::int64> expected;
        for (juce::int64 t = 0; t < c.switchAt; t += 6000)
            expected.push_back (t);
        for (juce::int64 t = c.switchAt; t < r.position; t += 3000)
            expected.push_back (t);
        EXPECT_EQ (r.onTimes(), expected);
    }
}

TEST (PlayEngineRender, HostileSettingsCannotRunTheStepLoopAway)
{
    // Free rate far past 200 Hz, a synced step of length 0 and a host that
    // reports an absurd tempo: steps stay at what the parameters can make.
    for (int variant = 0; variant < 3; ++variant)
    {
        RenderRig r;
        r.params.syncon = variant != 0;
        r.params.rate = 1.0e9f;
        r.params.stepLenQuarters = variant == 1 ? 0.0f : std::nanf ("");
        r.params.stepLenExp = variant == 1 ? 40 : 0;
        r.engine.tempo = variant == 2 ? 1.0e12 : 120.0;
        r.block ({ { 0, on (60) } });
        r.blocksUntil (48000);
        const double fastest = variant == 0 ? 200.0 : maxTempo / 60.0 / shortestStepQuarters;
        EXPECT_LE ((double) r.onTimes().size(), fastest + 100.0) << variant;
        EXPECT_GT (r.onTimes().size(), 1u) << variant;
    }
}

TEST (PlayEngineRender, OneBarLaunchWaitsForTheNextBarLineUnlessItIsOnOne)
{
    // At 120 BPM a quarter is 24000 samples; the bar lines are at 4.0 and 8.0.
    struct Case
    {
        double startPpq;
        juce::int64 launchAt;
    };
    for (const auto& c : { Case { 5.0, 72000 }, Case { 4.0, 0 }, Case { 4.001, 95976 } })
    {
        SCOPED_TRACE (c.startPpq);
        RenderRig r;
        r.startPpq = c.startPpq;
        r.params.triggeroctave = 3;
        r.params.launchquant = 5;
        r.useSlot (2);
        juce::int64 launchedInBlockAt = -1;
        r.block ({ { 0, on (60) }, { 0, on (38) } });
        if (r.engine.launchSeq.load() > 0)
            launchedInBlockAt = 0;
        while (launchedInBlockAt < 0 && r.position < 120000)
        {
            const auto start = r.position;
            r.block();
            if (r.engine.launchSeq.load() > 0)
                launchedInBlockAt = start;
        }
        EXPECT_EQ (launchedInBlockAt, c.launchAt / r.blockSize * r.blockSize) << "the block holding the launch";
        EXPECT_EQ (r.engine.launchSeq.load(), 1);
        EXPECT_EQ (r.engine.launchedSlot.load(), 2);
        r.blocksUntil (c.launchAt + 6000);
        EXPECT_EQ (r.onNotes().back(), 72) << "the launched slot plays an octave up";
    }
}

TEST (PlayEngineRender, SlotChangeJustAfterTheBarLineLaunchesAtOnce)
{
    RenderRig r;
    r.startPpq = 3.0;
    r.useSlot (0);
    r.useSlot (1);
    r.engine.selectedSlot = 0;
    r.block ({ { 0, on (60) } });
    ASSERT_EQ (r.engine.launchedSlot.load(), 0) << "engaging the selected slot launches it at once";

    r.blocksUntil (24000 + 480); // 10 ms past the bar line at 4.0
    r.engine.selectedSlot = 1;
    r.block();
    EXPECT_EQ (r.engine.launchedSlot.load(), 1);
    EXPECT_EQ (r.engine.launchSeq.load(), 2);
}

TEST (PlayEngineRender, OnlyTheLastOfTwoPendingLaunchesTakesPlace)
{
    RenderRig r;
    r.startPpq = 1.0;
    r.params.triggeroctave = 3;
    r.params.launchquant = 5;
    r.useSlot (1);
    r.useSlot (2);
    r.block ({ { 0, on (60) }, { 0, on (37) } });
    r.block ({ { 10, on (38) } });
    r.blocksUntil (72000 - 512);
    EXPECT_EQ (r.engine.launchSeq.load(), 0);
    r.blocksUntil (72000 + 512);
    EXPECT_EQ (r.engine.launchSeq.load(), 1);
    EXPECT_EQ (r.engine.launchedSlot.load(), 2);
}

TEST (PlayEngineRender, TriggerOctaveKeysLaunchUsedSlotsAndNeverSound)
{
    struct Case
    {
        int octave, note;
        bool taken;
        int slot;
    };
    for (const auto& c : { Case { 3, 35, false, -1 }, Case { 3, 36, true, 0 }, Case { 3, 47, true, 11 },
                           Case { 3, 48, false, -1 }, Case { 10, 119, false, -1 }, Case { 10, 120, true, 0 },
                           Case { 10, 127, true, 7 } })
        for (bool playOn : { false, true })
        {
            SCOPED_TRACE (juce::String (c.octave) + " / " + juce::String (c.note) + (playOn ? " PLAY on" : " PLAY off"));
            RenderRig r;
            r.params.on = playOn;
            r.params.thru = true;
            r.params.triggeroctave = c.octave;
            r.params.launchquant = 0;
            for (int s = 0; s < SlotBank::numSlots; ++s)
                r.useSlot (s);
            r.block ({ { 5, on (c.note) } });
            r.block ({ { 5, off (c.note) } });

            bool heard = false;
            for (const auto& [at, m] : r.synth)
                heard = heard || (m.isNoteOnOrOff() && m.getNoteNumber() == c.note && at % 512 == 5);
            EXPECT_EQ (heard, ! c.taken);
            EXPECT_EQ (r.engine.launchedSlot.load(), c.slot);
        }
}

TEST (PlayEngineRender, TriggerKeyOfAnUnusedSlotChangesNothing)
{
    RenderRig r;
    r.params.triggeroctave = 3;
    r.params.launchquant = 0;
    r.useSlot (0);
    r.block ({ { 0, on (60) }, { 0, on (37) } });
    r.blocksUntil (11000);
    EXPECT_EQ (r.engine.launchSeq.load(), 0);
    EXPECT_EQ (r.onNotes(), (std::vector<int> { 60, 60 }));
}

TEST (PlayEngineRender, AcknowledgedLaunchHandsBackToTheLiveSettings)
{
    RenderRig r;
    r.params.launchquant = 0;
    r.useSlot (4);
    r.engine.selectedSlot = 4;
    r.block ({ { 0, on (60) } });
    r.blocksUntil (6000);
    EXPECT_EQ (r.onNotes().back(), 72);

    // The poller carried the slot into the live state (here: the caller's
    // params now say the same) and acknowledged it.
    r.engine.launchAck.store (r.engine.launchSeq.load());
    r.params.transpose = 3;
    r.blocksUntil (12000 + 512);
    EXPECT_EQ (r.onNotes().back(), 63);
}
