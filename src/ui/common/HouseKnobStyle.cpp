#include "ui/common/HouseKnobStyle.h"

#include "ui/common/HouseColours.h"

void veskStyleHouseKnob (juce::Slider& knob, juce::Colour accent)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 52, 16);
    knob.setPaintingIsUnclipped (true);
    knob.getProperties().set ("accentColour", (juce::int64) accent.getARGB());
    knob.setColour (juce::Slider::textBoxTextColourId, accent);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}
