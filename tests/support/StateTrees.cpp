/*
 * Turns host-state blocks into trees and back, and lists where two trees disagree. savedTree and
 * restoreTree move a TestHost's state through treeOf and blockOf, so an edited tree reaches the
 * processor as a real block. treeDifferences compares the root types, then collectDifferences
 * walks both trees together and appends to one list.
 */
#include "support/StateTrees.h"

#include "state/StateBlock.h"
#include "support/TestHost.h"

#include <map>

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
    // The tree must be valid: createXml returns null for an invalid one, and the result is
    // dereferenced here.
    veskstate::writeStateBlock (*tree.createXml(), block);
    return block;
}

juce::ValueTree savedTree (TestHost& host) { return treeOf (host.saveState()); }

void restoreTree (TestHost& host, const juce::ValueTree& tree) { host.restoreState (blockOf (tree)); }

namespace
{
void collectDifferences (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& path,
                         bool childOrderCounts, juce::StringArray& out)
{
    // The union of both property lists, so a property held by just one side is reported too, with
    // (none) for the other.
    juce::StringArray names;
    for (const auto* tree : { &a, &b })
        for (int i = 0; i < tree->getNumProperties(); ++i)
            names.addIfNotAlreadyThere (tree->getPropertyName (i).toString());
    for (const auto& name : names)
    {
        const auto* x = a.getPropertyPointer (name);
        const auto* y = b.getPropertyPointer (name);
        if (x == nullptr || y == nullptr || *x != *y)
            out.add (path + "." + name + ": " + (x != nullptr ? x->toString().substring (0, 60) : "(none)") + " / "
                     + (y != nullptr ? y->toString().substring (0, 60) : "(none)"));
    }
    // Paired by type and occurrence, a moved child still has its content compared.
    const auto order = [] (const juce::ValueTree& t) {
        juce::StringArray types;
        for (const auto& child : t)
            types.add (child.getType().toString());
        return types;
    };
    // Compares the sequences of types, so a missing child triggers this line as well, while two
    // swapped siblings of one type show up as property differences instead.
    if (childOrderCounts && order (a) != order (b))
        out.add (path + ": children in another order");
    std::map<juce::String, int> seen;
    for (const auto& x : a)
    {
        const auto type = x.getType().toString();
        const int n = seen[type]++;
        const auto at = path + "/" + type + (n > 0 ? "[" + juce::String (n) + "]" : juce::String())
                        + (x.hasProperty ("id") ? "(" + x["id"].toString() + ")" : juce::String());
        int found = 0;
        juce::ValueTree y;
        // found counts candidates of x's type only, since && stops before the increment for
        // others. With n = 1 the second child of that type is taken, wherever it stands in b.
        for (const auto& candidate : b)
            if (candidate.getType() == x.getType() && found++ == n)
                y = candidate;
        if (y.isValid())
            collectDifferences (x, y, at, childOrderCounts, out);
        else
            out.add (at + ": only in the first");
    }
    // seen now holds a's count per type. If a has two PARAM children and b three, the third raises
    // inB to 3 > 2 and is reported.
    std::map<juce::String, int> inB;
    for (const auto& y : b)
        if (const auto type = y.getType().toString(); ++inB[type] > seen[type])
            out.add (path + "/" + type + ": only in the second");
}
} // namespace

juce::StringArray treeDifferences (const juce::ValueTree& a, const juce::ValueTree& b, bool childOrderCounts)
{
    juce::StringArray out;
    if (a.getType() != b.getType())
        out.add ("root type " + a.getType().toString() + " / " + b.getType().toString());
    else
        collectDifferences (a, b, a.getType().toString(), childOrderCounts, out);
    return out;
}
} // namespace vesktest
