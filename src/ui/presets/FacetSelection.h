#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Whether an entry passes a facet selection: it must carry at least one
    selected value of every group (values OR-ed, groups AND-ed); a group with
    no values, and the empty group key, impose nothing. `hasValue (group,
    value)` says whether the entry carries one value; it is asked in the
    selection's order and no further than the first hit of each group. */
template <typename HasValue>
bool passesFacetSelection (const std::map<juce::String, juce::StringArray>& selected, HasValue&& hasValue)
{
    for (const auto& [group, values] : selected)
    {
        if (group.isEmpty() || values.isEmpty())
            continue;
        bool inGroup = false;
        for (const auto& v : values)
            if ((inGroup = hasValue (group, v)))
                break;
        if (! inGroup)
            return false;
    }
    return true;
}
