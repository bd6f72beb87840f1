// The update check's texts: version numbers, release notes cleaned and cut
// for the dialog, and reply bytes made displayable.
#include "net/update/UpdateText.h"

#include <gtest/gtest.h>

TEST (UpdateText, VersionNumbersFollowYearMonthBuildAndNothingElse)
{
    EXPECT_EQ (tarvolupdate::versionNumber ("2026.11.263"), 202611000263LL);
    EXPECT_EQ (tarvolupdate::versionNumber ("2026.00.0"), 202600000000LL);
    EXPECT_EQ (tarvolupdate::versionNumber ("2026.13.999999999"), 203612999999LL) << "the month is not range-checked";
    for (const char* bad : { "2026.1.3", "26.11.1", "2026.11.", "2026.11.1.1", "v2026.11.1", " 2026.11.1",
                             "2026.11.1234567890", "2026.11.-1", "", "2026.11" })
        EXPECT_EQ (tarvolupdate::versionNumber (bad), -1) << '"' << bad << '"';
}

TEST (UpdateText, NotesLoseMarkupAndControlsAndKeepOneEmptyLine)
{
    using tarvolupdate::trimBody;
    EXPECT_EQ (trimBody ("<p><b>Faster</b>\r\n\r\n\r\nfilters</p>", 8000), "Faster\n\nfilters");
    EXPECT_EQ (trimBody ("a < b and 3<4", 8000), "a < b and 3<4");
    EXPECT_EQ (trimBody ("one  \t two\n   three\n\n\n\nfour   \n", 8000), "one two\nthree\n\nfour");
    EXPECT_EQ (trimBody ("bell\x07 and lone\rreturn", 8000), "bell and lone\nreturn");
    EXPECT_EQ (trimBody ("&amp; stays", 8000), "&amp; stays");
    EXPECT_EQ (trimBody ("open <tag never closes", 8000), "open");
    EXPECT_EQ (trimBody ("ends with <", 8000), "ends with <");
}

TEST (UpdateText, NotesAreCutAtAWordOrACharacterButNeverInsideOne)
{
    using tarvolupdate::trimBody;
    // The last space at or before byte 20 is at 19: 19 bytes and "...".
    const auto cut = trimBody ("aaaaaaaaaaaaaaaaaaa bbbbbbbbbb", 20);
    EXPECT_EQ (cut, "aaaaaaaaaaaaaaaaaaa...");
    EXPECT_EQ (cut.size(), 22u);
    // A word longer than half the limit is cut inside the word.
    EXPECT_EQ (trimBody ("ab cdefghijklmnopqrstuvwxyz", 10), "ab cdefghi...");
    // A two-byte character across the limit is left out whole.
    const std::string accented = "abcdefghi\xC3\xA9xyz"; // é at bytes 9-10
    EXPECT_EQ (trimBody (accented, 10), "abcdefghi...");
    EXPECT_EQ (trimBody ("short", 10), "short");
}

TEST (UpdateText, ReplyBytesReadAsUtf8WhenWellFormedAndAsLatin1Otherwise)
{
    const juce::String expected = juce::String::charToString ((juce::juce_wchar) 0xE9) + "A";
    EXPECT_EQ (updateUtf8 ("\xE9" "A"), expected);
    EXPECT_EQ (updateUtf8 ("\xC3\xA9" "A"), expected);
    EXPECT_EQ (updateUtf8 (""), juce::String());
    EXPECT_EQ (updateUtf8 (std::string ("ab\0cd", 5)), "ab");
    // Overlong forms and surrogates are not UTF-8: byte for byte.
    EXPECT_EQ (updateUtf8 ("\xC0\xAF").length(), 2);
    EXPECT_EQ (updateUtf8 ("\xED\xA0\x80").length(), 3);
    EXPECT_EQ (updateUtf8 ("\xF0\x9F\x8E\xB9").length(), 1);
}
