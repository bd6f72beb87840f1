/*
 * Feeds short Scala scale and keyboard map texts to parseScl and parseKbm and checks the parsed
 * values or the exact error message. Broken texts sit in one table and run through one loop, where
 * a failure must replace the old error and reset the output object. The other tests cover what is
 * accepted: comments, trailing words, mixed line endings, cents and ratios, unmapped keys, and the
 * number tokens both formats are built from.
 */
#include "processor/tuning/ScalaParse.h"

#include <gtest/gtest.h>

using namespace vesktuning;

namespace
{
// One text that must be refused. The kbm flag picks parseKbm over parseScl, and the message is
// compared whole, so any change of wording in the parser has to be repeated here.
struct ErrorCase
{
    const char* what;
    bool kbm;
    const char* text;
    const char* message;
};

// The seven header lines of a keyboard map are, in order: map size, first note, last note, middle
// note, reference note, reference frequency and octave degree; the mapping entries follow, one per
// line. Several rows sit just past a limit, such as 1025 notes against a maximum of 1024. A
// nine-digit count is still read as a number and fails on its size, while a ten-digit one already
// fails as unreadable.
const ErrorCase errorCases[] = {
    { "empty scale", false, "", "The file is empty." },
    { "comments only", false, "! a\n!b\r\n", "The file is empty." },
    { "no count", false, "desc\n! c\n", "Missing the note count." },
    { "word count", false, "d\ntwelve\n", "Unreadable note count: \"twelve\"." },
    { "negative count", false, "d\n-3\n", "Unreadable note count: \"-3\"." },
    { "count line quoted whole", false, "d\n1x2 notes\n", "Unreadable note count: \"1x2 notes\"." },
    { "zero count", false, "d\n0\n", "The scale has no notes (count is 0)." },
    { "count too big", false, "d\n1025\n", "The scale has 1025 notes; the maximum is 1024." },
    { "huge count", false, "d\n999999999\n", "The scale has 999999999 notes; the maximum is 1024." },
    { "ten-digit count", false, "d\n1234567890\n", "Unreadable note count: \"1234567890\"." },
    { "zero numerator", false, "d\n1\n0/1\n", "Ratio must be positive: \"0/1\"." },
    { "zero denominator", false, "d\n1\n3/0\n", "Ratio must be positive: \"3/0\"." },
    { "two slashes", false, "d\n1\n3/2/1\n", "Unreadable pitch value \"3/2/1\"." },
    { "word pitch", false, "d\n1\nabc\n", "Unreadable pitch value \"abc\"." },
    { "negative ratio", false, "d\n1\n-3/2\n", "Unreadable pitch value \"-3/2\"." },
    { "19-digit numerator", false, "d\n1\n1234567890123456789/2\n", "Unreadable pitch value \"1234567890123456789/2\"." },
    { "bad cents", false, "d\n1\n1.2.3\n", "Unreadable pitch value \"1.2.3\"." },
    { "exponent cents", false, "d\n1\n1e3.\n", "Unreadable pitch value \"1e3.\"." },
    { "too few pitches", false, "d\n5\n100.\n200.\n300.\n400.\n", "The note count says 5 but the file has 4 pitch line(s)." },
    { "too many pitches", false, "d\n2\n100.\n200.\n300.\n", "The file has more pitch lines than its note count (2)." },
    { "negative period", false, "d\n1\n-100.0\n", "The last pitch (the period) must be above 1/1." },
    { "unison period", false, "d\n1\n1/1\n", "The last pitch (the period) must be above 1/1." },
    { "six header values", true, "0\n0\n127\n60\n69\n440.0\n", "The keyboard map needs 7 header values; found 6." },
    { "map size range", true, "200\n0\n127\n60\n69\n440.0\n0\n", "map size must be 0 to 128 (found 200)." },
    { "first note negative", true, "0\n-5\n127\n60\n69\n440.0\n0\n", "first note must be 0 to 127 (found -5)." },
    { "unreadable middle", true, "0\n0\n127\nmid\n69\n440.0\n0\n", "Unreadable middle note: \"mid\"." },
    { "reference note range", true, "0\n0\n127\n60\n128\n440.0\n0\n", "reference note must be 0 to 127 (found 128)." },
    { "first above last", true, "0\n80\n40\n60\n69\n440.0\n0\n", "The first note is above the last note." },
    { "freq with unit", true, "0\n0\n127\n60\n69\n440Hz\n0\n", "Unreadable reference frequency: \"440Hz\"." },
    { "freq too low", true, "0\n0\n127\n60\n69\n0.5\n0\n", "The reference frequency must be between 1 and 20000 Hz." },
    { "freq too high", true, "0\n0\n127\n60\n69\n20000.5\n0\n", "The reference frequency must be between 1 and 20000 Hz." },
    { "negative freq", true, "0\n0\n127\n60\n69\n-440\n0\n", "The reference frequency must be between 1 and 20000 Hz." },
    { "octave degree range", true, "0\n0\n127\n60\n69\n440\n1025\n", "octave degree must be 0 to 1024 (found 1025)." },
    { "too few entries", true, "12\n0\n127\n60\n69\n440\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
      "The map size says 12 but the file has only 11 mapping entries." },
    { "too many entries", true, "1\n0\n127\n60\n69\n440\n0\n0\n1\n", "The file has more mapping entries than its map size (1)." },
    { "bad entry", true, "2\n0\n127\n60\n69\n440\n0\nX\ny\n", "Unreadable mapping entry \"y\"." },
    { "entry out of range", true, "1\n0\n127\n60\n69\n440\n0\n1025\n", "Unreadable mapping entry \"1025\"." },
};
} // namespace

