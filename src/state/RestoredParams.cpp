/*
 * Builds a state tree from XML and makes its parameter values usable. stateTreeFromXml drops
 * repeated parameter nodes while converting, and defaultUnreadableParams puts defaults in place of
 * values that readableParamValue refuses.
 */
#include "state/RestoredParams.h"
#include "state/ParamSync.h"

#include <unordered_map>

namespace veskstate
{
namespace
{
const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");
} // namespace

juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml)
{
    // Later elements overwrite earlier ones, so after this pass each id points at its last
    // element. The pointers refer into xml.
    std::unordered_map<juce::String, const juce::XmlElement*> lastOfId;
    for (const auto* child : xml.getChildIterator())
        if (child->hasTagName (paramType.toString()))
            lastOfId[child->getStringAttribute (idKey)] = child;

    // The root's own attributes are read by the framework, as every node's are.
    juce::XmlElement root (xml.getTagName());
    // Counting the attributes walks all of them: once, not on every step.
    for (int i = 0, count = xml.getNumAttributes(); i < count; ++i)
        root.setAttribute (xml.getAttributeName (i), xml.getAttributeValue (i));
    // The copied root has no children, so repeated nodes are skipped before they are ever
    // converted.
    auto tree = juce::ValueTree::fromXml (root);

    // Comparing addresses picks out the last element of an id: ids a, b, a give b, a. Children of
    // other types are all kept, in order.
    for (const auto* child : xml.getChildIterator())
        if (! child->hasTagName (paramType.toString()) || lastOfId[child->getStringAttribute (idKey)] == child)
            tree.appendChild (juce::ValueTree::fromXml (*child), nullptr);
    return tree;
}

void defaultUnreadableParams (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params)
{
    for (auto child : tree)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (valueKey) || vesksnap::readableParamValue (child))
            continue;
        // getDefaultValue is in the 0..1 range while the node holds the parameter's real value,
        // hence the conversion.
        if (auto* p = params.getParameter (child[idKey].toString()))
            child.setProperty (valueKey, (double) p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
}
} // namespace veskstate
