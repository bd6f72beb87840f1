#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The "PARAM" nodes of a state from outside (a host's saved block), made
    what the parameters may take before they are attached to them. */
namespace veskstate
{
/** The state tree of a document. Of several "PARAM" nodes with one id only
    the last is kept, the one the parameters would end up reading, so a
    state that repeats a node a million times neither loads nor saves them. */
juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml);

/** A "PARAM" value that is present but no finite number ("", "abc", "nan",
    "inf", "1e999") counts as absent: its parameter's default takes its
    place. Nodes of ids without a parameter are left as they are. */
void defaultUnreadableParams (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& params);
} // namespace veskstate
