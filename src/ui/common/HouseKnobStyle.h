#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <utility>

/** The house knob: a vertical-drag rotary with an editable 52 x 16 value box
    below in the accent colour, painted past its bounds; the look-and-feel
    reads the accent from the "accentColour" property. */
void veskStyleHouseKnob (juce::Slider& knob, juce::Colour accent);

/** Gives a slider its style, an editable value box and the colours of that box
    in one go. A slider builds its value box anew on every colour it is given,
    so the colours go on while it has no box, and the box is built once, from
    the final colours. */
void veskSetSliderLook (juce::Slider& slider, juce::Slider::SliderStyle style,
                        juce::Slider::TextEntryBoxPosition boxPosition, int boxWidth, int boxHeight,
                        std::initializer_list<std::pair<int, juce::Colour>> colours);
