#include "ui/modulation/VeskModOverlay.h"

VeskModOverlay::VeskModOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void VeskModOverlay::addTarget (int target, juce::Rectangle<int> bounds, bool bar, bool vertical,
                                juce::Rectangle<int> area, juce::Rectangle<int> label)
{
    targets.push_back ({ target, bounds, bar, vertical, area, label });
}

void VeskModOverlay::setFocusedSlot (int slot, juce::Colour colour)
{
    focusedSlot = slot;
    focusColour = colour;
    repaint();
}
