#include "state/ParamSync.h"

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
            child.setProperty (valueKey, wanted, nullptr);
            continue;
        }

        const double have = (double) *current;
        if (! (have == wanted) || std::isnan (have) || std::isnan (wanted))
            child.setProperty (valueKey, wanted, nullptr);
    }
}
} // namespace vesksnap
