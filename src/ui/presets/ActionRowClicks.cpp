// What the buttons under the info card do: they decide which entry is meant
// and hand the work to the editor's callbacks or the content's own operations.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "ui/presets/PatchMutation.h"
#include "ui/presets/RowSelection.h"

namespace
{
// The result points into the list itself, so it holds only until that list is rebuilt. loadThenAct
// and playToggleClicked copy the entry before they load. An index of -1 (no row selected) or one
// past the end gives null, which callers treat as nothing to do.
template <typename Row>
const Row* rowAt (const std::vector<Row>& rows, int index)
{
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? &rows[(size_t) index] : nullptr;
}

// Compares path text without regard to case and never touches the disk, so two spellings of one
// path count as the same file.
bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) == 0;
}
} // namespace

void VeskPresetBrowserContent::wireActionRowClicks()
{
    loadButton.onClick = [this] { loadSelected(); };
    loadButton.setTooltip ("Load this preset.");
    editInfoButton.onClick = [this] {
        if (view == sectionsView)
        {
            if (const auto* e = rowAt (filteredSections, selectedSectionRow); e != nullptr && onEditSectionInfo)
                onEditSectionInfo (*e);
            return;
        }
        // The callback member is read at click time, not when the buttons are wired, so the owner
        // may assign or replace it afterwards.
        loadThenAct (onEditInfo);
    };
    editInfoButton.setTooltip ("Edit this preset's saved info (loads it first if it isn't already loaded).");
    reanalyzeButton.onClick = [this] {
        if (view != sectionsView)
            loadThenAct (onReanalyze);
    };
    reanalyzeButton.setTooltip ("Re-run the SAMPLE/IMPORT that produced this preset against its source file "
                                "(loads it first if it isn't already loaded).");
    deleteButton.onClick = [this] {
        if (view == sectionsView)
        {
            if (const auto* e = rowAt (filteredSections, selectedSectionRow); e != nullptr && onDeleteSection)
                onDeleteSection (*e);
            return;
        }
        if (const auto* e = rowAt (filteredPresets, selectedPresetRow); e != nullptr && onDeleteEntry)
            onDeleteEntry (*e);
    };
    deleteButton.setTooltip ("Delete this preset (confirms first; it goes to the system trash).");
    prevButton.onClick = [this] { stepSelection (-1); };
    prevButton.setTooltip ("Previous preset in this list.");
    nextButton.onClick = [this] { stepSelection (1); };
    nextButton.setTooltip ("Next preset in this list.");
    favStar.onClick = [this] {
        if (view == sectionsView)
        {
            if (const auto* e = rowAt (filteredSections, selectedSectionRow))
                toggleFavoriteForSection (*e);
            return;
        }
        if (const auto* e = rowAt (filteredPresets, selectedPresetRow))
            toggleFavoriteFor (*e);
    };
    favStar.setTooltip ("Toggle favorite.");
    mutateButton.onClick = [this] { openMutateOverlay(); };
    mutateButton.setTooltip ("Generate 8 random variations of the CURRENT patch (locked sections are left alone).");

    // The SECTIONS view's row: each acts on the selected section preset.
    const auto onSelectedSection = [this] (const std::function<void (const vesksections::SectionPresetEntry&)>& action) {
        // A missing selection and an unassigned callback both end here quietly, so the buttons
        // below need no checks of their own.
        if (const auto* e = rowAt (filteredSections, selectedSectionRow); e != nullptr && action)
            action (*e);
    };
    // The helper is captured by value because it is a local of this method and the click comes
    // long after the method has returned.
    applyButton.onClick = [this, onSelectedSection] { onSelectedSection (onApplySection); };
    applyButton.setTooltip ("Apply this section preset to the current patch (one undo step).");
    appendButton.onClick = [this, onSelectedSection] { onSelectedSection (onAppendModulation); };
    appendButton.setTooltip ("Add this preset's MOD slots into the free MOD slots, keeping the ones in use.");
    auditionButton.onClick = [this, onSelectedSection] { onSelectedSection (onAuditionSection); };
    auditionButton.setTooltip ("Hear the current patch with this section; STOP gives the patch back as it was.");
    saveSectionButton.onClick = [this] {
        if (onSaveSectionFromCurrent)
            onSaveSectionFromCurrent();
    };
    saveSectionButton.setTooltip ("Save one section of the current patch as a new section preset.");

    // The index counts within the card's own list of similar presets, not within the table's rows;
    // both handlers check its range and then work by file.
    infoText.onSimilarClick = [this] (int index) { similarRowClicked (index); };
    infoText.onSimilarDoubleClick = [this] (int index) { similarRowDoubleClicked (index); };
}

