#pragma once

#include "ui/common/VeskClicks.h"
#include "ui/editor/VeskMidiLearnHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace veskknob
{
/** The parameter a control stands for: its "midiParam" property, empty when unset. */
juce::String midiParamOf (const juce::Component& control);

/** The nearest ancestor that offers MIDI learn, or null when the control has
    no "midiParam" or no ancestor is a host. */
VeskMidiLearnHost* midiHostOf (const juce::Component& control);

/** Gives a knob the response-curve mark ("respCurve") or takes it away, then
    lets it show its value text again, which may pass through the curve. */
void markResponseCurve (juce::Slider& knob, bool curved);
} // namespace veskknob

/** The popup-click rules every house knob shares, over any slider class: a
    popup click never moves the knob. It runs the owner's `onRightClick`, or
    else opens the MIDI-learn menu of the nearest host for the knob's
    "midiParam"; the drag and release of that press never reach the slider.
    Without either, the press is an ordinary slider press. */
template <typename SliderBase>
class VeskPopupClickSlider : public SliderBase
{
public:
    using SliderBase::SliderBase;

    /** Owner's handler for a popup click; takes precedence over MIDI learn. */
    std::function<void (const juce::MouseEvent&)> onRightClick;
    /** The current press was a popup click the knob consumed. */
    bool menuClickActive = false;

    VeskMidiLearnHost* midiHost() const { return veskknob::midiHostOf (*this); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (veskclick::isPopupClick (e))
        {
            if (onRightClick)
            {
                menuClickActive = true;
                onRightClick (e);
                return;
            }
            if (auto* host = midiHost())
            {
                menuClickActive = true;
                host->showKnobMidiMenu (*this, veskknob::midiParamOf (*this));
                return;
            }
        }
        menuClickActive = false;
        SliderBase::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! menuClickActive)
            SliderBase::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (menuClickActive)
        {
            menuClickActive = false;
            return;
        }
        SliderBase::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (veskclick::isPopupClick (e) && (onRightClick || midiHost() != nullptr))
            return;
        SliderBase::mouseDoubleClick (e);
    }
};
