#include "support/StateTrees.h"

#include "state/StateBlock.h"
#include "support/TestHost.h"

namespace vesktest
{
juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    auto xml = veskstate::readStateBlock (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    veskstate::writeStateBlock (*tree.createXml(), block);
    return block;
}

juce::ValueTree savedTree (TestHost& host) { return treeOf (host.saveState()); }

void restoreTree (TestHost& host, const juce::ValueTree& tree) { host.restoreState (blockOf (tree)); }
} // namespace vesktest
