#include "state/CheckedXml.h"
#include "state/Utf8Text.h"

#include <cstring>
#include <strings.h>

namespace veskstate
{
namespace
{
/** White space as the framework's XML reader skips it. */
bool isXmlSpace (unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool isDecimalDigit (unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue (unsigned char c)
{
    if (isDecimalDigit (c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/** A character of a tag or attribute name, as the framework's reader has it. */
bool isNameChar (juce::juce_wchar c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDecimalDigit ((unsigned char) c) || c == '_' || c == '-'
               || c == ':' || c == '.';
    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

/** Reads the well-formed UTF-8 text once, front to back, as the framework's
    reader would walk it, and stops at the first thing it must not be given. */
class XmlScan
{
public:
    XmlScan (const char* t, size_t n) : text (reinterpret_cast<const unsigned char*> (t)), length (n) {}

    juce::String reason()
    {
        if (! prolog() || ! element())
            return why;
        return {};
    }

private:
    const unsigned char* text;
    size_t length;
    size_t at = 0;
    juce::String why;

    bool refuse (const juce::String& reason)
    {
        why = reason;
        return false;
    }

    bool malformed (const char* what) { return refuse (juce::String ("The document is not valid XML: ") + what); }

    bool ended() const { return at >= length; }
    unsigned char peek (size_t ahead = 0) const { return at + ahead < length ? text[at + ahead] : 0; }

    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return length - at >= n && std::memcmp (text + at, s, n) == 0;
    }

    void skipSpace()
    {
        while (! ended() && isXmlSpace (text[at]))
            ++at;
    }

    /** Moves past the first `terminator` at or after `from`. */
    bool skipPast (size_t from, const char* terminator, const char* what)
    {
        const auto n = std::strlen (terminator);
        for (auto i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
            {
                at = i + n;
                return true;
            }
        return malformed (what);
    }

    /** The code point at `i` and the bytes it takes (the text is well formed). */
    juce::juce_wchar codePointAt (size_t i, size_t& bytes) const
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            bytes = 1;
            return lead;
        }
        bytes = lead >= 0xf0 ? 4 : (lead >= 0xe0 ? 3 : 2);
        auto c = (juce::juce_wchar) (lead & (0x7f >> bytes));
        for (size_t k = 1; k < bytes; ++k)
            c = (c << 6) | (text[i + k] & 0x3f);
        return c;
    }

    bool name (const char* what)
    {
        const auto start = at;
        while (! ended())
        {
            size_t bytes = 1;
            if (! isNameChar (codePointAt (at, bytes)))
                break;
            at += bytes;
        }
        return at > start || malformed (what);
    }

    /** A reference after '&': one of the five entities of XML, or a
        character reference of a character, closed by ';'. */
    bool reference()
    {
        ++at;
        // The reader takes these in any case.
        for (const char* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (const auto n = std::strlen (entity); length - at >= n && ::strncasecmp (reinterpret_cast<const char*> (text + at), entity, n) == 0)
            {
                at += n;
                return true;
            }
        if (peek() != '#')
            return refuse ("The document has an entity reference other than &amp; &lt; &gt; &quot; &apos;");
        ++at;

        const bool hex = peek() == 'x' || peek() == 'X';
        if (hex)
            ++at;
        // The reader takes at most 8 hex or 12 decimal digits; any other
        // character ends the reference, and the end of the text must not.
        const size_t maxDigits = hex ? 8 : 12;
        unsigned long long value = 0;
        size_t digits = 0;
        for (; ! ended() && digits < maxDigits; ++digits, ++at)
        {
            const int d = hex ? hexValue (text[at]) : (isDecimalDigit (text[at]) ? text[at] - '0' : -1);
            if (d < 0)
                break;
            value = value * (hex ? 16u : 10u) + (unsigned) d;
        }
        if (ended())
            return refuse ("The document ends inside a character reference");
        if (digits == 0 || text[at] != ';')
            return refuse ("The document has a character reference that is not closed by ';' after its digits");
        if (value == 0 || value > 0x10ffff)
            return refuse ("The document has a character reference to no character");
        ++at;
        return true;
    }

    bool quotedValue()
    {
        const auto quote = text[at++];
        while (! ended() && text[at] != quote)
        {
            if (text[at] == '&')
            {
                if (! reference())
                    return false;
            }
            else
                ++at;
        }
        if (ended())
            return malformed ("it ends inside an attribute value");
        ++at;
        return true;
    }

    /** After '<': the name, the attributes and the end of the tag. */
    bool startTag (bool& empty)
    {
        ++at;
        if (! name ("a '<' is not followed by a tag name"))
            return false;
        for (;;)
        {
            skipSpace();
            if (ended())
                return malformed ("it ends inside a tag");
            if (startsWith ("/>"))
            {
                at += 2;
                empty = true;
                return true;
            }
            if (text[at] == '>')
            {
                ++at;
                empty = false;
                return true;
            }
            if (! name ("a tag holds something other than attributes"))
                return false;
            skipSpace();
            if (peek() != '=')
                return malformed ("an attribute has no '='");
            ++at;
            skipSpace();
            if (peek() != '"' && peek() != '\'')
                return malformed ("an attribute value is not in quotes");
            if (! quotedValue())
                return false;
        }
    }

    bool endTag()
    {
        at += 2;
        if (! name ("a closing tag has no name"))
            return false;
        skipSpace();
        if (peek() != '>')
            return malformed ("a closing tag is not closed");
        ++at;
        return true;
    }

    /** At "<!--": moves past its "-->". */
    bool comment() { return skipPast (at + 4, "-->", "a comment is not closed"); }

    /** At "<!" of anything but a comment or CDATA: a DTD (whose entities the
        reader would expand, and whose files it would read) or the like. */
    bool declaration() { return refuse ("The document has a DTD or a declaration, which are not read"); }

    /** Declarations, instructions, comments and white space before the document element. */
    bool prolog()
    {
        if (! isWellFormedUtf8 (reinterpret_cast<const char*> (text), length))
            return refuse ("The document is not UTF-8 text");
        for (;;)
        {
            skipSpace();
            if (ended())
                return malformed ("it has no element");
            if (startsWith ("<?"))
            {
                if (! skipPast (at + 2, "?>", "an instruction is not closed"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! comment())
                    return false;
            }
            else if (startsWith ("<!"))
                return declaration();
            else if (text[at] == '<')
                return true;
            else
                return malformed ("it has text before its first element");
        }
    }

    /** The document element and everything inside it, without recursion;
        what follows it is never read by the framework's reader either. */
    bool element()
    {
        bool empty = false;
        if (! startTag (empty))
            return false;
        int depth = empty ? 0 : 1;
        while (depth > 0)
        {
            if (ended())
                return malformed ("it ends inside an element");
            const auto c = text[at];
            if (c == '&')
            {
                if (! reference())
                    return false;
                continue;
            }
            if (c != '<')
            {
                ++at;
                continue;
            }
            if (startsWith ("</"))
            {
                if (! endTag())
                    return false;
                --depth;
            }
            else if (startsWith ("<!--"))
            {
                if (! comment())
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast (at + 9, "]]>", "a CDATA section is not closed"))
                    return false;
            }
            else if (startsWith ("<?"))
                return refuse ("The document has an XML declaration or instruction inside its elements");
            else if (startsWith ("<!"))
                return declaration();
            else
            {
                if (! startTag (empty))
                    return false;
                if (! empty && ++depth > maxStateNesting)
                    return refuse ("The document is nested deeper than " + juce::String (maxStateNesting) + " levels");
            }
        }
        return true;
    }
};

/** True when the text holds a number whose exponent has ten or more digits
    (after its leading zeros) right after a digit or a point: the
    framework's double reader sums an exponent in an int, which overflows.
    Looked for everywhere, as any value may be read as a number. */
bool hasOverlongExponent (const unsigned char* text, size_t length)
{
    for (size_t i = 1; i < length; ++i)
    {
        if ((text[i] != 'e' && text[i] != 'E') || ! (isDecimalDigit (text[i - 1]) || text[i - 1] == '.'))
            continue;
        auto j = i + 1;
        if (j < length && (text[j] == '+' || text[j] == '-'))
            ++j;
        while (j < length && text[j] == '0')
            ++j;
        size_t digits = 0;
        while (j < length && isDecimalDigit (text[j]))
            ++digits, ++j;
        if (digits >= 10)
            return true;
    }
    return false;
}
} // namespace

juce::String xmlUnsafeReason (const char* text, size_t length)
{
    if (text == nullptr)
        return "The document is empty";
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    if (auto reason = XmlScan (text, length).reason(); reason.isNotEmpty())
        return reason;
    if (hasOverlongExponent (reinterpret_cast<const unsigned char*> (text), length))
        return "The document holds a number with an exponent too long to read";
    return {};
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text)
{
    if (xmlUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8()).isNotEmpty())
        return nullptr;
    return juce::XmlDocument::parse (text);
}
} // namespace veskstate
