#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Bringing a restored state tree up to what this version expects. */
namespace veskstate
{
/** The filter-2 parameter ids, in the order missing ones are added. */
const juce::StringArray& filter2ParamIds();

/** Appends "PARAM" nodes, without undo, for parameters that states saved
    before filter 2 and the RERE8R side-chain existed lack: each at its
    default, except a missing "fxRez_sccut", which gets 0 (such states ran
    with no side-chain cut). */
void addMissingParams (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params);
} // namespace veskstate
