#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The favourite star of the preset header: its toggle state is the
    favourite flag, lit in acid while on. */
class VeskStarButton : public juce::Button
{
public:
    VeskStarButton() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The panic button of the header: stops every sound. */
class VeskPanicButton : public juce::Button
{
public:
    VeskPanicButton() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
