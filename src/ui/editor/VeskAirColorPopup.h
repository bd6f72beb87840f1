#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The AIR COLOR popup that both engines' AIR knobs open: a slider and its
    caption, built hidden. */
class VeskAirColorPopup : public juce::Component
{
public:
    VeskAirColorPopup();

    juce::Slider slider;
    juce::Label caption;
    int engine = 0;   // the engine whose AIR knob opened it
};
