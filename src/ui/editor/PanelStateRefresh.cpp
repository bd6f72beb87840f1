#include "ui/editor/VeskEditorContent.h"

#include "engine/wavetable/SourceFileHash.h"
#include "state/LockGroups.h"
#include "state/PresetDocument.h"

// The panel brought back in line after the processor's whole state was
// replaced: a load, an undo or redo of one, a reset or an A/B switch.

void VeskEditorContent::applyLoadIdentity (const VeskAudioProcessor::LoadIdentity& identity)
{
    currentPresetFile = identity.presetFile;
    currentPresetMeta = identity.meta;
    if (identity.abSide >= 0)
        abSideIsA = identity.abSide == 1;

    // The file on disk may have been saved over since the step was recorded:
    // its embedded source is installed only while it is still the one the
    // restored state was built from.
    if (identity.sourceKind.isNotEmpty() && identity.meta.hasEmbeddedSource)
        if (const auto embedded = veskstate::readEmbeddedSource (identity.presetFile);
            embedded.has_value() && veskHashBytes (embedded->bytes) == identity.sourceHash)
        {
            processor.sourceData = std::make_shared<const juce::MemoryBlock> (embedded->bytes);
            processor.sourceName = embedded->name;
        }
    showPresetCurrent();
}

void VeskEditorContent::refreshAfterLoadUndoRedo()
{
    refreshEditorAfterStateReload();
    refreshModUiAfterLoad();
    ampEnvDisplay.repaint();
    for (auto& page : filterPanels)
        page.envDisplay.repaint();
    modDisplay.repaint();
    browseBaselinePending = false;
    repaint();
}

void VeskEditorContent::refreshEditorAfterStateReload()
{
    for (int k = 0; k < 12; ++k)
        lfoModules[(size_t) k].title.setText (lfoDisplayName (k), juce::dontSendNotification);
    const auto& slots = processor.getModEngine().slots;
    for (size_t k = 0; k < 12; ++k)
        slotActiveSeen[k] = slots[k].active;
    const int focused = juce::jlimit (0, 11, focusedSlot);
    setFocusedLfo (slots[(size_t) focused].active ? focusedSlot : nearestActiveLfo (focusedSlot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    syncFilterUi();
    engineModeShown = -1;
    resized();
    refreshOpenModMatrix (false);
}

void VeskEditorContent::refreshModUiAfterLoad()
{
    for (int k = 0; k < 12; ++k)
        lfoModules[(size_t) k].title.setText (lfoDisplayName (k), juce::dontSendNotification);
    const auto& slots = processor.getModEngine().slots;
    for (size_t k = 0; k < 12; ++k)
    {
        slotActiveSeen[k] = slots[k].active;
        slotBypassSeen[k] = slots[k].bypass;
    }
    const int focused = juce::jlimit (0, 11, focusedSlot);
    setFocusedLfo (slots[(size_t) focused].active ? focusedSlot : nearestActiveLfo (focusedSlot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    mainOverlay.repaint();
    drawerOverlay.repaint();
    patternOverlay.repaint();
    repaint (sectionHeaderRect[Modulation]);
    engineModeShown = -1;
    repaint();
}

void VeskEditorContent::captureAbSnapshot (juce::ValueTree& out)
{
    // Taken from a copy of the state with the dirty-marking listeners muted,
    // so a snapshot never marks the preset modified.
    out = processor.captureFullState();
}

void VeskEditorContent::armPresetPreview()
{
    captureAbSnapshot (revertState);
    revertFile = currentPresetFile;
    revertMeta = currentPresetMeta;
    revertDirty = processor.isPresetModified();
    revertUndoDepth = processor.getUndoManager().getUndoDescriptions().size();
}

void VeskEditorContent::resetToDefaults()
{
    VeskAudioProcessor::LoadRequest request;
    const auto scope = takeLoadUndoScope();
    request.beforeState = scope.beforeState;
    request.beforeIdentity = scope.identity;
    request.lockMask = processor.getPresetLockMask();
    request.undoName = "Reset";
    const bool modLocked = (request.lockMask & (1 << (int) vesklocks::mod)) != 0;

    const auto result = processor.loadAsUndoStep (request);
    if (result.playSlots.isValid())
    {
        refreshModUiAfterLoad();
        reportDroppedPlayModSlots (result.playSlots, result.droppedPlaySlots);
    }
    currentPresetFile = juce::File();
    currentPresetMeta = VeskPresetMeta();
    refreshEditorAfterStateReload();
    if (! modLocked)
    {
        refreshModUiAfterLoad();
        refreshOpenModMatrix (true);
    }
    ampEnvDisplay.repaint();
    for (auto& page : filterPanels)
        page.envDisplay.repaint();
    modDisplay.repaint();
    showPresetCurrent();
    armPresetPreview();
    repaint();
}
