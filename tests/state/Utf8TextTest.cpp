#include "state/StateBlock.h"
#include "state/Utf8Text.h"

#include <gtest/gtest.h>

using namespace veskstate;

TEST (Utf8Text, WellFormedOnlyWhenEverySequenceIsCompleteAndMinimal)
{
    struct Case { const char* bytes; std::size_t length; bool wellFormed; };
    const Case cases[] = {
        { "", 0, true },
        { "plain ascii", 11, true },
        { "\xc3\xa9t\xc3\xa9", 6, true },           // été
        { "\xe2\x82\xac", 3, true },                 // euro sign
        { "\xf0\x9f\x8e\xb9", 4, true },             // U+1F3B9
        { "\xc3", 1, false },                        // lead byte at the end
        { "\xe2\x82", 2, false },                    // sequence cut short
        { "\xe2\x28\xa1", 3, false },                // bad continuation
        { "\x80", 1, false },                        // lone continuation
        { "\xc0\xaf", 2, false },                    // overlong '/'
        { "\xe0\x80\xaf", 3, false },                // overlong
        { "\xed\xa0\x80", 3, false },                // surrogate
        { "\xf4\x90\x80\x80", 4, false },            // past U+10FFFF
        { "\xff", 1, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isWellFormedUtf8 (c.bytes, c.length), c.wellFormed) << juce::String::toHexString (c.bytes, (int) c.length);
        EXPECT_EQ (textFromUtf8 (c.bytes, c.length).has_value(), c.wellFormed);
    }
}

TEST (Utf8Text, AStateBlockWithMalformedTextIsRefused)
{
    // A quoted attribute whose last byte announces a sequence the block does
    // not hold: the XML reader would run past the text.
    const char text[] = "<VESK a=\"\xf0\"/>";
    juce::MemoryBlock b;
    juce::MemoryOutputStream out (b, false);
    out.writeInt ((int) stateMagic);
    out.writeInt ((int) sizeof (text) - 1);
    out.write (text, sizeof (text) - 1);
    out.flush();
    EXPECT_EQ (readStateBlock (b.getData(), (int) b.getSize()), nullptr);
}
