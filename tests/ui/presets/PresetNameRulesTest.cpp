#include "ui/presets/PresetNameRules.h"

#include <gtest/gtest.h>

using VeskPresetRename::validateName;

TEST (PresetNameRules, EveryRuleWithItsMessage)
{
    const juce::String forbidden ("The name can't contain any of these characters: < > : \" / \\ | ? *");
    const juce::String control ("The name can't contain control characters.");
    auto reserved = [] (const char* n) { return juce::String ("\"") + n + "\" is a reserved name on Windows. Please choose another."; };

    juce::String accented;
    for (int i = 0; i < 100; ++i)
        accented += juce::String::charToString ((juce::juce_wchar) 0xE9);

    struct Case
    {
        juce::String text;
        juce::String error; // empty: accepted
        juce::String name = {};
    };
    const Case cases[] = {
        { "  Warm Pad \t", {}, "Warm Pad" },
        { "   ", "The name can't be empty." },
        { "", "The name can't be empty." },
        { juce::String::repeatedString ("a", 100), {}, juce::String::repeatedString ("a", 100) },
        { juce::String::repeatedString ("a", 101), "The name is too long (100 characters at most)." },
        { accented, {}, accented },
        { "Lead\tOne", control },
        { juce::String ("Bell") + juce::String::charToString (127), control },
        { "Lead\t/One", control },   // the control character comes first
        { "Lead/\tOne", forbidden }, // the forbidden one comes first
        { "A:B", forbidden },
        { "What?", forbidden },
        { "Pipe|Dream", forbidden },
        { ".", "The name can't end with a period." },
        { "Bass.", "The name can't end with a period." },
        { ".hidden", "The name can't start with a period." },
        { "Bass.Lead v2", {}, "Bass.Lead v2" },
        { "CON", reserved ("CON") },
        { "con.bass", reserved ("con.bass") },
        { " Aux ", reserved ("Aux") },
        { "NUL.old", reserved ("NUL.old") },
        { "COM1", reserved ("COM1") },
        { "lpt9", reserved ("lpt9") },
        { "PRN", reserved ("PRN") },
        { "COM0", {}, "COM0" },
        { "COM10", {}, "COM10" },
        { "CONSOLE", {}, "CONSOLE" },
        { "Bass.CON", {}, "Bass.CON" },
        { "A;B=C", {}, "A;B=C" },
    };

    for (const auto& c : cases)
    {
        const auto v = validateName (c.text);
        EXPECT_EQ (v.ok, c.error.isEmpty()) << c.text;
        EXPECT_EQ (v.error, c.error) << c.text;
        EXPECT_EQ (v.name, c.name) << c.text;
    }
}
