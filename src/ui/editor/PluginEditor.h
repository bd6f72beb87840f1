#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VeskAudioProcessor;

/** The plug-in window. */
class VeskAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VeskAudioProcessorEditor (VeskAudioProcessor& processor);
    ~VeskAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    VeskAudioProcessor& processor;
};
