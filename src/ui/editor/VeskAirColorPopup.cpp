#include "ui/editor/VeskAirColorPopup.h"

VeskAirColorPopup::VeskAirColorPopup()
{
    slider.setRange (0.0, 1.0, 0.001);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.getProperties().set ("winSkin", "engineslot");
    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
    setVisible (false);
}
