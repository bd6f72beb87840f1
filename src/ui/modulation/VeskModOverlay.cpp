#include "ui/modulation/VeskModOverlay.h"

VeskModOverlay::VeskModOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void VeskModOverlay::addTarget (int index, juce::Rectangle<int> strip, int flags, juce::Rectangle<int> knob,
                                juce::Rectangle<int> hit)
{
    targets.push_back ({ index, strip, knob, hit.isEmpty() ? knob : hit, flags });
}

void VeskModOverlay::setFocusedSlot (int slot, juce::Colour colour)
{
    focusedSlot = slot;
    focusColour = colour;
    repaint();
}
