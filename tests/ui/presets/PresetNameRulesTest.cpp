/*
 * Runs tables of names through VeskPresetRename::validateName and compares the whole result: the
 * ok flag, the exact message and the cleaned name. Rows that break two rules at once fix which
 * message wins. The second test covers names that are risky as file names, and then calls
 * fileNameProblem directly, which applies a smaller set of rules than validateName.
 */
#include "ui/presets/PresetNameRules.h"

#include <gtest/gtest.h>

using VeskPresetRename::validateName;

namespace
{
// Builds the text one character at a time, so it also takes code points beyond ASCII, such as the
// four-byte one used below. A count of 0 gives an empty text.
juce::String repeated (juce::juce_wchar c, int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << juce::String::charToString (c);
    return text;
}
} // namespace

TEST (PresetNameRules, EveryRuleWithItsMessage)
{
    const juce::String forbidden ("The name can't contain any of these characters: < > : \" / \\ | ? *");
    const juce::String control ("The name can't contain control characters.");
    auto reserved = [] (const char* n) { return juce::String ("\"") + n + "\" is a reserved name on Windows. Please choose another."; };

    juce::String accented;
    // U+00E9 takes two bytes in UTF-8, so this name has 100 characters but 200 bytes. It must
    // pass, which shows that the limit of 100 counts characters.
    for (int i = 0; i < 100; ++i)
        accented += juce::String::charToString ((juce::juce_wchar) 0xE9);

    struct Case
    {
        juce::String text;
        juce::String error; // empty: accepted
        // The default lets refused rows leave it out, and so demands an empty name from each
        // refusal.
        juce::String name = {};
    };
    // Blanks at the ends are trimmed before the other rules: the tab after "Warm Pad" is dropped,
    // while the one inside "Lead\tOne" is refused. Reserved names match in any letter case and
    // also before an extension, so "con.bass" fails, but "Bass.CON", "COM0" and "COM10" pass. The
    // message quotes the name as trimmed, not as typed.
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

TEST (PresetNameRules, ANameIsOnePlainFileNameOfItsFolder)
{
    const juce::String control ("The name can't contain control characters.");
    const juce::String direction ("The name can't contain characters that change the direction of the text.");
    const juce::String tilde ("The name can't start with a tilde (~).");
    const juce::String bytes ("The name is too long for a file name (237 bytes at most; a letter outside ASCII takes 2 to 4).");
    const auto piano = (juce::juce_wchar) 0x1f3b9; // four bytes in UTF-8

    // The byte limit is tested from both sides: 59 characters of four bytes give 236 and pass, 60
    // give 240 and exceed 237. Code points 0x202e and 0x2066 change the text direction, while 0x9b
    // and 0x85 are control characters above the ASCII range.
    const struct
    {
        juce::String text, error;
    } cases[] = {
        { "~", tilde },
        { "~user", tilde },
        { " ~x", tilde },
        { "~/x", "The name can't contain any of these characters: < > : \" / \\ | ? *" }, // the older rule comes first
        { "a~b", {} },
        { repeated (piano, 59), {} },   // 236 bytes
        { repeated (piano, 60), bytes }, // 240 bytes in 60 characters: its file name and the temporary's would not fit
        { repeated (piano, 64), bytes },
        { repeated ('a', 100), {} },
        { "Lead" + repeated (0x202e, 1) + "vaw", direction },
        { "Lead" + repeated (0x2066, 1), direction },
        { "Lead" + repeated (0x9b, 1) + "31m", control },
        { "Lead" + repeated (0x85, 1), control },
    };
    // The name is not compared here, only the message and the flag that must agree with it.
    for (const auto& c : cases)
    {
        const auto v = validateName (c.text);
        EXPECT_EQ (v.error, c.error) << c.text;
        EXPECT_EQ (v.ok, c.error.isEmpty()) << c.text;
    }

    // A name kept from older rules meets only the file-name rules.
    EXPECT_EQ (VeskPresetRename::fileNameProblem ("con"), "");
    // validateName refuses both "con" and "Bass.", so these two calls show where the smaller rule
    // set ends.
    EXPECT_EQ (VeskPresetRename::fileNameProblem ("Bass."), "");
    // The slash has a message of its own here, unlike the list of forbidden characters that
    // validateName reports.
    EXPECT_EQ (VeskPresetRename::fileNameProblem ("/abs/x"), "The name can't contain a slash or a backslash.");
    EXPECT_EQ (VeskPresetRename::fileNameProblem ("~"), tilde);
    EXPECT_EQ (VeskPresetRename::fileNameProblem (repeated (piano, 64)), bytes);
}
