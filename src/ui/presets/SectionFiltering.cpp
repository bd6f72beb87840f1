// The SECTIONS view's filter: the search text and the facet selection turn
// the section library into the shown rows, which are then sorted and the
// selection put back on the same file.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/FacetMembership.h"
#include "ui/presets/FacetSelection.h"
#include "ui/presets/PresetSortKeys.h"
#include "ui/presets/RowSelection.h"

namespace
{
// Gives null without a processor, and the callers hand that null on to the snapshot reader.
const GlobalUiSettings* uiSettingsOf (VeskAudioProcessor* processor)
{
    return processor != nullptr ? &processor->settings() : nullptr;
}

} // namespace

// Takes a fresh lists snapshot on each call, which suits a single question; applyFiltersSection
// shares one snapshot over its whole loop instead.
bool VeskPresetBrowserContent::entryHasFacetValueSection (const vesksections::SectionPresetEntry& entry,
                                                          const juce::String& group, const juce::String& value) const
{
    return VeskPresetFacets::sectionHasValue (entry, group, value, VeskPresetLib::ListsSnapshot::read (uiSettingsOf (processor)),
                                 VeskPresetLib::presetKey (entry.file, presetsDir));
}

bool VeskPresetBrowserContent::isFavoriteEntrySection (const vesksections::SectionPresetEntry& entry) const
{
    return processor != nullptr
           && VeskPresetLib::ListsSnapshot::read (uiSettingsOf (processor)).isFavorite (VeskPresetLib::presetKey (entry.file, presetsDir));
}

// The rank is the position of the entry's preset key in the recent list, or -1 when there is no
// processor to read settings from.
int VeskPresetBrowserContent::recentRankSection (const vesksections::SectionPresetEntry& entry) const
{
    if (processor == nullptr)
        return -1;
    return VeskPresetLib::readRecent (processor->settings()).indexOf (VeskPresetLib::presetKey (entry.file, presetsDir));
}

// Reorders filteredSections in place, so selectedSectionRow may name a different entry afterwards.
// applyFiltersSection therefore calls selectRowForFileSection once the sort is done.
void VeskPresetBrowserContent::sortFilteredSortedSections()
{
    VeskPresetSort::Lookups lookups;
    lookups.presetsRoot = presetsDir;
    lookups.lists = VeskPresetLib::ListsSnapshot::read (uiSettingsOf (processor));
    VeskPresetSort::sortSectionRows (filteredSections, sortKey, sortForwards, lookups);
}

// A default File has an empty path, which rowOfFile answers with -1, so the table is deselected.
// The selection handler is kept quiet during the change, hence the direct card update here.
void VeskPresetBrowserContent::selectRowForFileSection (const juce::File& file)
{
    selectedSectionRow = rowOfFile (filteredSections, file.getFullPathName());
    selectOnlyRow (sectionTable, selectedSectionRow, suppressSelectionChange);
    if (view == sectionsView)
        updateInfoCardSection();
}

// The selected file is copied out before the rows are cleared, because the old row number means
// nothing in the new list. If the filter drops that file, the selection ends up empty.
void VeskPresetBrowserContent::applyFiltersSection()
{
    // Unlike the preset view, nothing selected stays nothing selected: the
    // current preset is never a section preset.
    const auto remembered = juce::isPositiveAndBelow (selectedSectionRow, (int) filteredSections.size())
                                ? filteredSections[(size_t) selectedSectionRow].file
                                : juce::File();

    rebuildSectionFacetGroups();

    // One snapshot serves the whole pass, so every entry is judged against the same lists and the
    // settings aren't read again per entry.
    const auto lists = VeskPresetLib::ListsSnapshot::read (uiSettingsOf (processor));
    filteredSections.clear();
    for (const auto& entry : sectionLibrary.entries)
    {
        // The search test comes first, so entries it refuses cost neither a key nor a facet check.
        if (! entryMatchesSearchSection (entry.meta))
            continue;
        const auto key = VeskPresetLib::presetKey (entry.file, presetsDir);
        if (passesFacetSelection (selectedFacets, [&] (const juce::String& group, const juce::String& value) {
                return VeskPresetFacets::sectionHasValue (entry, group, value, lists, key);
            }))
            filteredSections.push_back (entry);
    }

    // The order matters: the rows are sorted before their numbers are used, and the table must
    // learn the new row count before a row is selected, since a list box ignores rows beyond the
    // count it knows.
    sortFilteredSortedSections();
    sectionTable.updateContent();
    selectRowForFileSection (remembered);
    updateHeaderCount();
}

void VeskPresetBrowserContent::refreshSectionLibrary()
{
    // Without a presets folder the previous scan stays in place.
    if (presetsDir.getFullPathName().isEmpty())
        return;
    sectionLibrary = vesksections::SectionLibraryScan::scan (presetsDir);
    // The new scan is stored in any view, but the shown rows are rebuilt here only while the
    // sections view is open.
    if (view == sectionsView)
        applyFiltersSection();
}
