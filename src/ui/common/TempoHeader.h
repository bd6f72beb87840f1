#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The stand-alone tempo field: a one-line number box holding the BPM. */
class VeskBpmField : public juce::TextEditor
{
public:
    VeskBpmField();

    std::function<void (double)> onTempoChange; // told every tempo the user sets
    juce::Image background;
    double tempo = 120.0;
    bool dimmed = false;                         // the tempo is driven from outside: input ignored
};

/** The TAP button beside the tempo field: reports each accepted press to its owner. */
class VeskTapButton : public juce::TextButton
{
public:
    VeskTapButton() : juce::TextButton ("TAP") {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        juce::TextButton::mouseDown (e);
        if (active && onTap)
            onTap();
    }

    std::function<void()> onTap;
    juce::Image background;
    bool active = true;                          // false while the tempo follows an external clock
};
