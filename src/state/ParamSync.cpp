/*
 * Carries parameter values into and out of the "PARAM" children of a state tree. syncParamNodes
 * asks a callback for each node's value and writes where the node differs, while paramValuesOf
 * gathers the stored values into a map. readableParamValue decides which stored values count as
 * numbers for that map.
 */
#include "state/ParamSync.h"
#include "processor/params/NumberText.h"

#include <cmath>

namespace vesksnap
{
void syncParamNodes (juce::ValueTree& tree, const ParamValueSource& source)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        if (! child.hasType (paramType))
            continue;

        double wanted = 0.0;
        if (! source (child.getProperty (idKey).toString(), wanted))
            continue;

        const auto* current = child.getPropertyPointer (valueKey);
        if (current == nullptr)
        {
            // A node without a value gets one even when the wanted value is 0.
            child.setProperty (valueKey, wanted, nullptr);
            continue;
        }

        const double have = (double) *current;
        // NaN equals nothing, itself included, so a NaN on either side is written on every call.
        if (! (have == wanted) || std::isnan (have) || std::isnan (wanted))
            child.setProperty (valueKey, wanted, nullptr);
    }
}

std::optional<double> readableParamValue (const juce::ValueTree& node)
{
    static const juce::Identifier valueKey ("value");
    const auto* v = node.getPropertyPointer (valueKey);
    if (v == nullptr || v->isVoid())
        return std::nullopt;

    double value = 0.0;
    if (v->isString())
    {
        const auto text = v->toString().trim();
        // The number must span the whole trimmed text: " 0.5 " passes, "0.5x" does not.
        if (text.isEmpty() || veskparams::numberLength (text) != text.length())
            return std::nullopt;
        value = veskparams::readDouble (text);
    }
    else
    {
        value = (double) *v;
    }
    // Tested after narrowing to float: 1e39 is finite as a double but not as a float, so it is
    // refused.
    if (! std::isfinite ((float) value))
        return std::nullopt;
    return value;
}

std::map<juce::String, double> paramValuesOf (const juce::ValueTree& tree)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");
    std::map<juce::String, double> values;
    for (const auto& child : tree)
    {
        if (! child.hasType (paramType))
            continue;
        const auto id = child[idKey].toString();
        // The last node of an id decides even when unreadable: 0.5 followed by "abc" erases the
        // entry instead of keeping 0.5.
        if (! child.hasProperty (valueKey))
            values[id] = 0.0;
        else if (const auto value = readableParamValue (child))
            values[id] = *value;
        else
            values.erase (id);
    }
    return values;
}
} // namespace vesksnap
