// Clicks on facet rows change the facet selection, which is kept in the
// settings per view and read back when a view is restored.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskClicks.h"
#include "ui/presets/FacetSelection.h"

namespace
{
const char* facetsKeyOf (VeskPresetBrowserContent::BrowserView view)
{
    return view == VeskPresetBrowserContent::sectionsView ? "sectionBrowserFacets" : "presetBrowserFacets";
}

/** Whether (group, value) is the one selected value of the whole selection, compared exactly. */
bool isSoleSelection (const std::map<juce::String, juce::StringArray>& selection, const juce::String& group,
                      const juce::String& value)
{
    bool met = false;
    for (const auto& [key, values] : selection)
    {
        // An empty group does not count: a command-click that removes a group's last value leaves
        // an empty list in the map.
        if (values.isEmpty())
            continue;
        if (key != group || values.size() != 1 || values[0] != value)
            return false;
        met = true;
    }
    return met;
}
} // namespace

// Command- and shift-clicks leave the other groups alone, while a plain click drops them. Plain
// and command-clicks set the group's anchor; a shift-click does not, so several in a row all span
// from the same anchor.
void VeskPresetBrowserContent::facetRowClicked (const juce::String& group, const juce::String& value,
                                                const juce::ModifierKeys& mods)
{
    if (veskclick::isCommandClick (mods))
    {
        facetAnchors[group] = value;
        auto& values = selectedFacets[group];
        if (! values.contains (value, true))
            values.add (value);
        else
            for (int i = values.size(); --i >= 0;)
                if (values[i].equalsIgnoreCase (value))
                    values.remove (i);
    }
    else if (mods.isShiftDown())
    {
        const auto g = std::find_if (facetGroups.begin(), facetGroups.end(), [&group] (const auto& fg) { return fg.key == group; });
        if (g != facetGroups.end())
        {
            // Without an anchor the clicked value stands in for it, which gives a range of one
            // row.
            const auto anchorIt = facetAnchors.find (group);
            const auto anchor = anchorIt != facetAnchors.end() ? anchorIt->second : value;
            int anchorRow = -1, clickRow = -1;
            for (int i = 0; i < (int) g->rows.size(); ++i)
            {
                if (g->rows[(size_t) i].value == anchor)
                    anchorRow = i;
                if (g->rows[(size_t) i].value == value)
                    clickRow = i;
            }
            // If the clicked value has no row, the selection stays as it was; if only the anchor
            // has none, the range shrinks to the clicked row.
            if (clickRow >= 0)
            {
                if (anchorRow < 0)
                    anchorRow = clickRow;
                juce::StringArray range;
                // With the anchor in row 5, a click in row 2 selects rows 2 to 5, in row order,
                // and replaces the group's earlier values.
                for (int i = juce::jmin (anchorRow, clickRow); i <= juce::jmax (anchorRow, clickRow); ++i)
                    range.add (g->rows[(size_t) i].value);
                selectedFacets[group] = range;
            }
        }
    }
    else
    {
        // Must be worked out before clear(), which empties the map it looks at. A second plain
        // click on the sole value thus ends with nothing selected.
        const bool sole = isSoleSelection (selectedFacets, group, value);
        selectedFacets.clear();
        if (! sole)
            selectedFacets[group] = juce::StringArray (value);
        facetAnchors[group] = value;
    }

    persistFacets();
    refilter();
}

void VeskPresetBrowserContent::persistFacets()
{
    if (processor != nullptr)
        processor->settings().setValue (facetsKeyOf (view), VeskPresetFacets::selectionText (selectedFacets));
}

// The settings key depends on view, so view must be set before this call. The list is not
// refiltered here.
void VeskPresetBrowserContent::restoreFacetsFromStored()
{
    selectedFacets.clear();
    if (processor != nullptr)
        selectedFacets = VeskPresetFacets::parseSelection (processor->settings().getText (facetsKeyOf (view)));
}
