#pragma once

#include "ui/common/VeskPopupClickSlider.h"
#include "ui/common/VeskZoomAwareSlider.h"

/** The knob of the pop-out windows: the zoom-aware slider with the house
    popup-click rules, whose tooltip the window's MIDI-learn host completes
    (for example with the controller the knob has learned). */
class VeskWindowKnob : public VeskPopupClickSlider<VeskZoomAwareSlider>
{
public:
    using VeskPopupClickSlider<VeskZoomAwareSlider>::VeskPopupClickSlider;

    /** Binds the knob to a parameter for MIDI learn; empty switches learn off. */
    void setMidiParam (const juce::String& paramId);

    /** The own tooltip, or the host's base text when there is none, followed
        by the host's suffix; only the own text outside a host. */
    juce::String getTooltip() override;
};
