#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The byte block a host keeps for one instance: magic "VC2!", a 32-bit
    little-endian text length, the XML text in single-line form, one zero byte. */
namespace veskstate
{
inline constexpr juce::uint32 stateMagic = 0x21324356;

/** Deepest element nesting a restored state may have. Real states are a few
    levels deep; the cap keeps a hostile block from exhausting the stack of
    the recursive parser. */
inline constexpr int maxStateNesting = 64;

/** True when the element nesting of the XML text stays within `limit`,
    counted without parsing (comments, declarations, CDATA and quoted values
    skipped), so it is safe to run on any bytes. */
bool xmlNestingWithin (const char* text, size_t length, int limit);

/** True when no processing instruction ("<?") follows the start of the
    first element: the framework's XML reader never returns from one met
    inside an element, so such text must not reach it. Safe on any bytes. */
bool xmlInstructionsBeforeRoot (const char* text, size_t length);

/** Replaces `dest` with the block holding `xml`. */
void writeStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& dest);

/** The document element of a block, or nullptr when the block is too short,
    has a wrong magic, a non-positive length, text that is not XML, or is
    nested deeper than maxStateNesting. A length beyond the data uses the
    bytes present. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);
} // namespace veskstate
