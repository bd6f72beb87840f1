#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the FX and POST detail areas place a widget and a knob cell.
namespace veskdetail
{
inline void place (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, w, h);
    c.setVisible (true);
}

/** The knob cell: its caption 16 px above the knob's top. */
inline void placeKnob (juce::Slider& knob, juce::Label& caption, int x, int captionY)
{
    place (caption, x, captionY, 58, 14);
    place (knob, x, captionY + 16, 58, 76);
}
} // namespace veskdetail
