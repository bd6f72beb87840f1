#include "processor/PluginProcessor.h"

#include <algorithm>

// The length of a STEP slot's pattern, written by the SEQUENCE window. The
// audio thread reads it once per sample through the step index, so it is one
// relaxed store like the cells.

void VeskAudioProcessor::setStepCount (int slot, int count) noexcept
{
    if (slot >= 0 && slot < tarvol::VeskModEngine::numSlots)
        modEngine.slots[(size_t) slot].steps.count = std::clamp (count, 1, tarvol::StepPattern::maxSteps);
}
