#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The hover help line that the panel shows for the control under the mouse;
    topmost over the panel, it takes no clicks. It paints the box the panel
    hands it and repaints only where the box was and is. */
class HelpTooltipOverlay : public juce::Component
{
public:
    HelpTooltipOverlay() { setInterceptsMouseClicks (false, false); }
    ~HelpTooltipOverlay() override = default;

    /** Shows `layout` in `newBox` (overlay coordinates); an empty box with a null layout clears it. */
    void set (juce::Rectangle<int> newBox, juce::TextLayout* newLayout);
    void paint (juce::Graphics&) override;

    juce::Rectangle<int> box;
    juce::TextLayout* layout = nullptr;
};
