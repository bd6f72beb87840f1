/*
 * Runs a sample import from the panel: it captures the state, lets the processor import, brings
 * the panel's displays up to date, then commits the states before and after as one undo entry.
 * Messages come last, once the load is complete.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "ui/common/VeskDialogs.h"
#include "ui/settings/FolderMemory.h"

// An audio file turned into a whole patch by the processor's sample import,
// as one undo step.

namespace
{
/** Messages go over the window while it shows, else over the panel. */
juce::Component* messageParent (VeskEditorContent& panel)
{
    auto* window = panel.getParentComponent();
    return window != nullptr && window->isShowing() ? window : &panel;
}
} // namespace

bool VeskEditorContent::isDroppableSampleFile (const juce::File& file)
{
    // A folder fails existsAsFile, and the extension test ignores case.
    return file.existsAsFile() && file.hasFileExtension ("wav;aif;aiff;flac;ogg;mp3");
}

void VeskEditorContent::loadSampleFile (const juce::File& file)
{
    // Happens before the import, so the folder is remembered even when the file cannot be read.
    VeskFolderMemory::rememberBrowseDir ("sampleDir", file);

    // Both captures must precede importSample, which replaces what they record.
    const auto before = processor.captureFullState();
    const auto beforeId = processor.captureLoadIdentity (currentPresetFile, currentPresetMeta);

    VeskAudioProcessor::SampleImportOutcome outcome;
    // A failed import returns before commitLoadUndo and so adds no undo entry.
    if (! processor.importSample (file, true, nullptr, &outcome))
    {
        VeskDialogs::veskShowMessage (messageParent (*this), juce::MessageBoxIconType::WarningIcon, "LOAD FAILED",
                                      "Could not read that file as audio.");
        return;
    }

    refreshEditorAfterStateReload();
    // A locked MOD group skips this refresh, but dropped PLAY slots still need the modulation
    // display renewed below.
    if ((processor.getPresetLockMask() & (1 << (int) vesklocks::mod)) == 0)
    {
        refreshModUiAfterLoad();
        refreshOpenModMatrix (true);
    }
    if (! outcome.droppedPlaySlots.empty())
        refreshModUiAfterLoad();
    ampEnvDisplay.repaint();
    for (auto& filter : filterPanels)
        filter.envDisplay.repaint();
    modDisplay.repaint();
    // Has to come before the second captureFullState, which records the state that redo returns
    // to.
    processor.syncParamTreeNoUndo();

    processor.commitLoadUndo ("Load Sample: " + file.getFileNameWithoutExtension(), before,
                              processor.captureFullState(), beforeId,
                              processor.captureLoadIdentity (currentPresetFile, currentPresetMeta));
    followRefineAvailable();
    repaint();

    // Both notes can apply to one import; they share a single message, separated by a blank line.
    juce::StringArray notes;
    if (outcome.chordDetected)
        notes.add ("Chord detected, using lowest note");
    if (outcome.message.isNotEmpty())
        notes.add (outcome.message);
    if (! notes.isEmpty())
        VeskDialogs::veskShowMessage (messageParent (*this), juce::MessageBoxIconType::InfoIcon, "SAMPLE",
                                      notes.joinIntoString ("\n\n"));
}
