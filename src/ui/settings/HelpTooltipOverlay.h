#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The hover help line that the panel shows for the control under the mouse;
    topmost over the panel, it takes no clicks. */
class HelpTooltipOverlay : public juce::Component
{
public:
    HelpTooltipOverlay() { setInterceptsMouseClicks (false, false); }
};