void VeskPresetBrowserContent::loadThenAct (const std::function<void (const PresetEntry&)>& action)
{
    const auto* selected = rowAt (filteredPresets, selectedPresetRow);
    if (selected == nullptr)
        return;
    const auto entry = *selected; // the load below refilters the list
    // The action needs the entry to be the current preset. When it already is, the load is skipped
    // and the action runs directly on what is loaded.
    if (! sameFile (entry.file, currentFile))
    {
        if (onLoadEntry)
            onLoadEntry (entry, false);
        setCurrentFile (entry.file);
    }
    if (action)
        action (entry);
}

void VeskPresetBrowserContent::stepSelection (int step)
{
    const int n = (int) filteredPresets.size();
    if (n == 0)
        return;
    // Steps with wrap-around. Adding n first keeps the dividend from going negative, as % would
    // keep the minus sign: with 5 rows, row 0 and step -1 give (0 + 5 - 1) % 5 = 4, and row 4 with
    // step 1 gives 10 % 5 = 0. With no row selected, either direction starts at row 0.
    const int row = selectedPresetRow >= 0 ? (selectedPresetRow + n + step) % n : 0;
    presetTable.selectRow (row); // the table's selection handling follows as for a click
}

void VeskPresetBrowserContent::selectPresetFileRow (const juce::File& file)
{
    reselectPresetFile (file.getFullPathName());
    // The card is shared by both views, so preset details are put on it only while the presets are
    // shown.
    if (view == presetsView)
        updateInfoCardPreset();
}

void VeskPresetBrowserContent::similarRowClicked (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) infoText.info.similar.size()))
        return;
    // Taken by value, because the selection made below updates the card whose list this index
    // refers to.
    const auto file = infoText.info.similar[(size_t) index].file;
    if (rowOfFile (filteredPresets, file.getFullPathName()) < 0)
    {
        // The preset is hidden by the filters: show the whole library again.
        selectedFacets.clear();
        persistFacets();
        // Changed without a notification so that the box does not trigger filtering of its own.
        // searchText is therefore cleared by hand, and one refilter runs once facets and text are
        // both empty.
        searchBox.setText ({}, juce::dontSendNotification);
        searchText.clear();
        refilter();
    }
    selectPresetFileRow (file);
}

void VeskPresetBrowserContent::similarRowDoubleClicked (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) infoText.info.similar.size()))
        return;
    const auto file = infoText.info.similar[(size_t) index].file;
    // Searches the whole library rather than the filtered rows, so a preset hidden by the filters
    // can still be loaded. One that is no longer in the library is ignored.
    const int at = rowOfFile (library.entries, file.getFullPathName());
    if (at < 0)
        return;
    // A copy, since the load callback and the calls after it still need the entry even if the
    // library list changes meanwhile.
    const auto entry = library.entries[(size_t) at];
    if (onLoadEntry)
        onLoadEntry (entry, false);
    setCurrentFile (entry.file);
    selectPresetFileRow (entry.file);
}

void VeskPresetBrowserContent::playToggleClicked()
{
    if (processor == nullptr)
        return;
    // While an audition is running the button only stops it, whatever row is selected; starting
    // another one takes a second click.
    if (processor->isAuditionActive())
    {
        processor->stopAudition();
        updatePlayToggleVisuals();
        return;
    }
    const auto* selected = rowAt (filteredPresets, selectedPresetRow);
    if (selected == nullptr)
        return;
    const auto entry = *selected;
    if (! sameFile (entry.file, currentFile))
    {
        if (onLoadEntry)
            onLoadEntry (entry, true);
        setCurrentFile (entry.file);
    }
    // Asked after the load above, so that the metadata is that of the preset now loaded. The copy
    // held in the list entry serves only when no getLoadedMeta callback is set.
    auto phrase = veskAuditionPhraseForMeta (getLoadedMeta ? getLoadedMeta() : entry.meta);
    // The loop button decides this, replacing whatever loop value the phrase came with. It has to
    // be set before the phrase is moved into the processor.
    phrase.loop = loopButton.getToggleState() ? 1 : 0;
    processor->startAudition (std::move (phrase));
    updatePlayToggleVisuals();
}

void VeskPresetBrowserContent::openMutateOverlay()
{
    if (processor == nullptr)
        return;
    // The overlay receives the parameter values as they are at the click, together with a new
    // seed, so the variations start from the patch as edited and not from the selected preset.
    mutateOverlay.openWith (*processor, veskmutate::currentValues (processor->getParameterState()),
                            VeskPresetMutateOverlay::nextSeed());
}
