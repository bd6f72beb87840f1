/*
 * Turns a state tree into a shareable compressed snapshot and back. pack() runs tree, XML text and
 * zlib stream in that order; unpack() goes the other way through inflatedText() and hands the text
 * to the checked XML parser. Failures on either path end in an empty snapshot or an invalid tree.
 */
#include "state/SnapshotPack.h"
#include "state/StateBlock.h"

namespace vesksnap
{
PackedPtr pack (const juce::ValueTree& tree)
{
    auto packed = std::make_shared<Packed>();
    if (! tree.isValid())
        return packed;

    const auto xml = tree.createXml();
    if (xml == nullptr)
        return packed;
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    juce::MemoryOutputStream out (packed->bytes, false);
    {
        // Window bits 0 asks for the default 15-bit window in the zlib wrapper (not gzip).
        juce::GZIPCompressorOutputStream zlib (out, 6, 0);
        zlib.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    } // the stream ends (deflate finish, Adler-32) when the compressor goes
    out.flush();
    return packed;
}

juce::String inflatedText (const Packed& packed)
{
    if (packed.bytes.isEmpty())
        return {};
    juce::MemoryInputStream in (packed.bytes, false);
    juce::GZIPDecompressorInputStream zlib (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock text;
    juce::MemoryOutputStream out (text, false);
    out.writeFromInputStream (zlib, -1);
    // Trims the block to the bytes written; getSize() below would otherwise count the stream's
    // spare capacity as text.
    out.flush();
    return juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) text.getSize());
}

juce::ValueTree unpack (const Packed& packed)
{
    const auto text = inflatedText (packed);
    if (const auto xml = veskstate::parseCheckedXml (text))
        return juce::ValueTree::fromXml (*xml);
    return {};
}

bool sameBytes (const Packed& a, const Packed& b) noexcept
{
    // Compares the compressed bytes without inflating, so trees whose XML differs merely in
    // attribute order count as different.
    return a.bytes == b.bytes;
}
} // namespace vesksnap
