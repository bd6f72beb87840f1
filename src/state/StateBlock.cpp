/*
 * Writes and reads the framed XML block that holds one instance's state. The writer fills in the
 * length last, and the reader checks frame, text safety and UTF-8 in turn before the parser sees
 * anything.
 */
#include "state/StateBlock.h"
#include "state/Utf8Text.h"

namespace veskstate
{
void writeStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& dest)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine());
    const auto numBytes = text.getNumBytesAsUTF8();

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    out.writeInt ((int) stateMagic);
    // Placeholder for the length, patched below.
    out.writeInt (0);
    out.write (text.toRawUTF8(), numBytes);
    out.writeByte (0);
    out.flush();

    // 9 is the 8-byte header plus the closing zero: a 309-byte block stores 300, as bytes 2C 01 00
    // 00.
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

    // As a signed int, a length of 2^31 or more turns negative and is refused too.
    const auto declared = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return nullptr;

    // Leaves out just the header, so a block that lost its closing zero still reads.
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
