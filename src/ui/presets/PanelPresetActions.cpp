#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/presets/VeskPresetBrowser.h"

// The browser's preset actions on the panel's side: browsing and loading,
// the way back when the browser closes, REVERT, A/B compare and DELETE.

void VeskEditorContent::browseOrLoadEntry (const ::PresetEntry& e, bool browsing)
{
    // A browsing load makes no step; the committed load that ends the browse
    // makes one from the state before its first browsing load.
    loadPreset (e, false, browsing);
}

bool VeskEditorContent::applyWholeStateSnapshot (const juce::ValueTree& snapshot, int lockMask)
{
    bool applied = false;
    if (snapshot.isValid())
        if (const auto xml = snapshot.createXml())
        {
            VeskAudioProcessor::LoadRequest request;
            request.document = xml.get();
            request.lockMask = lockMask;
            request.recordUndo = false;
            applied = processor.loadAsUndoStep (request).loaded;
        }
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    processor.syncParamTreeNoUndo();
    return applied;
}

void VeskEditorContent::endUncommittedBrowse()
{
    stopSectionAudition();
    if (browseBaselinePending)
    {
        browseBaselinePending = false;
        processor.stopAudition();
        // Every edit since the browser opened goes, knob edits included.
        auto& undo = processor.getUndoManager();
        while (undo.getUndoDescriptions().size() > revertUndoDepth)
            if (! undo.undo())
                break;
        processor.takePendingLoadIdentity();
        applyWholeStateSnapshot (revertState, processor.getPresetLockMask());
        currentPresetFile = revertFile;
        currentPresetMeta = revertMeta;
        showPresetCurrent();
        processor.setPresetModified (revertDirty);
        repaint();
    }
    resized();
}

void VeskEditorContent::revertToSaved()
{
    if (! currentPresetFile.existsAsFile())
        return;
    const ::PresetEntry entry { currentPresetFile, currentPresetMeta, currentPresetMeta.pack };
    loadPreset (entry, true, false);
}

void VeskEditorContent::switchAbSlot (bool slotA)
{
    if (slotA == abSideIsA)
        return;
    auto scope = beginLoadUndoScope();
    scope.identity.abSide = abSideIsA ? 1 : 0;

    // The side being left keeps the live state; a side never captured starts as a copy of it.
    auto& leaving = slotA ? compareStateB : compareStateA;
    auto& arriving = slotA ? compareStateA : compareStateB;
    bool& arrivingCaptured = slotA ? abCapturedA : abCapturedB;
    captureAbSnapshot (leaving);
    (slotA ? abCapturedB : abCapturedA) = true;
    if (! arrivingCaptured)
    {
        arriving = leaving.isValid() ? leaving.createCopy() : juce::ValueTree();
        arrivingCaptured = true;
    }
    applyAbSnapshot (arriving);

    commitLoadUndoScope (scope, slotA ? "Switch to A" : "Switch to B", slotA ? 1 : 0);
    abSideIsA = slotA;
    if (presetBrowser != nullptr)
    {
        presetBrowser->content.abButtonA.setToggleState (slotA, juce::dontSendNotification);
        presetBrowser->content.abButtonB.setToggleState (! slotA, juce::dontSendNotification);
    }
}

void VeskEditorContent::copyStateToOtherAbSlot()
{
    // The other side becomes a copy of what plays now; nothing changes until the user switches.
    if (abSideIsA)
    {
        captureAbSnapshot (compareStateB);
        abCapturedB = true;
    }
    else
    {
        captureAbSnapshot (compareStateA);
        abCapturedA = true;
    }
}

void VeskEditorContent::applyAbSnapshot (const juce::ValueTree& snapshot)
{
    // Every group is replaced, whatever the preset locks say.
    if (applyWholeStateSnapshot (snapshot, 0))
        processor.setPresetModified (true);
    repaint();
}

void VeskEditorContent::deletePresetEntry (const ::PresetEntry& e)
{
    refreshPresetBox(); // the read-only check reads the packs of a fresh scan
    confirmPresetDelete (e.file, e.packLabel, e.meta.name);
}

void VeskEditorContent::followMovedPresetFile (const juce::File& oldFile, const juce::File& newFile)
{
    const auto same = [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
    };
    const auto renamed = newFile.existsAsFile() ? VeskPresetMeta::fastReadFromFile (newFile) : VeskPresetMeta();
    const auto takeNames = [&renamed] (VeskPresetMeta& meta) {
        meta.name = renamed.name;
        meta.storedName = renamed.storedName;
    };
    if (same (revertFile, oldFile) && newFile != juce::File())
    {
        revertFile = newFile;
        browseBaseline.identity.presetFile = newFile;
        if (newFile.existsAsFile())
        {
            takeNames (revertMeta);
            takeNames (browseBaseline.identity.meta);
        }
    }
    if (! same (currentPresetFile, oldFile))
        return;
    currentPresetFile = newFile;
    if (newFile == juce::File())
        currentPresetMeta = {};
    else if (newFile.existsAsFile())
        takeNames (currentPresetMeta);
    refreshPresetBox();
    showPresetCurrent();
}
