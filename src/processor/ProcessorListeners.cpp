/*
 * Turns parameter and state tree callbacks into requests, flags and mirror updates. A parameter
 * change asks for new tables; a change to a root property refreshes the mirror, effects rack or
 * tuning that depends on it, and then marks the preset modified unless the property is
 * interface-only. While loadingState is set that mark is skipped, but the mirrors and the play
 * bank reload flag still follow the tree.
 */
#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "state/ChildTreeSync.h"

// The processor listening to its own parameters and state tree: table
// regeneration requests, audio-thread mirrors and the preset-modified mark.

void VeskAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == "morphblur")
    {
        // Only crossing 0 or 0.3 matters for this parameter: 0.1 to 0.2 leaves both flags alone
        // and returns, while 0.2 to 0.4 flips the first and requests tables.
        const bool above03 = newValue > 0.3f, above0 = newValue > 0.0f;
        const bool was03 = blurAbove03.exchange (above03, std::memory_order_relaxed);
        const bool was0 = blurAbove0.exchange (above0, std::memory_order_relaxed);
        if (above03 == was03 && above0 == was0)
            return;
    }
    tableGenerator.request (true);
}

void VeskAudioProcessor::PresetDirtyParamListener::parameterChanged (const juce::String&, float)
{
    if (owner != nullptr && ! owner->loadingState.load (std::memory_order_relaxed))
        owner->presetModified.store (true, std::memory_order_relaxed);
}

bool VeskAudioProcessor::undoChangesPlayBank (const juce::ValueTree& tree) const
{
    // Outside undo and redo this is false even for the play children, so ordinary edits schedule
    // no reload here.
    return undoManager.isPerformingUndoRedo()
           && (veskstate::isWithin (tree, "playSlots") || veskstate::isWithin (tree, "playPattern"));
}

void VeskAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (undoChangesPlayBank (tree))
        playBankReloadPending = true;
    const bool isRoot = tree == parameterState.state;
    if (isRoot)
    {
        const auto name = property.toString();
        if (auto* flag = mirrors.find (property))
            flag->exchange ((bool) tree.getProperty (property, false));
        else if (name.startsWith ("fxBypass") || name.startsWith ("fxOrderSlot") || name.startsWith ("fxSyncMult"))
            loadFxRackFromState (false);
        else if (name == "tuningScl" || name == "tuningKbm" || name == "tuningName" || name == "tuningIgnoreMts")
            tuningSyncFromState();
    }

    if (loadingState)
        return;
    if (isRoot && kUiOnlyPresetProps.contains (property.toString()))
        return;
    presetModified = true;
}

void VeskAudioProcessor::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (undoChangesPlayBank (child))
        playBankReloadPending = true;
    if (! loadingState)
        presetModified = true;
}

void VeskAudioProcessor::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // JUCE has already detached the child when this runs, so its old ancestors can only be reached
    // through the parent.
    if (undoChangesPlayBank (child) || undoChangesPlayBank (parent))
        playBankReloadPending = true;
    if (! loadingState)
        presetModified = true;
}

void VeskAudioProcessor::valueTreeChildOrderChanged (juce::ValueTree&, int, int)
{
    if (! loadingState)
        presetModified = true;
}

void VeskAudioProcessor::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree != parameterState.state)
        return;
    // A replaced root sends no property callbacks for its values, so these mirrors and the rack
    // are read again here.
    syncFilterFlagMirrorsFromState();
    for (auto* name : { "ampEnvBypass", "modMasterBypass", "postMasterBypass" })
        mirrors.refresh (parameterState.state, name);
    loadFxRackFromState (true);
}
