#include "ui/editor/VeskEditorContent.h"

#include "processor/audition/AuditionPhrases.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/presets/PresetLibraryLists.h"

// The panel's preset box, its arrows and favourite star, and the browser and
// save entry points.

void VeskEditorContent::refreshPresetBox()
{
    auto scan = PresetLibraryScan::scan (presetsDir());
    libraryEntries = std::move (scan.entries);
    libraryPacks = std::move (scan.packs);

    // Every library entry keeps its place, so a box id minus 1 is its index.
    presetEntries = libraryEntries;
    presetBox.clear (juce::dontSendNotification);
    for (const auto& item : presetBoxItems (libraryEntries))
        presetBox.addItem (item.text, item.id);
}

void VeskEditorContent::showPresetCurrent()
{
    presetBox.setSelectedId (0, juce::dontSendNotification);
    const auto name = currentPresetMeta.name.isNotEmpty() ? currentPresetMeta.name : juce::String ("PRESET");
    if (presetBox.getTextWhenNothingSelected() != name)
        presetBox.setTextWhenNothingSelected (name);
    if (presetBox.marqueeEnabled)
        presetBox.restartMarquee();
    presetBox.repaint();
    refreshPresetFavStar();
}

void VeskEditorContent::refreshPresetFavStar()
{
    const bool hasFile = currentPresetFile.getFullPathName().isNotEmpty();
    bool favourite = false;
    if (hasFile)
    {
        const auto key = VeskPresetLib::presetKey (currentPresetFile, presetsDir());
        if (key.isNotEmpty())
            for (const auto& stored : VeskPresetLib::readFavorites (processor.settings()))
                if (stored.equalsIgnoreCase (key))
                {
                    favourite = true;
                    break;
                }
    }
    if (starButton.getToggleState() != favourite)
    {
        starButton.setToggleState (favourite, juce::dontSendNotification);
        starButton.repaint();
    }
    starButton.setEnabled (hasFile);
}

void VeskEditorContent::stepPreset (int direction)
{
    refreshPresetBox();
    const int n = (int) presetEntries.size();
    if (n == 0)
        return;

    // A preset that is not in the list (or none) steps to the first row either way.
    int index = 0;
    for (int i = 0; i < n; ++i)
        if (presetEntries[(size_t) i].file.getFullPathName().equalsIgnoreCase (currentPresetFile.getFullPathName()))
        {
            index = ((direction + i) % n + n) % n;
            break;
        }
    loadPreset (presetEntries[(size_t) index], false, false);
    if (processor.settings().getInt ("presetAutoPreview", 0) != 0)
        processor.startAudition (previewAuditionPhrase());
}
