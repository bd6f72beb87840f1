#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Full-state snapshots kept by load undo steps: the state tree as one line of
    XML without a declaration, compressed as one zlib stream (level 6). A
    snapshot never changes once made, so steps share it. */
namespace vesksnap
{
struct Packed
{
    juce::MemoryBlock bytes; ///< empty: no state
};

using PackedPtr = std::shared_ptr<const Packed>;

/** The snapshot of a tree; an invalid tree gives an empty one. */
PackedPtr pack (const juce::ValueTree& tree);

/** The tree of a snapshot; invalid when it is empty, does not inflate or does not parse. */
juce::ValueTree unpack (const Packed& packed);

/** The snapshot's XML text after inflating (empty when it does not inflate). */
juce::String inflatedText (const Packed& packed);

/** Same bytes (length and content). */
bool sameBytes (const Packed& a, const Packed& b) noexcept;
} // namespace vesksnap
