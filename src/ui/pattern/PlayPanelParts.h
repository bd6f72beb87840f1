#pragma once

#include "ui/pattern/VeskPlaySlotBinder.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The "SYNC" caption under a tempo-division pair, with the live result of
    a SYNC MULT modulation beside it: the step on the left half, the division
    it gives at the right edge; bright while in effect, dimmed while it waits
    to take effect. Clicks on the two parts reach the caption itself. */
class VeskSyncCaption : public juce::Label
{
public:
    VeskSyncCaption();

    void resized() override;

    /** Shows the live step and division, both hidden while `leftText` is
        empty; `pending` dims them. Touches nothing that already matches. */
    void setLive (const juce::String& leftText, const juce::String& rightText, bool pending);

    juce::Label leftPart, rightPart;
};
