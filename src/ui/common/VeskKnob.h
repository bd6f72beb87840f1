#pragma once

#include "ui/common/VeskPopupClickSlider.h"

/** The rotary control of the main panel: a slider with the house popup-click
    rules and a wheel that shares the scrollable page fairly. Inside the main
    panel the wheel turns the knob only when the pointer is within 0.34 of the
    knob's width from the dial centre and the page has not scrolled in the
    last 400 ms; otherwise the page scrolls, so a scroll gesture keeps
    scrolling when a knob passes under the pointer. Ctrl, Alt or Cmd with the
    wheel never turns it. Drawing is the house look-and-feel's. */
class VeskKnob : public VeskPopupClickSlider<juce::Slider>
{
public:
    using VeskPopupClickSlider<juce::Slider>::VeskPopupClickSlider;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr float captureRadius = 0.34f;          // of the knob's width
    static constexpr juce::uint32 pageScrollHoldMs = 400;  // a page scroll this recent keeps the wheel
};
