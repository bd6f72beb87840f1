#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that offers MIDI learn for the knobs inside it. Knobs with a
    "midiParam" property find the nearest one among their ancestors and ask it
    for their context menu and for the help text around their tooltip. */
class VeskMidiLearnHost
{
public:
    virtual ~VeskMidiLearnHost() = default;

    /** Opens the knob's context menu for the parameter. */
    virtual void showKnobMidiMenu (juce::Component& knob, const juce::String& paramId) = 0;
    /** Text appended to the knob's tooltip (for example its learned controller). */
    virtual juce::String knobHelpSuffix (juce::Component&) { return {}; }
    /** Tooltip text for a knob that has none of its own. */
    virtual juce::String knobHelpBase (juce::Component&) { return {}; }
};
