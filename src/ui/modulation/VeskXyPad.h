#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The two-axis pad of X/Y slots; reports x and y in 0..1. */
class VeskXyPad : public juce::Component
{
public:
    VeskXyPad (float x, float y) : padX (x), padY (y) {}

    std::function<void (float, float)> onChange;
    float padX, padY;
    juce::Image face;
};
