/*
 * Turns the facet selection into one line of settings text and back. Values are escaped before
 * they are joined and unescaped only after the text is split, with the same separator set both
 * ways, so a separator inside a value survives the round trip.
 */
#include "ui/presets/FacetSelection.h"

#include "ui/presets/ListTextEscape.h"

namespace VeskPresetFacets
{
namespace
{
const juce::String separators (",;=");
}

juce::String selectionText (const std::map<juce::String, juce::StringArray>& selection)
{
    juce::StringArray groups;
    for (const auto& [key, values] : selection)
    {
        if (values.isEmpty())
            continue;
        juce::StringArray escaped;
        for (const auto& v : values)
            escaped.add (VeskListText::escape (v, separators));
        groups.add (key + "=" + escaped.joinIntoString (","));
    }
    return groups.joinIntoString (";");
}

std::map<juce::String, juce::StringArray> parseSelection (const juce::String& text)
{
    std::map<juce::String, juce::StringArray> selection;
    for (const auto& entry : juce::StringArray::fromTokens (text, ";", ""))
    {
        const int eq = entry.indexOfChar ('=');
        if (eq <= 0)
            continue;
        juce::StringArray values;
        // A stored "Lo%2CFi" is still one token here and becomes "Lo,Fi" afterwards; unescaping
        // first would split it in two.
        for (const auto& v : juce::StringArray::fromTokens (entry.substring (eq + 1), ",", ""))
            if (v.trim().isNotEmpty())
                values.add (VeskListText::unescape (v, separators));
        if (! values.isEmpty())
            selection[entry.substring (0, eq)] = values;
    }
    return selection;
}
} // namespace VeskPresetFacets
