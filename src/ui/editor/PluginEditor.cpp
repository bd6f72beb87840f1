#include "ui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"

VeskAudioProcessorEditor::VeskAudioProcessorEditor (VeskAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), content (p)
{
    addAndMakeVisible (content);
    content.onLayoutChanged = [this] { fitScroll(); };
    setSize (VeskEditorContent::designWidth, 800);
}

VeskAudioProcessorEditor::~VeskAudioProcessorEditor() = default;

void VeskAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (vkBgDark); }

void VeskAudioProcessorEditor::resized()
{
    content.setTopLeftPosition (0, 0);
    fitScroll();
}

void VeskAudioProcessorEditor::fitScroll()
{
    content.maxScrollY = juce::jmax (0, content.getHeight() - getHeight());
    content.scrollY = juce::jlimit (0, content.maxScrollY, content.scrollY);
}
