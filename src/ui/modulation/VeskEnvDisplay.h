#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** The envelope graph of a filter page or of the AMP ENV section. */
class VeskEnvDisplay : public juce::Component
{
public:
    VeskAudioProcessor* processor = nullptr;
    juce::Image frame;
    juce::Colour colour;
    juce::String attackId, decayId, sustainId, releaseId, timeModeId;
    bool amp = false;
    int filterIndex = 0;
};
