#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** The INPUT B level meter of the MOD drawer: a narrow vertical bar of the
    shown slot's second input, on a bipolar or unipolar scale as IN B swings,
    with the THRESH line (and the WIDTH window around it for INSIDE and
    OUTSIDE) of the comparing functions. It draws no text and takes no mouse
    input; the drawer layout places it and the panel's timer repaints it. */
class VeskInputBMeterUI : public juce::Component
{
public:
    VeskInputBMeterUI();
    explicit VeskInputBMeterUI (VeskAudioProcessor& p);

    void paint (juce::Graphics&) override;

    /** Whether the slot's IN B swings both ways: another slot's polarity, the
        nature of a context value; bipolar for anything else. */
    static bool inputBBipolar (VeskAudioProcessor& processor, int slot);

    VeskAudioProcessor* processor = nullptr; // not owned; nothing is drawn without one
    int slot = 0;
    juce::Colour accentColour { 0xFFEE82EE };
};
