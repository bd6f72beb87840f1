#include "play/ScaleDegrees.h"
#include "play/ScaleNotes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace VeskPlay;

namespace
{
constexpr int major = (int) Scale::major;
constexpr int majorPentatonic = (int) Scale::majorPentatonic;
constexpr int minorPentatonic = (int) Scale::minorPentatonic;

bool inScale (int note, int key, int scale)
{
    const auto& list = scaleDegrees ((Scale) scale);
    const int r = ((note - key) % 12 + 12) % 12;
    for (int i = 0; i < list.count; ++i)
        if (list.degrees[(size_t) i] == r)
            return true;
    return false;
}
} // namespace

TEST (ScaleNotes, QuantisesToTheNearestDegreeDownFirst)
{
    struct Case
    {
        int note, key, scale, expected;
    };
    const Case cases[] {
        { 61, 0, major, 60 },           // C# between C and D: down wins
        { 66, 0, major, 65 },           // F# between F and G
        { 63, 0, majorPentatonic, 62 }, // D# between D and E
        { 64, 0, major, 64 },           // already a degree
        { 62, 2, major, 62 },           // D in D major is its key
        { 61, 0, (int) Scale::off, 61 },
        { 61, 0, (int) Scale::chromatic, 61 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quantizeToScale (c.note, c.key, c.scale), c.expected) << c.note << " key " << c.key;
}

TEST (ScaleNotes, ShiftsByDegreesAcrossOctaves)
{
    struct Case
    {
        int note, k;
        bool byDegrees;
        int key, scale, expected;
    };
    const Case cases[] {
        { 64, 1, true, 0, major, 65 },   // E -> F
        { 71, 1, true, 0, major, 72 },   // B -> C above: the top degree climbs an octave
        { 60, -1, true, 0, major, 59 },  // C -> B below
        { 60, 7, true, 0, major, 72 },   // a full octave of degrees
        { 61, 1, true, 0, major, 62 },   // off-scale notes are quantised first
        { 64, 1, false, 0, major, 65 },  // semitones
        { 64, 3, true, 0, (int) Scale::off, 67 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shiftNote (c.note, c.k, c.byDegrees, c.key, c.scale), c.expected) << c.note << " + " << c.k;
}

TEST (ScaleNotes, OutputNotesStayInsideTheMidiRangeAndTheScale)
{
    // 127 (G) in F minor pentatonic sits between F and G#; the search moves it up to 128.
    EXPECT_EQ (quantizeToScale (127, 5, minorPentatonic), 128);
    const int top = quantizeForOutput (127, 5, minorPentatonic);
    EXPECT_EQ (top, 125); // F, the highest note of the scale within range
    EXPECT_TRUE (inScale (top, 5, minorPentatonic));

    // The bottom end likewise: 0 (C) in C# minor pentatonic would step down to -1.
    const int bottom = quantizeForOutput (0, 1, minorPentatonic);
    EXPECT_GE (bottom, 0);
    EXPECT_TRUE (inScale (bottom, 1, minorPentatonic));

    for (int scale = 0; scale < numScales; ++scale)
        for (int key = 0; key < 12; ++key)
            for (int note : { -50, 0, 1, 126, 127, 400 })
            {
                const int out = quantizeForOutput (note, key, scale);
                ASSERT_GE (out, 0);
                ASSERT_LE (out, 127);
                ASSERT_TRUE (inScale (out, key, scale)) << note << " key " << key << " scale " << scale;
            }
}

TEST (ScaleNotes, ExtremeShiftsDoNotOverflow)
{
    constexpr auto big = (NoteValue) std::numeric_limits<int>::max();
    EXPECT_EQ (clampNote (shiftNote (100, big, false, 0, major)), 127);
    EXPECT_EQ (clampNote (shiftNote (100, big, true, 0, major)), 127);
    EXPECT_EQ (clampNote (shiftNote (10, -big - 1, true, 0, major)), 0);
}
