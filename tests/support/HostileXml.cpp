/*
 * Builds the XML texts that a checked reader must refuse, each around the caller's root element
 * and beside a fragment of the expected message. They cover character and entity references, DTDs,
 * deep nesting, unclosed markup and overlong exponents.
 */
#include "support/HostileXml.h"

namespace vesktest
{
std::vector<HostileXml> hostileXmlTexts (const juce::String& root)
{
    // The root stays open here, with the VALUE element already complete, so a reader that got as
    // far as the fault would have a value to show for it.
    const auto open = "<" + root + " stateVersion=\"1\"><VALUE name=\"k\" val=\"v\"/>";
    const auto close = "</" + root + ">";
    const auto repeat = [] (const char* s, int n) { return juce::String::repeatedString (s, n); };
    const char* ref = "character reference";
    const char* notXml = "not valid XML";
    // Entries whose fault is the end of the text leave out `close`, since anything after the fault
    // would give a reader characters to stop at. The DOCTYPE goes before `open` and names the same
    // root. The value 0x110000 is one past the last Unicode code point, 0x10FFFF, and 64 nested
    // <b> stand 65 deep with the root.
    return {
        { "an unclosed reference, then a hex one at the end", open + "&#&#x", ref },
        { "a hex reference at the end", open + "&#x4", ref },
        { "a hex reference at the end of an attribute", open + "<a b=\"&#X1234567", ref },
        { "three unclosed references, the last at the end", open + "&#&#&#x", ref },
        { "a lone '&' before a hex reference at the end", open + "&&#x", "entity reference" },
        { "a decimal reference at the end", open + "&#12", ref },
        { "a reference to no character", open + "&#x110000;" + close, ref },
        { "a reference closed by a letter", open + "&#x41g;" + close, ref },
        { "an unknown entity whose name is markup", open + "&<a b=\"&#x;" + close, "entity reference" },
        { "an entity a DTD declares", "<!DOCTYPE " + root + " [<!ENTITY e \"<a>&#x\">]>" + open + "&e;" + close, "DTD" },
        { "a DTD naming another file", "<!DOCTYPE " + root + " SYSTEM \"/etc/passwd\">" + open + "&x;" + close, "DTD" },
        { "a quote outside a value hiding deep nesting", open + "<a \"/>" + repeat ("<b>", 100000), notXml },
        { "nesting past the limit", open + repeat ("<b>", 64) + repeat ("</b>", 64) + close, "nested deeper" },
        { "an instruction inside an element", open + "a<?x?>b" + close, "inside its elements" },
        { "an unclosed comment", open + "<!-- x", notXml },
        { "an unclosed CDATA section", open + "<![CDATA[x", notXml },
        { "an unclosed attribute value", open + "<a b=\"x", notXml },
        { "an unclosed tag", open + "<a b=\"1\"", notXml },
        { "a gap after '<'", open + "< a/>" + close, notXml },
        { "an exponent of ten digits", open + "<PARAM id=\"cutoff\" value=\"1e9999999999\"/>" + close, "exponent too long" },
        { "an exponent of ten digits after zeros and a sign", open + "<a v=\"2.5E+00012345678901\"/>" + close, "exponent too long" },
    };
}
} // namespace vesktest
