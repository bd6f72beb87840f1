/*
 * Merges three trees: a copy of the first takes over whatever differs between the second and the
 * third. Each level settles its properties, then pairs children across the trees by a text key and
 * recurses where all three hold the child. The input trees are only read, and what comes from them
 * goes in as copies.
 */
#include "state/LaterEdits.h"

#include <map>

namespace veskstate
{
namespace
{
const juce::Identifier childIdKey ("id");

/** Each child by its type, its "id" where it has one, and its place among the
    siblings of the same type and id (so a list of alike children pairs up by place). */
std::map<juce::String, juce::ValueTree> childrenByKey (const juce::ValueTree& tree)
{
    std::map<juce::String, juce::ValueTree> children;
    std::map<juce::String, int> seen;
    for (const auto& child : tree)
    {
        auto key = child.getType().toString();
        if (child.hasProperty (childIdKey))
            key << "#" << child[childIdKey].toString();
        // Two PARAM children with the id cut get the keys PARAM#cut@0 and PARAM#cut@1, so emplace
        // does not drop the second.
        key << "@" << seen[key]++;
        children.emplace (key, child);
    }
    return children;
}

void takeProperty (juce::ValueTree& result, const juce::ValueTree& now, const juce::Identifier& name)
{
    if (now.hasProperty (name))
        result.setProperty (name, now[name], nullptr);
    else
        result.removeProperty (name, nullptr);
}

void mergeProperties (juce::ValueTree& result, const juce::ValueTree& left, const juce::ValueTree& now)
{
    juce::Array<juce::Identifier> names;
    for (const auto* tree : { &left, &now })
        for (int k = 0; k < tree->getNumProperties(); ++k)
            names.addIfNotAlreadyThere (tree->getPropertyName (k));
    // A property holding a void var compares equal to a missing one, so presence is tested apart
    // from the value.
    for (const auto& name : names)
        if (left.hasProperty (name) != now.hasProperty (name) || left[name] != now[name])
            takeProperty (result, now, name);
}

void mergeInto (juce::ValueTree& result, const juce::ValueTree& left, const juce::ValueTree& now)
{
    mergeProperties (result, left, now);

    // The keys are taken before anything changes, so removing a sibling does not renumber those
    // still to be handled.
    auto leftChildren = childrenByKey (left), nowChildren = childrenByKey (now), resultChildren = childrenByKey (result);

    auto keys = leftChildren;
    keys.insert (nowChildren.begin(), nowChildren.end());
    for (const auto& entry : keys)
    {
        const auto& key = entry.first;
        const auto l = leftChildren.count (key) != 0 ? leftChildren[key] : juce::ValueTree();
        const auto n = nowChildren.count (key) != 0 ? nowChildren[key] : juce::ValueTree();
        if (l.isValid() && n.isValid() && l.isEquivalentTo (n))
            continue; // untouched since the trial: the state before it goes back
        auto r = resultChildren.count (key) != 0 ? resultChildren[key] : juce::ValueTree();
        // With n and r but no l, the trial had dropped the child and it came back later, so now's
        // version takes r's index. With n but no r it is appended, in key order rather than now's
        // order. Without n, l must exist, since the keys come from those two trees: the child was
        // removed after the trial.
        if (l.isValid() && n.isValid() && r.isValid())
            mergeInto (r, l, n);
        else if (n.isValid() && r.isValid())
        {
            const int index = result.indexOf (r);
            result.removeChild (index, nullptr);
            result.addChild (n.createCopy(), index, nullptr);
        }
        else if (n.isValid())
            result.appendChild (n.createCopy(), nullptr);
        else if (r.isValid())
            result.removeChild (r, nullptr);
    }
}
} // namespace

juce::ValueTree withLaterEdits (const juce::ValueTree& before, const juce::ValueTree& left, const juce::ValueTree& now)
{
    auto result = before.createCopy();
    if (result.isValid() && left.isValid() && now.isValid())
        mergeInto (result, left, now);
    return result;
}
} // namespace veskstate
