#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** Binds the PLAY panel's controls to the PLAY slot being edited, or to the
    live parameters while no slot is edited. */
class VeskPlaySlotBinder
{
public:
    explicit VeskPlaySlotBinder (VeskAudioProcessor& p) : processor (p) {}

    /** The value of a PLAY field for the edited slot; the live parameter's
        raw value while no slot is edited (0 for an unknown id). */
    float valueOf (const juce::String& paramId) const;

    VeskAudioProcessor& processor;
    int editedSlot = -1;
};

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
