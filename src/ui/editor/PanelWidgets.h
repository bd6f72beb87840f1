#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The favourite star of the preset header. */
class VeskStarButton : public juce::Button
{
public:
    VeskStarButton() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool, bool) override {}
};

/** The panic button of the header: stops every sound. */
class VeskPanicButton : public juce::Button
{
public:
    VeskPanicButton() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool, bool) override {}
};
