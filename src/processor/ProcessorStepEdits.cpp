#include "processor/PluginProcessor.h"

#include <algorithm>

// The step grid's writes into a STEP slot's pattern. The audio thread reads
// the cells without a lock, so each write is one relaxed store; the held
// output of the step playing now is the audio thread's own, so a value edit
// only flags the step and the next block takes the value from the cell.

namespace
{
bool stepInRange (int slot, int step) noexcept
{
    return slot >= 0 && slot < tarvol::VeskModEngine::numSlots && step >= 0 && step < tarvol::StepPattern::maxSteps;
}
} // namespace

void VeskAudioProcessor::setStepValue (int slot, int step, float value) noexcept
{
    if (! stepInRange (slot, step))
        return;
    modEngine.slots[(size_t) slot].steps.values[(size_t) step] = std::clamp (value, -1.0f, 1.0f);
    modEngine.noteStepEdited (slot, step);
}

void VeskAudioProcessor::setStepProbability (int slot, int step, float probability) noexcept
{
    if (stepInRange (slot, step))
        modEngine.slots[(size_t) slot].steps.probabilities[(size_t) step] = std::clamp (probability, 0.0f, 1.0f);
}
