#pragma once

#include "ui/common/HouseColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of a tempo-sync numerator or denominator: a whole number 1..99
    stepped by its two buttons, its text on the mid panel colour. */
inline void veskStyleSyncDivisionSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setRange (1.0, 99.0, 1.0);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 24, 24);
    slider.setColour (juce::Slider::textBoxTextColourId, vkText);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.getProperties().set ("winSkin", "square");
}