TEST (ScalaParse, EveryMalformedTextGivesItsMessageAndNoResult)
{
    for (const auto& c : errorCases)
    {
        // Adds the row's label to any failure below, since all rows share the same checks.
        SCOPED_TRACE (c.what);
        // Starts non-empty so that a parser that fails without setting the error is caught.
        juce::String error = "previous error";
        if (c.kbm)
        {
            Keymap map;
            map.mapSize = 5;
            // Filled beforehand to prove that a failed parse clears old contents instead of
            // leaving them or mixing them with what it had already read.
            map.mapping = { 1, 2, 3, 4, 5 };
            EXPECT_FALSE (parseKbm (c.text, map, error));
            EXPECT_EQ (map.mapSize, 0);
            EXPECT_TRUE (map.mapping.empty());
            // The reset goes to 69, not zero, and this holds also for the row whose text gives
            // 128.
            EXPECT_EQ (map.referenceNote, 69);
        }
        else
        {
            Scale scale;
            scale.pitches = { 100.0 };
            EXPECT_FALSE (parseScl (c.text, scale, error));
            EXPECT_TRUE (scale.pitches.empty());
        }
        EXPECT_EQ (error, juce::String (c.message));
    }
}

TEST (ScalaParse, PitchesInCentsAndRatios)
{
    Scale scale;
    juce::String error;
    // Lines starting with an exclamation mark are skipped wherever they stand, the description is
    // trimmed, and words after the first token of a count or pitch line are ignored.
    ASSERT_TRUE (parseScl ("! file.scl\n  My scale  \n!\n 4  notes here\n100.0\n3/2 fifth\n2\n! mid comment\n5/4 ! third\n", scale, error))
        << error;
    EXPECT_EQ (scale.description, "My scale");
    ASSERT_EQ (scale.pitches.size(), 4u);
    EXPECT_DOUBLE_EQ (scale.pitches[0], 100.0);
    // A ratio becomes 1200 * log2(ratio) cents, so 3/2 gives 701.955.
    EXPECT_NEAR (scale.pitches[1], 701.955000865, 1e-6);
    // A pitch without a dot is a ratio: "2" means 2/1, or 1200 cents, not 2 cents.
    EXPECT_NEAR (scale.pitches[2], 1200.0, 1e-9);
    EXPECT_NEAR (scale.pitches[3], 386.313713865, 1e-6);
}

TEST (ScalaParse, LineEndingsBlankDescriptionAndNegativeCents)
{
    Scale scale;
    juce::String error;
    // A lone carriage return ends a line just as the CR LF pair does. The negative first pitch is
    // allowed because only the last one, the period, has to be above 1/1.
    ASSERT_TRUE (parseScl ("\r3\r-50.\r\n.5\r1200.\r", scale, error)) << error;
    EXPECT_TRUE (scale.description.isEmpty()); // an empty first line is the description
    ASSERT_EQ (scale.pitches.size(), 3u);
    EXPECT_DOUBLE_EQ (scale.pitches[0], -50.0);
    EXPECT_DOUBLE_EQ (scale.pitches[1], 0.5);
}

TEST (ScalaParse, KeyboardMapHeaderAndMapping)
{
    Keymap map;
    juce::String error;
    ASSERT_TRUE (parseKbm ("! map\n3\n48 lowest\n72\n60\n69\n432.5\n! octave\n0\nx\n! gap\n+4\nX\n", map, error)) << error;
    EXPECT_EQ (map.mapSize, 3);
    EXPECT_EQ (map.firstNote, 48);
    EXPECT_EQ (map.lastNote, 72);
    EXPECT_DOUBLE_EQ (map.referenceFreq, 432.5);
    // Both x and X are stored as -1, the mark of an unmapped key, and the plus sign of +4 is
    // accepted. The comment between the entries takes up no place in the map.
    EXPECT_EQ (map.mapping, (std::vector<int> { -1, 4, -1 }));
}

TEST (ScalaParse, IntegerAndDecimalTokens)
{
    int v = 7;
    EXPECT_TRUE (detail::parseInt ("+12", v));
    EXPECT_EQ (v, 12);
    // Nine digits is the longest number accepted, which keeps every result inside a 32-bit int.
    // Ten digits are refused even where the value would fit, as 1234567890 would.
    EXPECT_TRUE (detail::parseInt ("-999999999", v));
    EXPECT_EQ (v, -999999999);
    for (auto* bad : { "", "+", "1234567890", "1.0", "٣", " 1" })
    {
        v = 7;
        // The list holds a digit from another script, so the bytes are marked as UTF-8 for
        // juce::String; only 0 to 9 count as digits. A refused token leaves the output at its old
        // value.
        EXPECT_FALSE (detail::parseInt (juce::CharPointer_UTF8 (bad), v)) << bad;
        EXPECT_EQ (v, 7);
    }
    // A decimal needs at least one digit, on either side of the dot, and at most one dot;
    // exponents are refused.
    for (auto* good : { "100.", ".5", "-3.25", "7" })
        EXPECT_TRUE (detail::isDecimal (good)) << good;
    for (auto* bad : { ".", "1e3", "1.2.3", "", "-" })
        EXPECT_FALSE (detail::isDecimal (bad)) << bad;
}
