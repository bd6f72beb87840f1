#include "ui/common/VeskPopupClickSlider.h"

namespace veskknob
{
juce::String midiParamOf (const juce::Component& control)
{
    // Made once: the searches for a parameter's knob ask every control of
    // the panel, and each name made from text is looked up in the string pool.
    static const juce::Identifier midiParam { "midiParam" };
    return control.getProperties()[midiParam].toString();
}

VeskMidiLearnHost* midiHostOf (const juce::Component& control)
{
    if (midiParamOf (control).isEmpty())
        return nullptr;
    for (auto* c = control.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<VeskMidiLearnHost*> (c))
            return host;
    return nullptr;
}

void markResponseCurve (juce::Slider& knob, bool curved)
{
    auto& props = knob.getProperties();
    if (curved)
        props.set ("respCurve", true);
    else
        props.remove ("respCurve");
    knob.updateText();
    knob.repaint();
}
} // namespace veskknob
