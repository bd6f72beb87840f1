#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The MUTATE overlay over the whole browser: variations of the loaded
    preset to audition, apply or keep. */
class VeskPresetMutateOverlay : public juce::Component
{
public:
    using Variation = std::map<juce::String, float>;

    /** Ends a running variation audition (nothing when none runs). */
    void stopCellAudition();

    std::function<void (const Variation&)> onApplyVariation;
    std::function<void (const Variation&)> onAuditionVariation;
    std::function<void()> onStopAudition;
    std::function<void (const Variation&)> onKeepVariation;

    /** The cell whose variation plays, or -1. */
    int auditionCell = -1;
};
