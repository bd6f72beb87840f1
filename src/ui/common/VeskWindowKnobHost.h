#pragma once

#include "ui/editor/VeskMidiLearnHost.h"

#include <functional>

/** The MIDI-learn host of a pop-out window: forwards to functions that the
    main panel fills when it attaches its overlay and help text to the window. */
class VeskWindowKnobHost : public VeskMidiLearnHost
{
public:
    void showKnobMidiMenu (juce::Component& knob, const juce::String& paramId) override
    {
        if (showKnobMidiMenuFn)
            showKnobMidiMenuFn (knob, paramId);
    }
    juce::String knobHelpSuffix (juce::Component& knob) override
    {
        return knobHelpSuffixFn ? knobHelpSuffixFn (knob) : juce::String();
    }
    juce::String knobHelpBase (juce::Component& knob) override
    {
        return knobHelpBaseFn ? knobHelpBaseFn (knob) : juce::String();
    }

    std::function<void (juce::Component&, const juce::String&)> showKnobMidiMenuFn;
    std::function<juce::String (juce::Component&)> knobHelpSuffixFn, knobHelpBaseFn;
};
