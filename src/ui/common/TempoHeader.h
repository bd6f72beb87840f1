#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The stand-alone tempo field: a one-line number box holding the BPM. */
class VeskBpmField : public juce::TextEditor
{
public:
    VeskBpmField();

    double tempo = 120.0;
};

/** The TAP button beside the tempo field. */
class VeskTapButton : public juce::TextButton
{
public:
    VeskTapButton() : juce::TextButton ("TAP") {}
};
