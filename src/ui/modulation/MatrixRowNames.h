#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class VeskAudioProcessor;

/** Names and row order shared by the matrix window and every target menu. */
namespace veskmm
{
/** A MOD slot's user name (the state property "lfo" + n + "Name", untrimmed)
    when it is set, else "MOD " + n; always "MOD " + n without a processor. */
juce::String modSlotDisplayName (VeskAudioProcessor* processor, int slot);

/** The sort key of a target's row: 4 × index, except that each mesh row sits
    directly after its air-colour row. */
int matrixRowKey (int target);

/** Stable ascending sort by `matrixRowKey`. */
void sortByMatrixRowKey (std::vector<int>& targets);
} // namespace veskmm
