#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The house knob: a vertical-drag rotary with an editable 52 x 16 value box
    below in the accent colour, painted past its bounds; the look-and-feel
    reads the accent from the "accentColour" property. */
void veskStyleHouseKnob (juce::Slider& knob, juce::Colour accent);
