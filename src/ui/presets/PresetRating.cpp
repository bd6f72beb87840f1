// Rating the selected row from the info card's dots: the rating is stored
// under the row's preset key, and a table sorted by rating is re-sorted with
// the rated row kept selected.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetSortKeys.h"

// Acts on the selected row of whichever table is showing. The file is copied out of the row first,
// because sorting changes which preset a row number means.
void VeskPresetBrowserContent::ratingChosen (int rating)
{
    if (processor == nullptr)
        return;
    const bool sections = view == sectionsView;
    juce::File file;
    if (sections)
    {
        if (! juce::isPositiveAndBelow (selectedSectionRow, (int) filteredSections.size()))
            return;
        file = filteredSections[(size_t) selectedSectionRow].file;
    }
    else
    {
        if (! juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size()))
            return;
        file = filteredPresets[(size_t) selectedPresetRow].file;
    }

    // A file without a key stores nothing, but the view is still refreshed below.
    if (const auto key = VeskPresetLib::presetKey (file, presetsDir); key.isNotEmpty())
    {
        auto ratings = VeskPresetLib::readRatings (processor->settings());
        // Zero or less removes the record instead of storing a 0, and anything above 5 is stored
        // as 5.
        if (rating <= 0)
            ratings.erase (key);
        else
            ratings[key] = juce::jmin (rating, 5);
        VeskPresetLib::writeRatings (processor->settings(), ratings);
    }

    // The new rating can move the row, so the list is sorted, the table told, and the row found
    // again by its file, in that order.
    if (sortKey == VeskPresetSort::byRating && sections)
    {
        sortFilteredSortedSections();
        sectionTable.updateContent();
        selectRowForFileSection (file);
        return;
    }
    if (sortKey == VeskPresetSort::byRating)
    {
        sortFilteredSorted();
        presetTable.updateContent();
        reselectPresetFile (file.getFullPathName());
        updateInfoCardPreset();
        return;
    }
    // Under any other sort key the rows keep their places, so the card and a repaint are enough.
    if (sections)
        updateInfoCardSection();
    else
        updateInfoCardPreset();
    visibleTable().repaint();
}

// Brings the dots in line with the selection. They show 0 and ignore input when no valid row is
// selected.
void VeskPresetBrowserContent::syncRatingDots()
{
    const bool selected = view == sectionsView ? juce::isPositiveAndBelow (selectedSectionRow, (int) filteredSections.size())
                                               : juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size());
    int rating = 0;
    if (selected && processor != nullptr)
    {
        const auto& file = view == sectionsView ? filteredSections[(size_t) selectedSectionRow].file
                                                : filteredPresets[(size_t) selectedPresetRow].file;
        // Read from the settings through the same key that ratingChosen writes under.
        rating = VeskPresetLib::ListsSnapshot::read (&processor->settings()).rating (VeskPresetLib::presetKey (file, presetsDir));
    }
    ratingDots.rating = rating;
    ratingDots.interactive = selected;
    ratingDots.repaint();
}
