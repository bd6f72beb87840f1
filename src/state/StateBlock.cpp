#include "state/StateBlock.h"
#include "state/Utf8Text.h"

namespace veskstate
{
namespace
{
/** True when no processing instruction follows the start of the first element. */
bool xmlInstructionsBeforeRoot (const char* text, size_t length)
{
    // The prolog: declarations and comments up to the first element's '<'.
    size_t i = 0;
    while (i + 1 < length)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (text[i + 1] != '?' && text[i + 1] != '!')
            break;
        while (i < length && text[i] != '>')
            ++i;
    }
    for (; i + 1 < length; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;
    return true;
}

/** True when the element nesting stays within `limit` (comments,
    declarations, CDATA and quoted values skipped). */
bool xmlNestingWithin (const char* text, size_t length, int limit)
{
    int depth = 0;
    char quote = 0;
    bool inTag = false;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (inTag)
        {
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '/' && i + 1 < length && text[i + 1] == '>')
            {
                --depth;
                inTag = false;
                ++i;
            }
            else if (c == '>')
                inTag = false;
            continue;
        }

        if (c != '<' || i + 1 >= length)
            continue;

        const char next = text[i + 1];
        if (next == '/')
            --depth;
        else if (next == '!' || next == '?')
        {
            // Skip to the end of the comment, CDATA or declaration.
            const char* end = next == '!' && i + 3 < length && text[i + 2] == '-' ? "-->"
                              : (next == '!' && i + 2 < length && text[i + 2] == '[' ? "]]>" : ">");
            const size_t endLen = std::strlen (end);
            size_t j = i + 2;
            while (j + endLen <= length && std::memcmp (text + j, end, endLen) != 0)
                ++j;
            i = j + endLen - 1;
        }
        else
        {
            if (++depth > limit)
                return false;
            inTag = true;
            ++i;
        }
    }
    return true;
}

/** True when every numeric character reference ("&#65;", "&#x41;") is closed
    by its ';' before the text ends. */
bool xmlCharacterReferencesClosed (const char* text, size_t length)
{
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        size_t j = i + 2;
        if (j < length && (text[j] == 'x' || text[j] == 'X'))
            ++j;
        while (j < length && juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) text[j]))
            ++j;
        if (j >= length)
            return false;
        i = j;
    }
    return true;
}
} // namespace

juce::String xmlUnsafeReason (const char* text, size_t length)
{
    if (! xmlNestingWithin (text, length, maxStateNesting))
        return "The document is nested deeper than " + juce::String (maxStateNesting) + " levels";
    if (! xmlInstructionsBeforeRoot (text, length))
        return "The document has an XML declaration or instruction inside its elements";
    if (! xmlCharacterReferencesClosed (text, length))
        // The framework's reader steps past the end of the text over such a reference.
        return "The document ends inside a character reference";
    return {};
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text)
{
    if (xmlUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8()).isNotEmpty())
        return nullptr;
    return juce::XmlDocument::parse (text);
}

void writeStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& dest)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine());
    const auto numBytes = text.getNumBytesAsUTF8();

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    out.writeInt ((int) stateMagic);
    out.writeInt (0);
    out.write (text.toRawUTF8(), numBytes);
    out.writeByte (0);
    out.flush();

    const auto length = (juce::uint32) (dest.getSize() - 9);
    auto* bytes = static_cast<juce::uint8*> (dest.getData());
    for (int k = 0; k < 4; ++k)
        bytes[4 + k] = (juce::uint8) (length >> (8 * k));
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || sizeInBytes > maxStateBytes)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return nullptr;

    const auto declared = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return nullptr;

    const auto available = (size_t) sizeInBytes - 8;
    auto length = juce::jmin ((size_t) declared, available);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);

    // The text ends at the first zero byte, as the framework's reader has it.
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0)
        {
            length = i;
            break;
        }
    if (length == 0 || xmlUnsafeReason (text, length).isNotEmpty())
        return nullptr;

    const auto xmlText = textFromUtf8 (text, length);
    if (! xmlText.has_value())
        return nullptr;
    return juce::XmlDocument::parse (*xmlText);
}
} // namespace veskstate
