/*
 * Checks the binary block around the state XML: four magic bytes, a little-endian length, the text
 * on a single line and a zero byte. The first test inspects what writeStateBlock produces and
 * reads it back. The others hand blocks made by blockOf to readStateBlock, which returns null for
 * a block it refuses.
 */
#include "state/StateBlock.h"

#include <gtest/gtest.h>

using namespace veskstate;

namespace
{
// Builds the block by hand so that the header can be made wrong: lengthDelta changes the announced
// length while the text stays whole.
juce::MemoryBlock blockOf (const juce::String& text, juce::uint32 magic = stateMagic, int lengthDelta = 0)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out (b, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) text.getNumBytesAsUTF8() + lengthDelta);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    // Trims b to the bytes written; until then it may be larger than its content, and callers rely
    // on getSize().
    out.flush();
    return b;
}
} // namespace

TEST (StateBlock, WritesMagicLengthSingleLineTextAndTrailingZero)
{
    juce::XmlElement xml ("VESK");
    xml.setAttribute ("stateVersion", 1);
    xml.createNewChildElement ("PARAM")->setAttribute ("id", "gain");

    juce::MemoryBlock b;
    writeStateBlock (xml, b);
    const auto* bytes = static_cast<const juce::uint8*> (b.getData());
    EXPECT_EQ (juce::String ((const char*) bytes, 4), "VC2!");
    // The 9 bytes not counted are the magic, the length itself and the trailing zero: 4 + 4 + 1.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (b.getSize() - 9));
    EXPECT_EQ (bytes[b.getSize() - 1], 0);

    const juce::String text ((const char*) bytes + 8, b.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VESK"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    auto back = readStateBlock (b.getData(), (int) b.getSize());
    ASSERT_NE (back, nullptr);
    // The false makes the order of attributes count too.
    EXPECT_TRUE (back->isEquivalentTo (&xml, false));
}

TEST (StateBlock, RejectsBadBlocks)
{
    const juce::String good = "<?xml version=\"1.0\"?> <VESK a=\"1\"/>";
    juce::String deep;
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The good text is plain ASCII, so its length is also its byte count: a delta of -length
    // announces 0 bytes, and 5 less announces -5. The first case keeps the header alone, and the
    // last announces 3 bytes but holds only the trailing zero.
    const Case cases[] = {
        { "eight bytes", juce::MemoryBlock (blockOf (good).getData(), 8) },
        { "wrong magic", blockOf (good, 0x21324357) },
        { "zero length", blockOf (good, stateMagic, -(int) good.length()) },
        { "negative length", blockOf (good, stateMagic, -(int) good.length() - 5) },
        { "not XML", blockOf ("this is not xml at all") },
        { "truncated inside an element", juce::MemoryBlock (blockOf (good).getData(), 8 + 20) },
        { "hostile nesting", blockOf (deep) },
        { "a declaration inside the elements", blockOf ("<VESK><a><?xml version=\"1.0\"?>x=\"1\"><b/></a></VESK>") },
        { "empty text", blockOf ("", stateMagic, 3) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readStateBlock (c.block.getData(), (int) c.block.getSize()), nullptr) << c.what;

    // The size claims 100 bytes, so the pointer has to be checked before the header is read.
    EXPECT_EQ (readStateBlock (nullptr, 100), nullptr);
}

TEST (StateBlock, LengthBeyondTheDataUsesTheBytesPresent)
{
    const juce::String good = "<VESK a=\"1\"/>";
    // Announces 13 + 1000 = 1013 bytes while only 14 follow the header, the text and its zero. The
    // reader has to stop at the end of the data.
    auto b = blockOf (good, stateMagic, 1000);
    auto xml = readStateBlock (b.getData(), (int) b.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
}
