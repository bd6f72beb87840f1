/*
 * Checks the tempo and song position that the stand-alone application derives from MIDI clock. The
 * first tests feed the follower ticks with made-up times, so no result depends on the real clock.
 * The others go through the whole sync object, whose clock step takes events from the block's MIDI
 * or from a ring filled by the input callback and returns tempo, position and play state. The last
 * one covers finding the source device.
 */
#include "processor/clock/StandaloneSync.h"

#include <gtest/gtest.h>

using vesksa::ClockFollower;
using Event = VeskStandaloneSync::Event;

namespace
{
/** Ticks at a steady tempo from time t0; returns the time of the next tick. */
double tickAt (ClockFollower& f, double bpm, int ticks, double t0)
{
    // MIDI clock sends 24 ticks per quarter note: at 120 BPM one every 1/48 s.
    const double interval = 60.0 / (bpm * 24.0);
    for (int k = 0; k < ticks; ++k)
        f.onTick (t0 + k * interval);
    return t0 + ticks * interval;
}

juce::MidiMessage songPosition (int sixteenths)
{
    // Song position counts sixteenths in two 7-bit data bytes, low one first; 16 is sent as 16, 0
    // and means 4 quarter notes.
    const juce::uint8 data[] { 0xF2, (juce::uint8) (sixteenths & 0x7F), (juce::uint8) ((sixteenths >> 7) & 0x7F) };
    return juce::MidiMessage (data, 3);
}
} // namespace

TEST (ClockFollower, TempoFromTicksIsClampedAndMeasuredFromTheThirdTick)
{
    struct Case
    {
        double bpm, expected;
    };
    for (const auto c : { Case { 120.0, 120.0 }, Case { 400.0, 300.0 }, Case { 10.0, 20.0 }, Case { 97.5, 97.5 } })
    {
        ClockFollower f;
        // Two ticks give no tempo yet, so the tempo in use stays at the 120 default.
        tickAt (f, c.bpm, 2, 1.0);
        EXPECT_FALSE (f.tempoValid);
        EXPECT_DOUBLE_EQ (f.tempoInUse(), 120.0);
        // Starts exactly one interval after the second tick, so both calls form one unbroken run
        // of ticks.
        tickAt (f, c.bpm, 60, 1.0 + 2 * 60.0 / (c.bpm * 24.0));
        EXPECT_TRUE (f.tempoValid);
        EXPECT_NEAR (f.tempo, c.expected, 1e-9) << c.bpm;
    }
}

TEST (ClockFollower, GapRestartsTheTempoHistory)
{
    ClockFollower f;
    double t = tickAt (f, 120.0, 30, 0.0);
    // The returned time is already one interval after the last tick, so the silence is slightly
    // longer than 0.6 s. Had the 120 BPM ticks stayed in the history, the result would lie above
    // 60.
    t += 0.6;
    tickAt (f, 60.0, 3, t); // after the gap only these ticks count
    EXPECT_NEAR (f.tempo, 60.0, 1e-9);
}

TEST (ClockFollower, StartTicksStopAndContinuePlaceThePosition)
{
    ClockFollower f;
    f.onStart (0.0);
    const double interval = 1.0 / 48.0;
    // The first tick after a start marks position 0 and does not advance it; the 24 that follow
    // make one quarter note.
    f.onTick (0.0);
    EXPECT_DOUBLE_EQ (f.position, 0.0);
    for (int k = 1; k <= 24; ++k)
        f.onTick (k * interval);
    EXPECT_NEAR (f.position, 1.0, 1e-9);
    EXPECT_NEAR (f.tempo, 120.0, 1e-9);

    // The position runs on between ticks: 0.26 s at 120 BPM is 0.52 quarter notes, giving 1.52.
    // The place to continue from is kept separately, as 1.5.
    f.onStop (24 * interval + 0.26);
    EXPECT_NEAR (f.position, 1.52, 1e-9);
    EXPECT_NEAR (f.startPosition, 1.5, 1e-12);
    EXPECT_FALSE (f.running);

    // The first tick after a continue lands on the stored 1.5, and the wait before it adds
    // nothing; the next tick adds 1/24.
    f.onContinue (5.0);
    f.onTick (5.01);
    EXPECT_NEAR (f.position, 1.5, 1e-12);
    f.onTick (5.01 + interval);
    EXPECT_NEAR (f.position, 1.5 + 1.0 / 24.0, 1e-9);
}

TEST (StandaloneSync, SyncOffGivesTheStandaloneTempoOnly)
{
    VeskStandaloneSync sync;
    EXPECT_TRUE (sync.select ({}, "ignored"));
    // With sync off the tempo passed in as the last argument comes straight back out.
    const auto t = sync.runClockStep (10.0, {}, 512, 48000.0, 133.0);
    EXPECT_FALSE (t.followed);
    EXPECT_DOUBLE_EQ (t.bpm, 133.0);
    EXPECT_FALSE (t.playing);
}

