#pragma once

#include "ui/common/HouseColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The two-axis pad of an X/Y slot. It reports a normalised position (x, y),
    both 0..1 with y = 0 at the top, to its owner, who writes it to the
    processor; the pad itself never touches the processor. A double-click
    re-centres; popup clicks go to the owner when it asks for them. */
class VeskXyPad : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called with the new position after every change by the mouse. */
    std::function<void (float x, float y)> onChange;
    /** When set, popup clicks go here and leave the dot alone. */
    std::function<void (const juce::MouseEvent&)> onRightClick;
    juce::Image background;
    juce::Colour accent = vkViolet;
    /** The position last set by the user. */
    float x = 0.5f, y = 0.5f;
    /** Where the dot is drawn: an owner following the processor may show the
        modulated position here while x and y stay at the base position. */
    float shownX = 0.5f, shownY = 0.5f;
    bool rightClickHeld = false;
    /** Margin, in pixels, between the pad's edge and the area the dot reaches. */
    int inset = 6;

private:
    bool wantsPopup (const juce::MouseEvent&) const;
    void moveTo (juce::Point<float> mouse);
};
