#include "processor/PluginProcessor.h"

// State changes that leave no mark: view-only tree writes that keep the
// preset-modified mark as it was, and trial changes (auditions) that neither
// mark the preset nor reach the undo history.

void VeskAudioProcessor::withoutPresetModified (const std::function<void()>& write)
{
    const bool wasModified = presetModified.load (std::memory_order_relaxed);
    write();
    presetModified.store (wasModified, std::memory_order_relaxed);
}

bool VeskAudioProcessor::changeStateUnrecorded (const std::function<bool()>& change)
{
    beginLoadGate();
    const bool wasLoading = loadingState.exchange (true);
    const bool changed = change();
    syncParamTreeNoUndo();
    loadingState = wasLoading;
    releaseLoadGate();
    return changed;
}
