/*
 * Brings live trees to a wanted content by editing their nodes. The tree sync settles a node's
 * properties first, then recurses into the leading children whose types match, drops the rest from
 * the end and appends copies. ChildTreeKeeper builds on it without an undo manager: a node it
 * removes waits in a map under its type name until an insert of that type takes it out again.
 */
#include "state/ChildTreeSync.h"

namespace veskstate
{
void syncPropertiesInOrder (juce::ValueTree live, const juce::ValueTree& from, juce::UndoManager* undo)
{
    const int wanted = from.getNumProperties();
    const int common = juce::jmin (wanted, live.getNumProperties());
    int inPlace = 0;
    while (inPlace < common && live.getPropertyName (inPlace) == from.getPropertyName (inPlace))
        ++inPlace;
    // With live a, b, c and from a, c, b the match stops at 1, so c and b are removed and set
    // again as c, b. Removing from the end leaves the matched prefix untouched.
    while (live.getNumProperties() > inPlace)
        live.removeProperty (live.getPropertyName (live.getNumProperties() - 1), undo);
    for (int i = 0; i < wanted; ++i)
    {
        const auto name = from.getPropertyName (i);
        live.setProperty (name, from.getProperty (name), undo); // unchanged values notify nobody
    }
}

void syncTreeInPlace (juce::ValueTree live, const juce::ValueTree& from, juce::UndoManager* undo)
{
    syncPropertiesInOrder (live, from, undo);

    const int common = juce::jmin (live.getNumChildren(), from.getNumChildren());
    int matched = 0;
    // Pairs by position: live A, B, C against from A, C matches only A, so B and C are removed and
    // C returns as a copy.
    while (matched < common && live.getChild (matched).getType() == from.getChild (matched).getType())
    {
        syncTreeInPlace (live.getChild (matched), from.getChild (matched), undo);
        ++matched;
    }
    while (live.getNumChildren() > matched)
        live.removeChild (live.getNumChildren() - 1, undo);
    for (int i = matched; i < from.getNumChildren(); ++i)
        live.appendChild (from.getChild (i).createCopy(), undo);
}

void putChildInPlace (juce::ValueTree parent, const juce::ValueTree& from, juce::UndoManager* undo)
{
    if (auto live = parent.getChildWithName (from.getType()); live.isValid())
        syncTreeInPlace (live, from, undo);
    else
        parent.appendChild (from, undo);
}

bool isWithin (const juce::ValueTree& tree, const juce::Identifier& type)
{
    for (auto node = tree; node.isValid(); node = node.getParent())
        if (node.hasType (type))
            return true;
    return false;
}

void ChildTreeKeeper::replace (juce::ValueTree& parent, const juce::Identifier& type, const juce::ValueTree& from)
{
    auto live = parent.getChildWithName (type);
    if (! from.isValid())
    {
        if (live.isValid())
            remove (parent, live);
        return;
    }
    if (live.isValid())
        syncTreeInPlace (live, from);
    else
        insert (parent, from, -1);
}

void ChildTreeKeeper::remove (juce::ValueTree& parent, const juce::ValueTree& child)
{
    // One node is held per type, so a second removal of that type replaces the first.
    keptAside[child.getType().toString()] = child;
    parent.removeChild (child, nullptr);
}

juce::ValueTree ChildTreeKeeper::insert (juce::ValueTree& parent, const juce::ValueTree& from, int index)
{
    juce::ValueTree node;
    if (const auto kept = keptAside.find (from.getType().toString()); kept != keptAside.end())
    {
        node = kept->second;
        keptAside.erase (kept);
    }
    // A kept node that has a parent again is in use there, and adding it here would take it away,
    // so a copy serves instead.
    if (node.isValid() && ! node.getParent().isValid())
        syncTreeInPlace (node, from);
    else
        node = from.createCopy();
    parent.addChild (node, index, nullptr);
    return node;
}
} // namespace veskstate
