/*
 * Follows the MIDI-learn debug log from a single entry to its file. Entries go in through add,
 * wait in a fixed-size ring, and leave once, as text from takePending or as appended lines from
 * flushTo. The tests pin the exact line text, what happens when the ring overflows, and how the
 * file's growth is bounded.
 */
#include "processor/midilearn/MidiLearnLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using veskmidi::DebugLog;

TEST (MidiLearnLog, LineFormatAndKindTexts)
{
    // 64 / 127 is 0.50394, which four decimals show as 0.5039.
    DebugLog::Entry e { 123456u, DebugLog::ccIn, 74, 64.0f / 127.0f, 0.0f, false };
    EXPECT_EQ (DebugLog::lineFor (e), "123456 cc74 CC-IN (value a) a=0.5039 b=0.0000 [OTHER thread]\n");
    e = { 7u, DebugLog::reassert, -1, 0.25f, 0.5f, true };
    EXPECT_EQ (DebugLog::lineFor (e), "7 cc-1 REASSERT (wrote a, was b) a=0.2500 b=0.5000 [msg-thread]\n");
    EXPECT_EQ (DebugLog::kindText (1), "APPLY  (wrote a, was b)");
    EXPECT_EQ (DebugLog::kindText (2), "VALUE  (param now a)");
    EXPECT_EQ (DebugLog::kindText (3), "GEST-END");
    EXPECT_EQ (DebugLog::kindText (4), "GEST-BEGIN");
    EXPECT_EQ (DebugLog::kindText (0), "?");
    EXPECT_EQ (DebugLog::kindText (7), "?");
}

TEST (MidiLearnLog, OverwrittenEntriesAreSkipped)
{
    auto log = std::make_unique<DebugLog>();
    // Ten entries more than the ring holds: numbers 0 to 9 are overwritten, so the oldest one left
    // is number 10.
    for (int i = 0; i < DebugLog::ringSize + 10; ++i)
        log->add ({ (uint32_t) i, DebugLog::ccIn, 1, 0.0f, 0.0f, true });
    const auto text = log->takePending();
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    ASSERT_EQ (lines.size(), DebugLog::ringSize);
    EXPECT_TRUE (lines[0].startsWith ("10 cc1"));
    EXPECT_TRUE (log->takePending().isEmpty());
}

TEST (MidiLearnLog, FileUsesCrLfAndStaysUnderItsCap)
{
    const vesktest::TempFolder temp;
    const auto& dir = temp.folder();
    const auto file = dir.getChildFile ("Vesk_midilearn.log");
    auto log = std::make_unique<DebugLog>();

    log->add ({ 1u, DebugLog::apply, 3, 0.5f, 0.25f, true });
    ASSERT_TRUE (log->flushTo (file));
    EXPECT_EQ (file.loadFileAsString(), "1 cc3 APPLY  (wrote a, was b) a=0.5000 b=0.2500 [msg-thread]\r\n");

    for (int round = 0; round < 200; ++round)
    {
        for (int i = 0; i < 64; ++i)
            log->add ({ (uint32_t) i, DebugLog::ccIn, 3, 0.5f, 0.0f, false });
        // The bound allows one batch past the cap: 64 lines, each well under 80 bytes, since such
        // a line is 57 bytes at most with its CR LF.
        ASSERT_TRUE (log->flushTo (file));
        // One flush may add to a file just under the cap, never to one above it.
        EXPECT_LT (file.getSize(), DebugLog::maxFileBytes + 64 * 80);
    }
    log->add ({ 2u, DebugLog::ccIn, 3, 0.5f, 0.0f, false });
    EXPECT_FALSE (log->flushTo (dir.getChildFile ("missing").getChildFile ("x.log"))); // unwritable: dropped
}
