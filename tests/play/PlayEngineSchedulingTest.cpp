/*
 * Checks when the engine writes note-offs and how many, by reading the MIDI its blocks leave in
 * synthOut. Two tests call schedulePendingOff on a bare engine with 512-sample blocks; the others
 * play 4800-sample steps through PlayStepHarness. Pending offs carry over from block to block, so
 * finishBlock has to run once per block for them to come due.
 */
#include "play/PlayStepHarness.h"

#include <gtest/gtest.h>

#include <map>

using namespace VeskPlay;

namespace
{
struct Fired
{
    int offset;
    bool on;
    int note;
};

std::vector<Fired> eventsIn (const juce::MidiBuffer& buffer)
{
    std::vector<Fired> fired;
    for (const auto m : buffer)
        fired.push_back ({ m.samplePosition, m.getMessage().isNoteOn(), m.getMessage().getNoteNumber() });
    return fired;
}
} // namespace

TEST (PlayEngineScheduling, ANoteOffDueAtTheBlockEndFiresAtTheNextBlockStart)
{
    PlayEngine engine;
    engine.schedulePendingOff (engine.synthOut, 60, 1, 512, 512, false);
    EXPECT_TRUE (engine.synthOut.isEmpty());
    // Offsets in this block run from 0 to 511, so 512 is held back and becomes offset 0 once
    // finishBlock has moved time on.
    engine.finishBlock (512);
    EXPECT_TRUE (engine.synthOut.isEmpty());

    engine.finishBlock (512);
    const auto fired = eventsIn (engine.synthOut);
    ASSERT_EQ (fired.size(), 1u);
    EXPECT_EQ (fired[0].offset, 0);
    EXPECT_FALSE (fired[0].on);
    EXPECT_EQ (engine.numActiveOffs, 0);
    EXPECT_EQ (engine.noteOffLog.count, 1);
    EXPECT_EQ (engine.noteOffLog.records[0].offset, 0);
}

TEST (PlayEngineScheduling, A65thNoteOffEndsTheEarliestAtOnce)
{
    PlayEngine engine;
    for (int i = 0; i < PlayEngine::numPending; ++i)
        engine.schedulePendingOff (engine.synthOut, i, 1, 10000 - i, 512, false); // note 63 is due first
    EXPECT_EQ (engine.numActiveOffs, PlayEngine::numPending);
    EXPECT_TRUE (engine.synthOut.isEmpty());

    // Note 63 is due at 10000 - 63 = 9937, before the others. With the table full it ends now, and
    // its slot goes to note 100, so the count stays the same.
    engine.schedulePendingOff (engine.synthOut, 100, 1, 20000, 512, false);
    const auto fired = eventsIn (engine.synthOut);
    ASSERT_EQ (fired.size(), 1u);
    EXPECT_EQ (fired[0].note, 63);
    EXPECT_EQ (fired[0].offset, 0);
    EXPECT_EQ (engine.numActiveOffs, PlayEngine::numPending);
}

TEST (PlayEngineScheduling, FlushThenHardResetEndsEverySoundingNoteOnce)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::chord;
    h.params.gate = 2.0f;
    h.lanes.ratchet.length = 2;
    h.lanes.ratchet.v[1] = 3;
    h.hold ({ 60, 64, 67 });
    h.start();
    h.steps (3);

    // The last step already collected these events; left here they would count twice.
    h.engine.synthOut.clear();
    h.engine.flushAllOffs (h.engine.synthOut, 10);
    // No finishBlock follows the flush, so samplePos is still this block's start and no block
    // length is taken off.
    h.collect (h.engine.samplePos);
    h.engine.hardResetBookkeeping();
    h.idle (4);

    std::map<int, int> sounding;
    for (const auto& e : h.events)
    {
        sounding[e.note] += e.on ? 1 : -1;
        ASSERT_GE (sounding[e.note], 0) << "a note-off without a note-on";
    }
    for (const auto& [note, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << note;
    EXPECT_EQ (h.engine.numActiveOffs, 0);
    EXPECT_EQ (h.engine.effectiveHeld().count, 0);
}

TEST (PlayEngineScheduling, AFullLogDropsOnlyLogRecords)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::chord;
    h.params.octaves = 4;
    h.params.gate = 0.01f;
    for (int n = 20; n < 52; ++n)
        h.engine.pressKey (n, 1, 100); // 32 keys over four octaves: 128 notes a step
    h.start();
    h.engine.synthOut.clear();
    // The gate is 0.01 x 4800 = 48 samples, so these offs come due well before the next step and
    // inside the block.
    for (int offset : { 0, 1000, 2000 })
        h.engine.processStep (offset, h.params, h.pattern, h.lanes, h.block());
    h.engine.finishBlock (PlayStepHarness::blockSize);

    int ons = 0, offs = 0;
    for (const auto& e : eventsIn (h.engine.synthOut))
        (e.on ? ons : offs) += 1;
    EXPECT_EQ (ons, 3 * 128);
    EXPECT_EQ (offs, 3 * 128);
    EXPECT_EQ (h.engine.noteOnLog.count, EventLog<NoteOnRecord>::capacity);
    EXPECT_EQ (h.engine.noteOffLog.count, EventLog<NoteOffRecord>::capacity);
}

TEST (PlayEngineScheduling, HardResetForgetsNotesAndReturnsToTheOffset)
{
    PlayStepHarness h;
    h.params.offset = 2;
    h.params.gate = 2.0f;
    h.hold ({ 60, 64, 67 });
    h.start();
    h.steps (2);
    h.engine.hardResetBookkeeping();
    EXPECT_EQ (h.engine.numActiveOffs, 0);
    EXPECT_EQ (h.engine.display.stepIndex, -1);

    // The reset dropped the held keys too, so they are pressed again. Index 2 of the three notes
    // is 67, then the order wraps to 60.
    h.hold ({ 60, 64, 67 });
    h.events.clear();
    h.steps (2);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { 67, 60 })) << "the order starts again at the offset";
}
