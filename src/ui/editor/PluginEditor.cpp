#include "ui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"

VeskAudioProcessorEditor::VeskAudioProcessorEditor (VeskAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (1200, 800);
}

VeskAudioProcessorEditor::~VeskAudioProcessorEditor() = default;

void VeskAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (vkBgDark);
    g.setColour (vkText);
    g.setFont (24.0f);
    g.drawText ("VESK", getLocalBounds(), juce::Justification::centred);
}
