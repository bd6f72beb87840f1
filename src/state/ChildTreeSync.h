#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>

/** Whole-state loads change the live state tree so that undo steps recorded
    before them still work once the load is undone. The framework undoes a
    property change on the node it was made on and a child change by node and
    index, so a node that exists before and after a load is updated in place
    (never swapped for a copy), the order of the children is kept, and a child
    a load removes is kept aside and put back as the same node. */
namespace veskstate
{
/** Makes `live` hold exactly the properties of `from`, in `from`'s order, so
    the tree writes back as the same text. Properties already in place are
    only set (an unchanged value notifies nobody); from the first one out of
    place on, the rest are removed and set again in order. */
void syncPropertiesInOrder (juce::ValueTree live, const juce::ValueTree& from, juce::UndoManager* undo = nullptr);

/** Makes `live` hold exactly the properties and children of `from` (the type
    stays), properties in `from`'s order, keeping every node whose position
    and type match on both sides. Through `undo` only what changed is recorded. */
void syncTreeInPlace (juce::ValueTree live, const juce::ValueTree& from, juce::UndoManager* undo = nullptr);

/** The child of `parent` of `from`'s type takes `from`'s content in place;
    without one, `from` is appended. */
void putChildInPlace (juce::ValueTree parent, const juce::ValueTree& from, juce::UndoManager* undo = nullptr);

/** Whether the tree is a node of type `type` or lies inside one. */
bool isWithin (const juce::ValueTree& tree, const juce::Identifier& type);

class ChildTreeKeeper
{
public:
    /** The live child of `type` takes `from`'s content in place; without a
        valid `from` it is removed (kept aside); without a live one, `from` is
        appended (as the node kept aside for that type when there is one). */
    void replace (juce::ValueTree& parent, const juce::Identifier& type, const juce::ValueTree& from);

    /** Removes a child of `parent`, keeping it aside for its type. */
    void remove (juce::ValueTree& parent, const juce::ValueTree& child);

    /** Inserts a child with `from`'s content at `index` (-1: at the end), as
        the node kept aside for its type when there is one; returns it. */
    juce::ValueTree insert (juce::ValueTree& parent, const juce::ValueTree& from, int index);

private:
    std::map<juce::String, juce::ValueTree> keptAside;
};
} // namespace veskstate
