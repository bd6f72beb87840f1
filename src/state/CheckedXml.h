#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The gate every XML text from outside passes before the framework's reader
    sees it. That reader trusts its input: it steps past the end of the text
    over a hex character reference the end cuts off, recurses once per nested
    element, never returns from an instruction met inside an element, expands
    entities a DTD declares (reading other files for them), re-reads the name
    of an unknown entity as markup, and its number reader overflows on an
    exponent of ten digits. So the text is read here first, without recursion, as the subset of
    XML that this program writes and the reader handles safely: one element
    tree, attributes in quotes, only the five entities of XML itself and
    character references closed by ';', comments and CDATA, instructions only
    before the document element, no DTD. */
namespace veskstate
{
/** Deepest element nesting a document may have. Real documents are a few
    levels deep; the cap keeps a hostile one from exhausting the stack of
    the recursive reader. */
inline constexpr int maxStateNesting = 64;

/** Why the text must not be given to the framework's XML reader, or an
    empty string when it may be. The text ends at `length` or at its first
    zero byte, whichever comes first. Safe on any bytes. */
juce::String xmlUnsafeReason (const char* text, size_t length);

/** The document element of XML text, or nullptr when it is not XML or
    xmlUnsafeReason refuses it: every reader of XML from outside goes
    through here or checks xmlUnsafeReason itself. */
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text);
} // namespace veskstate
