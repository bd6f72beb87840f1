#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesktest::ui
{
/** Synthesized mouse events for widget tests that call a component's mouse
    handlers directly. Each event is a little later than the one before, so
    handlers that drop repeated timestamps (the slider's wheel) see fresh ones. */
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {},
                          int clicks = 1);

/** A right-button press (the popup click on this platform). */
juce::MouseEvent rightPressAt (juce::Component& target, juce::Point<float> position);

/** A plain vertical wheel step. */
juce::MouseWheelDetails wheelStep (float deltaY = 0.25f);
} // namespace vesktest::ui
