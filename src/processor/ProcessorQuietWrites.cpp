#include "processor/PluginProcessor.h"

// State-tree writes that only record how the patch is viewed: the tree
// listeners still see them, but they leave the preset-modified mark as it was.

void VeskAudioProcessor::withoutPresetModified (const std::function<void()>& write)
{
    const bool wasModified = presetModified.load (std::memory_order_relaxed);
    write();
    presetModified.store (wasModified, std::memory_order_relaxed);
}
