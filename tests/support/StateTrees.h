#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vesktest
{
class TestHost;

/** The state tree inside a host-state block (invalid when the block is refused). */
juce::ValueTree treeOf (const juce::MemoryBlock& block);

/** The host-state block of a tree. */
juce::MemoryBlock blockOf (const juce::ValueTree& tree);

/** The host's own saved state as a tree, to edit and restore. */
juce::ValueTree savedTree (TestHost& host);

/** Restores a tree through its XML text, the way a host hands a saved state back. */
void restoreTree (TestHost& host, const juce::ValueTree& tree);

/** Where two trees differ, one line per property or child, by path
    ("VESK/PARAM[3](gain).value"): empty when they are equivalent. Children are
    paired by type and occurrence; their order counts only when asked. */
juce::StringArray treeDifferences (const juce::ValueTree& a, const juce::ValueTree& b, bool childOrderCounts = true);
} // namespace vesktest
