#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider for pop-out windows: a wheel with Ctrl, Alt or Cmd goes to the
    nearest enabled ancestor (the window zooms on it) and never moves the
    slider; any other wheel is the slider's own. */
class VeskZoomAwareSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
};
