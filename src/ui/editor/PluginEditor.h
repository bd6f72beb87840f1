#pragma once

#include "ui/editor/VeskEditorContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VeskAudioProcessor;

/** The plug-in window: shows the main panel, which scrolls inside it. */
class VeskAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VeskAudioProcessorEditor (VeskAudioProcessor& processor);
    ~VeskAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    VeskEditorContent& panel() noexcept { return content; }

private:
    /** The part of the panel below the window can be scrolled into view. */
    void fitScroll();

    VeskAudioProcessor& processor;
    VeskEditorContent content;
};
