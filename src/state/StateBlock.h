#pragma once

#include "state/CheckedXml.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The byte block a host keeps for one instance: magic "VC2!", a 32-bit
    little-endian text length, the XML text in single-line form, one zero byte. */
namespace veskstate
{
inline constexpr juce::uint32 stateMagic = 0x21324356;

/** Largest block a restore reads. The largest real states (a literal
    wavetable, drawn cycles, a full modulation set) stay near a megabyte; far
    beyond that a block can only be damaged or hostile, and reading it would
    cost the host minutes and gigabytes. */
inline constexpr int maxStateBytes = 16 * 1024 * 1024;

/** Replaces `dest` with the block holding `xml`. */
void writeStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& dest);

/** The document element of a block, or nullptr when the block is too short
    or larger than maxStateBytes, has a wrong magic, a non-positive length,
    or text that is not XML or that xmlUnsafeReason refuses. A length beyond
    the data uses the bytes present. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);
} // namespace veskstate
