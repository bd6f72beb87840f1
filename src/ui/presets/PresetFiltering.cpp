// The preset view's filter: the search text and the facet selection turn the
// library into the shown rows, which are then sorted and re-selected.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "platform/MessageClock.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/FacetMembership.h"
#include "ui/presets/FacetSelection.h"
#include "ui/presets/PresetSortKeys.h"

namespace
{
// A browser without a processor has no settings; the null pointer is handed on to the list
// snapshot.
const GlobalUiSettings* settingsOf (VeskAudioProcessor* processor)
{
    return processor != nullptr ? &processor->settings() : nullptr;
}

} // namespace

juce::String VeskPresetBrowserContent::relPath (const PresetEntry& entry) const
{
    return VeskPresetLib::presetKey (entry.file, presetsDir);
}

bool VeskPresetBrowserContent::isFavoriteEntry (const PresetEntry& entry) const
{
    return processor != nullptr && VeskPresetLib::ListsSnapshot::read (settingsOf (processor)).isFavorite (relPath (entry));
}

// The position in the recent list, 0 for its first entry, or -1 when the preset is not in it or
// there is no processor.
int VeskPresetBrowserContent::recentRank (const PresetEntry& entry) const
{
    if (processor == nullptr)
        return -1;
    return VeskPresetLib::readRecent (processor->settings()).indexOf (relPath (entry));
}

bool VeskPresetBrowserContent::entryMatchesSearchSection (const VeskPresetMeta& meta) const
{
    if (searchText.isEmpty())
        return true;
    // The query is one piece of text, not separate words: "warm pad" does not match a preset that
    // merely has the tags "warm" and "pad".
    const auto query = searchText.toLowerCase();
    for (const auto* text : { &meta.name, &meta.storedName, &meta.author, &meta.description })
        if (text->indexOfIgnoreCase (query) >= 0)
            return true;
    for (const auto& tag : meta.tags)
        if (tag.indexOfIgnoreCase (query) >= 0)
            return true;
    return false;
}

bool VeskPresetBrowserContent::entryHasFacetValue (const PresetEntry& entry, const juce::String& group,
                                                   const juce::String& value) const
{
    // Takes a new snapshot of the lists on each call. The filter pass calls presetHasValue
    // directly instead, with one snapshot shared by all entries.
    return VeskPresetFacets::presetHasValue (entry, group, value, VeskPresetLib::ListsSnapshot::read (settingsOf (processor)), relPath (entry));
}

void VeskPresetBrowserContent::updateHeaderCount()
{
    const bool sections = view == sectionsView;
    const auto shown = sections ? filteredSections.size() : filteredPresets.size();
    const auto total = sections ? sectionLibrary.entries.size() : library.entries.size();
    countLabel.setText (juce::String ((int) shown) + " / " + juce::String ((int) total), juce::dontSendNotification);
}

void VeskPresetBrowserContent::sortFilteredSorted()
{
    VeskPresetSort::Lookups lookups;
    lookups.presetsRoot = presetsDir;
    lookups.lists = VeskPresetLib::ListsSnapshot::read (settingsOf (processor));
    lookups.reference = currentFile;
    // The lookup holds a plain pointer to the cache, which is enough because the lookups last only
    // for this sort. Without a cache it stays unset.
    if (glyphCache != nullptr)
        lookups.glyphOf = [cache = glyphCache.get()] (const juce::File& f) { return cache->get (f); };
    VeskPresetSort::sortRows (filteredPresets, sortKey, sortForwards, lookups);
}

void VeskPresetBrowserContent::applyFiltersPreset()
{
    // The selection is remembered by path, since a row number means nothing once the list is
    // rebuilt. This has to happen before the clear below; with no valid row the current file is
    // used instead.
    const auto remembered = juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size())
                                ? filteredPresets[(size_t) selectedPresetRow].file.getFullPathName()
                                : currentFile.getFullPathName();

    rebuildPresetFacetGroups();

    // One read of the lists for the whole pass: nothing changes them meanwhile.
    const auto lists = VeskPresetLib::ListsSnapshot::read (settingsOf (processor));

    filteredPresets.clear();
    for (const auto& entry : library.entries)
    {
        // The text search comes first, so entries it rejects cost neither a key nor a facet check.
        if (! entryMatchesSearchSection (entry.meta))
            continue;
        const auto key = relPath (entry);
        if (passesFacetSelection (selectedFacets, [&] (const juce::String& group, const juce::String& value) {
                return VeskPresetFacets::presetHasValue (entry, group, value, lists, key);
            }))
            filteredPresets.push_back (entry);
    }

    sortFilteredSorted();
    // The order matters: rows are sorted before the table is told of them, and the table must know
    // the new row count before a row is selected in it.
    presetTable.updateContent();

    reselectPresetFile (remembered);

    if (view == presetsView)
        updateInfoCardPreset();
    updateHeaderCount();

    // No layout is requested here. Each pass moves the stamp forward, so typing five letters
    // quickly leads to one request from timerCallback, after the last letter.
    if (showMap)
    {
        mapPcaPending = true;
        mapPcaStampMs = (double) veskclock::nowMs();
    }
}
