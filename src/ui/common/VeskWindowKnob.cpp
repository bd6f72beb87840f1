/*
 * Keeps the parameter id in the "midiParam" property, through which midiHost() finds the host for
 * the tooltip; without any base text the suffix is left out too.
 */
#include "ui/common/VeskWindowKnob.h"

void VeskWindowKnob::setMidiParam (const juce::String& paramId) { getProperties().set ("midiParam", paramId); }

juce::String VeskWindowKnob::getTooltip()
{
    auto text = juce::Slider::getTooltip();
    auto* host = midiHost();
    if (host == nullptr)
        return text;
    if (text.isEmpty())
        text = host->knobHelpBase (*this);
    if (text.isEmpty())
        return {};
    return text + host->knobHelpSuffix (*this);
}
