#include "state/ParamSync.h"
#include "state/TreeValues.h"

#include <cmath>
#include <limits>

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
            child.setProperty (valueKey, wanted, nullptr);
            continue;
        }

        const double have = (double) *current;
        if (! (have == wanted) || std::isnan (have) || std::isnan (wanted))
            child.setProperty (valueKey, wanted, nullptr);
    }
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
        const double value = child.hasProperty (valueKey)
                                 ? veskstate::finiteOr (child, valueKey, std::numeric_limits<double>::quiet_NaN())
                                 : 0.0;
        if (std::isfinite ((float) value))
            values[id] = value;
        else
            values.erase (id);
    }
    return values;
}
} // namespace vesksnap
