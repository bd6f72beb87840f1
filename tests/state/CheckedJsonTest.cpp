// The gate in front of the JSON parsers: every hostile text is refused with
// its reason before a parser sees it, strict JSON within the bounds passes
// and reads as the framework's parser reads it, and a file is read only up
// to the limit.
#include "state/CheckedJson.h"
#include "support/HostileJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace veskstate;

namespace
{
// The length is given in UTF-8 bytes, not characters. An empty reason means the text is accepted.
juce::String unsafeReasonOf (const juce::String& text) { return jsonUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
} // namespace

TEST (CheckedJson, RefusesEveryTextAParserWouldMishandleWithItsReason)
{
    for (const auto& c : vesktest::hostileJsonTexts())
    {
        EXPECT_TRUE (unsafeReasonOf (c.text).contains (c.reason)) << c.what << ": " << unsafeReasonOf (c.text);
        // The parser function must refuse on its own as well, by returning a void var, and not
        // rely on its caller having asked for the reason.
        EXPECT_TRUE (parseCheckedJson (c.text).isVoid()) << c.what;
    }
    // Raw arrays keep juce::String from altering the bytes first, and the -1 drops the literal's
    // own terminator. Byte c3 opens a two-byte character, but a quote follows it.
    const char notUtf8[] = "{\"name\":\"\xc3\"}";
    EXPECT_TRUE (jsonUnsafeReason (notUtf8, sizeof (notUtf8) - 1).contains ("not UTF-8"));
    // The zero byte is seen only because the length is passed along; a scan for the terminator
    // would end at it.
    const char zeroInside[] = "{\"name\":\"a\0b\"}";
    EXPECT_TRUE (jsonUnsafeReason (zeroInside, sizeof (zeroInside) - 1).contains ("control character"));
}

TEST (CheckedJson, PassesStrictJsonWithinTheBoundsAndReadsItAsTheParserDoes)
{
    // Exactly maxJsonNesting arrays inside one another, so the limit itself still passes.
    juce::String deepest;
    for (int i = 0; i < maxJsonNesting; ++i)
        deepest << "[";
    for (int i = 0; i < maxJsonNesting; ++i)
        deepest << "]";

    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "a pack description", "{ \"name\": \"Keys\", \"author\": \"A\\u00e9\\n\", \"readOnly\": true, \"version\": 2 }" },
        { "every kind of value", "[ -0, 0.5, 1e3, -2.5E-7, 123456789012345678, \"\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", true, false, null, {}, [] ]" },
        { "numbers at the limits", "[999999999999999999, 1e307, 9.99e306, 1e-999999999, 0e999999999, 0.0000001e300]" },
        { "nesting at the limit", deepest },
        { "what follows the value is not read", "{\"name\":\"x\"} [[[[ ]" },
        { "white space of every kind around", " \t\r\n{\"a\":1} \n" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (unsafeReasonOf (c.text), "") << c.what;
        const auto checked = parseCheckedJson (c.text);
        EXPECT_FALSE (checked.isVoid()) << c.what;
        // Compared as text because two vars holding separately parsed objects are equal only if
        // they point to the same object.
        EXPECT_EQ (juce::JSON::toString (checked), juce::JSON::toString (juce::JSON::parse (c.text))) << c.what;
    }
}

TEST (CheckedJson, AFileIsReadOnlyUpToTheLimit)
{
    const vesktest::TempFolder temp { "vesk-json-" };
    const auto file = temp.file ("pack.json");
    const juce::String small = "{\"name\":\"Small\"}";
    ASSERT_TRUE (file.replaceWithText (small));
    // Indexing a void var gives another void one, so a failed read shows up here as an empty
    // string.
    EXPECT_EQ (readCheckedJsonFile (file)["name"].toString(), "Small");
    // The text is plain ASCII, so its length equals its 16 bytes: a limit of 15 refuses the file
    // and 16 reads it.
    EXPECT_TRUE (readCheckedJsonFile (file, small.length() - 1).isVoid()) << "one byte over the limit";
    EXPECT_EQ (readCheckedJsonFile (file, small.length())["name"].toString(), "Small") << "at the limit";
    EXPECT_TRUE (readCheckedJsonFile (temp.file ("missing.json")).isVoid());
    EXPECT_TRUE (readCheckedJsonFile (temp.file ("")).isVoid()) << "a folder";
}
