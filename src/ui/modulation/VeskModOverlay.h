#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The modulation overlay: a transparent layer over a panel that draws each
    registered knob's modulation and takes the depth gestures over it. The
    owner registers the targets at every layout pass and tells it which MOD
    slot is focused. Message thread only. */
class VeskModOverlay : public juce::Component
{
public:
    /** One registered target: its index in the target table, the assign
        strip, the knob's dial rectangle and the rectangle that hits it. */
    struct Tgt
    {
        int index = -1;
        juce::Rectangle<int> strip, knob, hit;
        int flags = 0;
    };

    VeskModOverlay();

    void clearTargets() { targets.clear(); }
    void addTarget (int index, juce::Rectangle<int> strip, int flags, juce::Rectangle<int> knob,
                    juce::Rectangle<int> hit = {});

    /** The focused MOD slot and its colour, which the overlay highlights. */
    void setFocusedSlot (int slot, juce::Colour colour);

    std::vector<Tgt> targets;
    int focusedSlot = 0;
    juce::Colour focusColour;
};
