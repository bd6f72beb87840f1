/*
 * Runs the audition player through fixed blocks of MIDI and checks at which sample each phrase
 * note starts and ends. A phrase is handed over with start(), but notes appear only once process()
 * runs, so the tests run blocks before they look at the result. At 48 kHz and 120 BPM a tick is 50
 * samples, which turns the ticks of a phrase into the expected positions. The last test counts
 * heap allocations while a block takes over a new phrase.
 */
#include "processor/audition/AuditionPlayer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VeskAudition;

namespace
{
struct Sent
{
    // Counted from the driver's first block, not from the start of the phrase.
    juce::int64 sample;
    bool on;
    int note;
};

/** Drives a player block by block and keeps every note it sends at absolute sample positions. */
constexpr int playedNote = 72; // the note a performer plays in; not the phrase's

struct Driver
{
    AuditionPlayer player;
    double rate = 48000.0;
    int block = 480;
    juce::int64 position = 0;
    std::vector<Sent> sent;

    // Each call carries on from the position where the last one ended. A host tempo of 0 stands
    // for no tempo, and input adds played notes to the block before the player sees it.
    void run (int blocks, double hostTempo = 0.0, std::function<void (juce::MidiBuffer&)> input = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            // Calling an empty std::function would throw.
            if (input)
                input (midi);
            player.process (midi, block, rate, hostTempo);
            for (const auto meta : midi)
            {
                const auto m = meta.getMessage();
                // The player works on the same buffer the input was put in, so the performer's
                // note has to be filtered out here.
                if (m.isNoteOnOrOff() && m.getNoteNumber() != playedNote)
                    sent.push_back ({ position + meta.samplePosition, m.isNoteOn(), m.getNoteNumber() });
            }
            // Moves on only after the events are read, as their positions count from the start of
            // this block.
            position += block;
        }
    }

    int count (bool on) const
    {
        int c = 0;
        for (auto& s : sent)
            c += s.on == on ? 1 : 0;
        return c;
    }
};

// One note of 480 ticks; with the quarter note of rest after it a pass takes 960 ticks.
AuditionPhrase quarterNote (bool loop)
{
    AuditionPhrase p;
    p.events.push_back ({ 60, 0, 480, 100 });
    p.loop = loop ? 1 : 0;
    return p;
}
} // namespace

TEST (AuditionPlayer, LoopedQuarterNoteRestartsEverySecondAt120Bpm)
{
    Driver d;
    d.player.start (quarterNote (true), 0.0); // no tempo anywhere: 120 BPM
    // 300 blocks of 480 are 144000 samples. A fourth pass would start exactly there, one sample
    // past the end, so three starts are expected.
    d.run (300);                              // three seconds
    ASSERT_EQ (d.count (true), 3);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (d.sent[(size_t) (2 * k)].sample, k * 48000);     // 50 samples per tick, pass of 960 ticks
        EXPECT_FALSE (d.sent[(size_t) (2 * k + 1)].on);
        EXPECT_EQ (d.sent[(size_t) (2 * k + 1)].sample, k * 48000 + 24000);
    }
    EXPECT_TRUE (d.player.isActive());
}

TEST (AuditionPlayer, HostTempoWinsAndNonLoopingPhraseEnds)
{
    Driver d;
    d.player.start (quarterNote (false), 60.0);
    d.run (300, 240.0); // 240 BPM: a pass of two quarter notes is 0.5 s
    ASSERT_EQ (d.count (true), 1);
    // A quarter note at 240 BPM is 12000 samples; at the 60 BPM given to start() it would be
    // 48000.
    EXPECT_EQ (d.sent[1].sample, 12000);
    EXPECT_FALSE (d.player.isActive());
    EXPECT_FALSE (d.player.isPlaying());
}

TEST (AuditionPlayer, PassLastsOneQuarterNoteBeyondTheLatestEnd)
{
    Driver d;
    AuditionPhrase p;
    p.events.push_back ({ 64, 0, 960, 90 }); // ends at tick 960; the pass is 1440 ticks
    p.events.push_back ({ 67, 960, 480, 300 });
    p.loop = 0;
    d.player.start (p, 120.0);
    // The second note ends at tick 1440, and a quarter note more makes 1920 ticks, or 96000
    // samples: exactly 200 blocks.
    d.run (200);
    ASSERT_EQ (d.sent.size(), 4u);
    EXPECT_EQ (d.sent[3].note, 67);
    EXPECT_FALSE (d.sent[3].on);
    EXPECT_EQ (d.sent[3].sample, 72000);
    EXPECT_EQ (d.sent[2].sample, 48000);
    d.run (1);
    EXPECT_FALSE (d.player.isActive()); // the pass of 1920 ticks ended within the 200 blocks
    EXPECT_EQ (d.sent.size(), 4u);
}

TEST (AuditionPlayer, PlayedNoteOrStopRequestSilencesThePhrase)
{
    Driver d;
    d.player.start (quarterNote (true), 120.0);
    // 4800 samples in, the note is still held, as it would end at 24000.
    d.run (10);
    ASSERT_EQ (d.count (true), 1);
    d.run (1, 0.0, [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::noteOn (1, playedNote, (juce::uint8) 99), 5); });
    EXPECT_EQ (d.count (false), 1);
    // The phrase note ends at the start of the block, ahead of the played note at offset 5.
    EXPECT_EQ (d.sent.back().sample, 10 * 480);
    EXPECT_FALSE (d.player.isActive());
    // 96000 more samples would hold two further passes if the phrase were still looping.
    d.run (200);
    EXPECT_EQ (d.count (true), 1);

    d.player.start (quarterNote (true), 120.0);
    d.run (10);
    d.player.requestStop();
    // The request is made between blocks, and the note-off comes out of the next one.
    d.run (1);
    EXPECT_EQ (d.count (false), 2);
    EXPECT_FALSE (d.player.isActive());
}

TEST (AuditionPlayer, EmptyPhraseStaysActiveUntilStopped)
{
    Driver d;
    d.player.start ({}, 120.0);
    d.run (50);
    EXPECT_TRUE (d.sent.empty());
    EXPECT_TRUE (d.player.isActive());
    d.player.requestStop();
    d.run (1);
    EXPECT_FALSE (d.player.isActive());
}

TEST (AuditionPlayer, HandOverNeverAllocatesOrFreesOnTheAudioSide)
{
    Driver d;
    d.player.start (quarterNote (true), 120.0);
    // Lets the player take up the first phrase, so the counted block has to replace one that is
    // already playing.
    d.run (1);
    // A second and third phrase before the block runs: only the last one plays.
    d.player.start (quarterNote (true), 120.0);
    AuditionPhrase third;
    third.events.push_back ({ 48, 0, 100, 100 });
    d.player.start (third, 120.0);

    juce::MidiBuffer midi;
    // Reserved ahead of the counted scope, so that adding events doesn't have to grow the buffer
    // inside it.
    midi.ensureSize (4096);
    {
        vesktest::allocations::Scope scope;
        d.player.process (midi, 480, 48000.0, 0.0);
        EXPECT_EQ (scope.count(), 0u);
    }
    bool saw48 = false;
    // Searches the whole block, since events of the replaced phrase may be in it too.
    for (const auto meta : midi)
        saw48 |= meta.getMessage().isNoteOn() && meta.getMessage().getNoteNumber() == 48;
    EXPECT_TRUE (saw48);
    // Called outside the counted scope, so its work isn't charged to the block.
    d.player.collectRetired();
}
