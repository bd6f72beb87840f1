/*
 * Checks how menu labels get their house casing. Whole labels go through veskHouseMenuCase, which
 * upper-cases words but keeps units, multipliers and versions in their own spelling, and single
 * units through canonicalUnit, whose flag decides how freely the case may differ.
 */
#include "ui/common/MenuCase.h"

#include <gtest/gtest.h>

TEST (MenuCase, HouseCasingOfLabels)
{
    struct Case { const char* label; const char* shown; };
    // A unit joined to a number is matched loosely, so 100MS gives 100ms, while one standing alone
    // must be spelled exactly: Ms becomes MS and db becomes DB. Hertz is recognised in either
    // place.
    const Case cases[] = {
        { "Load Preset...", "LOAD PRESET..." }, { "100MS", "100ms" }, { "100 MS", "100 MS" }, { "100 ms", "100 ms" },
        { "100Ms", "100ms" }, { "Ms", "MS" }, { "2.5khz", "2.5kHz" }, { "-6DB", "-6dB" }, { "+3db", "+3dB" },
        { "12ST", "12ST" }, { "12st", "12st" }, { "4X", "4x" }, { "X4", "x4" }, { "x2.5", "x2.5" }, { "x", "X" },
        { "xy", "XY" }, { "V2", "v2" }, { "v1.2", "v1.2" }, { "v2a", "V2A" }, { "hz", "Hz" }, { "KHZ", "kHz" },
        { "db", "DB" }, { "dB", "dB" }, { "s", "s" }, { "S", "S" }, { "(hz)", "(Hz)" }, { "1/4", "1/4" },
        { "1/8T", "1/8T" }, { "100MHz", "100MHZ" },
        // delimiters and spacing come out exactly as they went in
        { "", "" }, { "   ", "   " }, { "low  cut", "LOW  CUT" }, { "/a//b/", "/A//B/" }, { "tab\there\nnext", "TAB\tHERE\nNEXT" },
        { "gain 6db/oct", "GAIN 6dB/OCT" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (veskHouseMenuCase (c.label), juce::String (c.shown)) << "label: [" << c.label << "]";
}

TEST (MenuCase, NonAsciiLettersAreUpperCasedWithTheWord)
{
    const auto label = juce::String::fromUTF8 ("r\xc3\xa9glage d\xc3\xa9lai 10ms");
    // the accented letters stay inside their words and follow the string's own case mapping
    EXPECT_EQ (veskHouseMenuCase (label), juce::String::fromUTF8 ("r\xc3\xa9glage d\xc3\xa9lai").toUpperCase() + " 10ms");
    // Fails if nothing was upper-cased, whatever the platform does with accented letters.
    EXPECT_TRUE (veskHouseMenuCase (label).startsWith ("R"));
}

TEST (MenuCase, CanonicalUnitsStrictAndLoose)
{
    using veskmenucase::canonicalUnit;
    // With true, case is ignored; with false, DB and mS are refused but HZ still passes.
    EXPECT_STREQ (canonicalUnit ("DB", true), "dB");
    EXPECT_EQ (canonicalUnit ("DB", false), nullptr);
    EXPECT_STREQ (canonicalUnit ("mS", true), "ms");
    EXPECT_EQ (canonicalUnit ("mS", false), nullptr);
    EXPECT_STREQ (canonicalUnit ("HZ", false), "Hz");
    EXPECT_STREQ (canonicalUnit ("kHZ", false), "kHz");
    EXPECT_EQ (canonicalUnit ("ST", true), nullptr);
    EXPECT_EQ (canonicalUnit ("", true), nullptr);
}
