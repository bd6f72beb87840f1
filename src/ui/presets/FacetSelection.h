#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The facet selection's settings text: "KEY=v1,v2;KEY2=v3", groups in key
    order, groups without values left out. Values are kept as they are
    except that ",", ";", "=" and "%" inside one are written as "%2C",
    "%3B", "%3D" and "%25", so a value from a preset file (an author, a
    tag, a pack) comes back as the same one value. */
namespace VeskPresetFacets
{
juce::String selectionText (const std::map<juce::String, juce::StringArray>& selection);

/** Entries without "=" or starting with it are skipped; values holding only
    white space are dropped, and a group only stays with a value left. */
std::map<juce::String, juce::StringArray> parseSelection (const juce::String& text);
} // namespace VeskPresetFacets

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
