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

/** The "SYNC" caption under a tempo-division pair. */
class VeskSyncCaption : public juce::Label
{
};
