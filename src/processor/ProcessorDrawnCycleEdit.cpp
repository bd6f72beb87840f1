/*
 * Stores one edited drawn cycle and requests a new table from the generator.
 */
#include "processor/PluginProcessor.h"

#include <algorithm>

void VeskAudioProcessor::setDrawnCycle (int index, const float* samples)
{
    if (samples == nullptr)
        return;
    // Out-of-range indices are clamped: 5 edits cycle 3.
    auto& cycle = drawnCycles[(size_t) juce::jlimit (0, 3, index)];
    std::copy (samples, samples + drawnCycleSize, cycle.begin());
    tableGenerator.setDrawnCycle (juce::jlimit (0, 3, index), cycle.data(), drawnCycleSize);
    drawnVersion.fetch_add (1);
    tableGenerator.request (true);
}
