#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** An envelope-shape node of type `type`: curve type "t0".."t2" (int) and
    bend "b0".."b2" (double) of the three curved segments. */
juce::ValueTree makeModShapeNode (const juce::String& type, const int* types, const float* bends);

/** Reads a shape node (possibly invalid): a missing type reads as `defaultType`,
    a missing or non-numeric bend as `defaultBend`; bends held within -1..1. */
void readModShapeNode (const juce::ValueTree& node, int* types, float* bends, int defaultType = 1,
                       float defaultBend = 0.0f);
