// The gate in front of the framework's XML reader: every hostile text is
// refused with its reason (in the sanitizer build, one let through would
// read past its buffer, overflow or exhaust the stack right here), and
// everything this program writes, and XML of the same kind written by hand,
// passes and reads as the framework's reader reads it.
#include "state/CheckedXml.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

using namespace veskstate;

namespace
{
juce::String unsafeReasonOf (const juce::String& text) { return xmlUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
} // namespace

TEST (CheckedXml, RefusesEveryTextTheReaderWouldMishandleWithItsReason)
{
    for (const auto& c : vesktest::hostileXmlTexts ("VESK"))
    {
        EXPECT_TRUE (unsafeReasonOf (c.text).contains (c.reason)) << c.what << ": " << unsafeReasonOf (c.text);
        EXPECT_EQ (parseCheckedXml (c.text), nullptr) << c.what;
    }

    // Bytes that are no UTF-8, and a text cut by a zero byte, without a String in between.
    const char truncatedLead[] = "<VESK>\xf0";
    EXPECT_TRUE (xmlUnsafeReason (truncatedLead, sizeof (truncatedLead) - 1).contains ("not UTF-8"));
    const char cutByZero[] = "<VESK a=\"&#x4\0;\"/>";
    EXPECT_TRUE (xmlUnsafeReason (cutByZero, sizeof (cutByZero) - 1).contains ("character reference"));
    EXPECT_TRUE (xmlUnsafeReason (nullptr, 0).isNotEmpty());
}

TEST (CheckedXml, PassesWellFormedDocumentsAndTheReaderReadsThemWhole)
{
    juce::String deepest = "<r>";
    for (int i = 1; i < maxStateNesting; ++i)
        deepest << "<b>";
    for (int i = 1; i < maxStateNesting; ++i)
        deepest << "</b>";
    deepest << "</r>";

    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "XML's own entities in any case, and references", "<r a=\"&amp;&LT;&gt;&quot;&Apos;&#65;&#x42;&#X10FFFF;\"/>" },
        { "declaration, comments, CDATA and text", "<?xml version=\"1.0\"?>\n<!-- c --><r><![CDATA[<&>]]><!-- x -->t&#10;<a/>u</r>" },
        { "single quotes, spacing, and no space between attributes", "<r  a = 'x\"y' b=\"1\"c=\"2\" ></r >" },
        { "names of digits, dots, dashes, colons and underscores", "<r1 x:y-z.w_=\"1\" _2=\"\"/>" },
        { "nesting at the limit", deepest },
        { "an exponent of nine digits, and integers of any size", "<r a=\"1e999999999\" b=\"-2147483648\" c=\"1.5e-300\" d=\"e1234567890\" f=\"99999999999999999999\"/>" },
        { "what follows the document element is never read", "<r/>&#x" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (unsafeReasonOf (c.text), "") << c.what;
        const auto checked = parseCheckedXml (c.text);
        const auto plain = juce::parseXML (c.text);
        ASSERT_NE (checked, nullptr) << c.what;
        EXPECT_TRUE (checked->isEquivalentTo (plain.get(), false)) << c.what;
    }
}

TEST (CheckedXml, EverythingTheWriterWritesPasses)
{
    // Every kind of character the writer escapes or keeps: controls, the
    // markup characters, letters of every plane, at the deepest nesting.
    juce::String awkward;
    for (juce::juce_wchar c : { 1, 9, 10, 31, 34, 38, 39, 60, 62, 127, 0xe9, 0x20ac, 0xfffd, 0x1f600, 0x10ffff })
        awkward << juce::String::charToString (c);
    juce::XmlElement root ("VESK");
    auto* e = &root;
    for (int depth = 1; depth < maxStateNesting; ++depth)
    {
        e->setAttribute ("v" + juce::String (depth), awkward + juce::String (-depth * 1.0e-7));
        auto* child = e->createNewChildElement ("n");
        // After the child: the framework's single-line writer fails on an element that follows text.
        e->addTextElement (awkward);
        e = child;
    }
    // Files are written with line breaks and indents, host states on one line.
    EXPECT_EQ (unsafeReasonOf (root.toString()), "");
    const auto text = root.toString (juce::XmlElement::TextFormat().singleLine());
    EXPECT_EQ (unsafeReasonOf (text), "");
    const auto back = parseCheckedXml (text);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&root, false));
}
