#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>

/** Random variations of a patch, drawn parameter by parameter. */
namespace veskmutate
{
/** Parameter id to value in the parameter's own units (not normalised). */
using ParamMap = std::map<juce::String, float>;

/** One variation of `base`: every entry of the base, visited in id order.
    Ids the state has no parameter for, "fm_" ids and parameters of a group
    set in `lockMask` keep their values. A float parameter moves by up to
    `amount` of its range either way (clamped); any other parameter is
    re-drawn over its range with a chance of (amount - 0.5) * 0.2 above 0.5
    and never at or below it. The draws taken from `random`, one per float
    parameter and one or two per other parameter, are part of the result:
    the same generator state gives the same variation. */
ParamMap mutateOne (juce::AudioProcessorValueTreeState& state, const ParamMap& base, float amount, int lockMask,
                    juce::Random& random);

/** The current value of every ranged parameter that has an id, in its own units. */
ParamMap currentValues (juce::AudioProcessorValueTreeState& state);

/** What the parameters of the map's ids hold now, in their own units (ids without a parameter left out). */
ParamMap valuesOf (juce::AudioProcessorValueTreeState& state, const ParamMap& ids);

/** Gives back a trial change: every parameter that still holds the value
    `left` says the trial left in it takes its value from the snapshot's
    "PARAM" children. A parameter changed since (a knob the user turned
    meanwhile) keeps its value. */
void giveBackUntouched (juce::AudioProcessorValueTreeState& state, const ParamMap& left, const juce::ValueTree& snapshot);
} // namespace veskmutate
