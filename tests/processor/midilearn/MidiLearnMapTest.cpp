/*
 * Covers the two parts of MIDI learn that need no processor: the map from controller number to
 * parameter id, and the tables that take in raw MIDI bytes. The map keeps each id on one
 * controller at most, in parse as well as in bind. Capture returns the controller number when it
 * is bound and -1 otherwise.
 */
#include "processor/midilearn/MidiLearnCapture.h"
#include "processor/midilearn/MidiLearnMap.h"

#include <gtest/gtest.h>

using veskmidi::Map;

TEST (MidiLearnMap, ParseSkipsBadPiecesAndLaterEntriesWin)
{
    // 007 reads as 7 and replaces cutoff with drive. 0128 is out of range, 12a is no number and
    // bad-id has a dash, so 7, 8 and 2 remain.
    const auto map = Map::parse ("7=cutoff; 8 = res ;garbage;=x;200=gain;007=drive;;1=cutoff;2=cutoff;0128=x;12a=y;5=bad-id");
    EXPECT_EQ (map.ids[7], "drive");
    EXPECT_EQ (map.ids[8], "res");
    EXPECT_EQ (map.ids[2], "cutoff"); // named twice: the later entry keeps it
    EXPECT_TRUE (map.ids[1].isEmpty());
    EXPECT_TRUE (map.ids[5].isEmpty());
    int bound = 0;
    for (auto& id : map.ids)
        bound += id.isNotEmpty() ? 1 : 0;
    EXPECT_EQ (bound, 3);
}

TEST (MidiLearnMap, TextFormRoundTripsInCcOrder)
{
    Map map;
    EXPECT_EQ (map.toText(), "");
    EXPECT_TRUE (map.bind (74, "mod3_padx"));
    EXPECT_TRUE (map.bind (1, "cutoff"));
    EXPECT_EQ (map.toText(), "1=cutoff;74=mod3_padx");
    EXPECT_EQ (Map::parse (map.toText()), map);
}

TEST (MidiLearnMap, BindRejectsBadInputAndMovesIds)
{
    Map map;
    EXPECT_FALSE (map.bind (-1, "a"));
    EXPECT_FALSE (map.bind (128, "a"));
    EXPECT_FALSE (map.bind (3, ""));
    EXPECT_FALSE (map.bind (3, "has-dash"));
    EXPECT_FALSE (map.bind (3, juce::String::repeatedString ("a", 65)));
    EXPECT_TRUE (map.bind (3, juce::String::repeatedString ("a", 64)));
    EXPECT_TRUE (map.bind (4, "x"));
    // Repeating an existing pair returns false, as nothing changes; binding x to 5 then empties 4.
    EXPECT_FALSE (map.bind (4, "x"));
    EXPECT_TRUE (map.bind (5, "x"));
    EXPECT_TRUE (map.ids[4].isEmpty());
    EXPECT_EQ (map.ids[5], "x");
}

TEST (MidiLearnCapture, CountsBoundControllersAndHonoursMpe)
{
    veskmidi::CaptureTables t;
    t.learnedCc[74] = true;
    const uint8_t ch2[] { 0xB1, 74, 64 };
    const uint8_t ch1[] { 0xB0, 74, 127 };
    const uint8_t note[] { 0x90, 60, 100 };

    EXPECT_EQ (t.capture (note, 3, false), -1);
    EXPECT_EQ (t.ccActivity.load(), 0);

    // Status 0xB1 is a controller on channel 2.
    EXPECT_EQ (t.capture (ch2, 3, true), -1); // MPE: only channel 1 controllers count
    EXPECT_EQ (t.ccActivity.load(), 0);

    EXPECT_EQ (t.capture (ch2, 3, false), 74);
    EXPECT_FLOAT_EQ (t.ccValue[74].load(), 64.0f / 127.0f);
    EXPECT_EQ (t.capture (ch1, 3, true), 74);
    EXPECT_FLOAT_EQ (t.ccValue[74].load(), 1.0f);
    EXPECT_EQ (t.ccCounter[74].load(), 2);

    const uint8_t unbound[] { 0xB0, 7, 10 };
    EXPECT_EQ (t.capture (unbound, 3, false), -1);
    EXPECT_EQ (t.ccCounter[7].load(), 0);
    // An unbound controller still counts as activity and becomes lastCc.
    EXPECT_EQ (t.lastCc.load(), 7);
    EXPECT_EQ (t.ccActivity.load(), 3);
    // Two bytes are too short for a controller message, so the activity count stays at 3.
    EXPECT_EQ (t.capture (unbound, 2, false), -1);
    EXPECT_EQ (t.ccActivity.load(), 3);
}
