/*
 * Feeds hand-made MIDI blocks to KeyState and NoteFilter and checks what they carry over from one
 * block to the next. Each scan returns the sample position of a key that starts after silence, or
 * -1, and updates the gate; its second argument tells whether the host is playing. The calls
 * within a test build on each other, so their order matters.
 */
#include "processor/block/KeyState.h"

#include <gtest/gtest.h>

using veskblock::KeyState;
using veskblock::NoteFilter;

namespace
{
// Positions are samples within the block. Events at the same position keep the order of the list.
juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
{
    juce::MidiBuffer b;
    for (const auto& [m, pos] : list)
        b.addEvent (m, pos);
    return b;
}

const auto on = [] (int note) { return juce::MidiMessage::noteOn (1, note, 0.8f); };
const auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };
const auto pedal = [] (int value) { return juce::MidiMessage::controllerEvent (1, 64, value); };
} // namespace

TEST (KeyState, FirstKeyAfterSilenceAndItsPosition)
{
    KeyState k;
    k.prepare();
    // Both keys are new, but just the first one ends the silence, so its position 10 is returned
    // and not 20.
    EXPECT_EQ (k.scan (events ({ { on (60), 10 }, { on (64), 20 } }), false), 10);
    EXPECT_TRUE (k.firstKeyRestart);
    EXPECT_TRUE (k.keysGate);

    // All keys up, then a new key later in the same block: that one counts.
    EXPECT_EQ (k.scan (events ({ { off (60), 5 }, { off (64), 6 }, { on (67), 90 } }), false), 90);
    EXPECT_EQ (k.scan (events ({ { on (69), 3 } }), false), -1) << "a key is still held";
    EXPECT_FALSE (k.firstKeyRestart);
    EXPECT_TRUE (k.firstKeySeenCopy);
}

TEST (KeyState, SustainPedalHoldsTheGateUntilItComesUp)
{
    KeyState k;
    k.prepare();
    // The key comes up while the pedal is down, so the gate now rests on the pedal alone.
    k.scan (events ({ { pedal (127), 0 }, { on (60), 1 }, { off (60), 2 } }), false);
    EXPECT_TRUE (k.keysGate);
    EXPECT_EQ (k.scan (events ({ { on (62), 0 }, { off (62), 1 } }), false), -1)
        << "a key while the pedal holds is no first key";
    k.scan (events ({ { pedal (0), 0 } }), false);
    EXPECT_FALSE (k.keysGate);
    EXPECT_EQ (k.scan (events ({ { on (62), 4 } }), false), 4);
}

TEST (KeyState, AllNotesOffHostStopAndPanicEmptyTheKeys)
{
    KeyState k;
    k.prepare();
    k.scan (events ({ { on (60), 0 } }), true);
    k.scan (events ({ { juce::MidiMessage::allNotesOff (1), 0 } }), true);
    EXPECT_FALSE (k.keysGate);
    EXPECT_EQ (k.scan (events ({ { on (60), 7 } }), true), 7);

    // Playing goes from true to false while key 60 is down. That change empties the keys even
    // though the block has no events, and the late note-off that follows must do no harm.
    k.scan ({}, false); // the host stopped
    EXPECT_FALSE (k.keysGate);
    k.scan (events ({ { off (60), 0 } }), false);
    EXPECT_FALSE (k.keysGate);

    // Leaves no key down but a release held by the pedal, so panic has that to clear as well.
    k.scan (events ({ { pedal (127), 0 }, { on (50), 1 }, { off (50), 2 } }), false);
    k.panic();
    EXPECT_FALSE (k.anyKeyHeld());
    EXPECT_FALSE (k.sustainedRelease);
    EXPECT_TRUE (k.firstKeySeen) << "panic keeps the latched first key";
}

TEST (NoteFilter, SilencedNotesAndTheirNoteOffsDisappearEvenAfterTheTuningChanges)
{
    NoteFilter filter;
    filter.reserve (4096);
    bool unmapped61 = true;
    auto silenced = [&] (int note, int) { return unmapped61 && note == 61; };

    auto block = events ({ { on (60), 0 }, { on (61), 5 }, { juce::MidiMessage::pitchWheel (1, 9000), 6 } });
    filter.run (block, silenced);
    // Note 61 is gone; note 60 and the pitch wheel stay. The filter remembers 61 as suppressed
    // until its note-off arrives.
    ASSERT_EQ (block.getNumEvents(), 2);
    EXPECT_EQ (filter.numSuppressed(), 1);

    unmapped61 = false; // the tuning now maps it; its note-off must still go
    auto later = events ({ { off (61), 3 }, { off (60), 4 } });
    filter.run (later, silenced);
    ASSERT_EQ (later.getNumEvents(), 1);
    EXPECT_EQ ((*later.begin()).getMessage().getNoteNumber(), 60);
    EXPECT_EQ (filter.numSuppressed(), 0);

    // The suppressed note was forgotten with its note-off, so a fresh 61 passes with both its
    // events.
    auto untouched = events ({ { on (61), 0 }, { off (61), 9 } });
    filter.run (untouched, silenced);
    EXPECT_EQ (untouched.getNumEvents(), 2);
}
