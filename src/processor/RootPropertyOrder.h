#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The root properties of a state in the order a state is written: the
    sound's own as `sound` has them, then the interface-only ones (which no
    load changes) as `view` has them. A saved state keeps its sound's order
    wherever the view's properties were set, so undoing a load, which brings
    back the sound's properties alone, writes back the text saved before it. */
juce::ValueTree rootPropertiesInWrittenOrder (const juce::ValueTree& sound, const juce::ValueTree& view);
