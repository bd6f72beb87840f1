#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesktest::ui
{
/** Synthesized mouse events for widget tests that call a component's mouse
    handlers directly. Each event is a little later than the one before, so
    handlers that drop repeated timestamps (the slider's wheel) see fresh ones. */
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {},
                          int clicks = 1);

/** A right-button press (the popup click on this platform). */
juce::MouseEvent rightPressAt (juce::Component& target, juce::Point<float> position);

/** A window that records the wheel events reaching it (positions in its own
    coordinates); stands for a pop-out window that zooms on them. */
struct WheelRecorder : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        heard.push_back (e.position);
    }
    std::vector<juce::Point<float>> heard;
};

/** A plain vertical wheel step. */
juce::MouseWheelDetails wheelStep (float deltaY = 0.25f);
} // namespace vesktest::ui