TEST (StandaloneSync, BlockMidiDrivesTheFollowerWithoutADevice)
{
    VeskStandaloneSync sync;
    sync.syncEnabled = true; // a source that was found but would not open
    juce::MidiBuffer midi;
    // 16 sixteenths are 4 quarter notes, which is also a bar line in 4/4. Moving the position
    // alone does not start playback.
    midi.addEvent (songPosition (16), 0);
    auto t = sync.runClockStep (100.0, midi, 480, 48000.0, 120.0);
    EXPECT_DOUBLE_EQ (t.ppqPosition, 4.0);
    EXPECT_DOUBLE_EQ (t.barStartPpq, 4.0);
    EXPECT_FALSE (t.playing);

    // Start, then ticks at 120 BPM, one block of 1000 samples at 48 kHz per tick.
    double now = 100.01;
    // Start and the first tick share a sample position; the start throws away the position 4 set
    // before and begins at 0.
    juce::MidiBuffer start;
    start.addEvent (juce::MidiMessage::midiStart(), 0);
    start.addEvent (juce::MidiMessage::midiClock(), 0);
    t = sync.runClockStep (now, start, 1000, 48000.0, 120.0);
    EXPECT_TRUE (t.playing);
    EXPECT_NEAR (t.ppqPosition, 0.0, 1e-9);
    for (int k = 1; k <= 24; ++k)
    {
        // 1000 samples at 48 kHz last 1/48 s, so time advances by one block and one tick together.
        now += 1.0 / 48.0;
        juce::MidiBuffer tick;
        tick.addEvent (juce::MidiMessage::midiClock(), 0);
        t = sync.runClockStep (now, tick, 1000, 48000.0, 120.0);
    }
    EXPECT_NEAR (t.ppqPosition, 1.0, 1e-6);
    EXPECT_NEAR (t.bpm, 120.0, 1e-9);
    EXPECT_TRUE (sync.clockActive.load());

    // The clock goes silent: the estimate stops one second after the last tick.
    t = sync.runClockStep (now + 3.0, {}, 1000, 48000.0, 120.0);
    EXPECT_FALSE (t.playing);
    EXPECT_FALSE (sync.clockActive.load());
    EXPECT_NEAR (t.ppqPosition, 3.0, 1e-6);
}

TEST (StandaloneSync, InputThreadEventsReachTheFollowerThroughTheRing)
{
    VeskStandaloneSync sync;
    sync.syncEnabled = true;
    // Must come before the events are queued, so that the one-time reset is over when the ring is
    // filled.
    sync.runClockStep (VeskStandaloneSync::nowSeconds(), {}, 64, 48000.0, 120.0); // resets once

    sync.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, 1.0f)); // ignored
    sync.handleIncomingMidiMessage (nullptr, juce::MidiMessage (0xF2, 1)); // song position too short
    EXPECT_EQ (sync.pendingEvents(), 0);

    // Overfills the ring on purpose: it holds one event less than its size, and the surplus is
    // dropped without disturbing those queued.
    for (int k = 0; k < VeskStandaloneSync::ringSize + 50; ++k)
        sync.handleIncomingMidiMessage (nullptr, juce::MidiMessage::midiClock()); // timestamp 0: arrival time
    EXPECT_EQ (sync.pendingEvents(), VeskStandaloneSync::ringSize - 1);

    // One clock step drains the whole ring. The last tick time above 0 shows that the zero
    // timestamps were replaced.
    sync.runClockStep (VeskStandaloneSync::nowSeconds(), {}, 64, 48000.0, 120.0);
    EXPECT_EQ (sync.pendingEvents(), 0);
    EXPECT_TRUE (sync.getFollower().ticking);
    EXPECT_GT (sync.getFollower().lastTickTime, 0.0);
}

TEST (StandaloneSync, DevicesAreFoundByIdentifierThenByName)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    devices.add ({ "Keys", "id-1" });
    devices.add ({ "Clock Box", "id-7" });
    devices.add ({ "Clock Box", "id-8" });
    // An identifier match wins even though id-7 has the same name and comes first. With an unknown
    // identifier the first device of that name is taken, and without a name there is no match.
    EXPECT_EQ (VeskStandaloneSync::findDevice (devices, "id-8", "Clock Box")->identifier, "id-8");
    EXPECT_EQ (VeskStandaloneSync::findDevice (devices, "id-3", "Clock Box")->identifier, "id-7");
    EXPECT_EQ (VeskStandaloneSync::findDevice (devices, "id-3", {}), nullptr);

    VeskStandaloneSync sync;
    // A missing source turns sync off, yet its identifier is kept.
    EXPECT_FALSE (sync.select ("no-such-device-id", "No Such Device"));
    EXPECT_TRUE (sync.sourceMissing);
    EXPECT_FALSE (sync.syncEnabled.load());
    EXPECT_EQ (sync.sourceId, "no-such-device-id");
}
