#pragma once

#include "ui/presets/PatchMutation.h"

#include <juce_data_structures/juce_data_structures.h>

class VeskAudioProcessor;

/** A change of the patch that is heard for a while and then given back,
    leaving no undo step: the variation audition of the MUTATE overlay.

    Construction captures the whole patch. `apply` sets parameters without
    an undo step and brings the state tree up to date at once; `restore`
    gives back, from the capture, every parameter that still holds the value
    the audition gave it. An edit the user makes in between (a knob turned
    while the audition plays) is not the audition's: it stays, and so does
    its undo step. Neither marks the preset modified. Message thread. */
class AuditionHandover
{
public:
    explicit AuditionHandover (VeskAudioProcessor& p);

    /** Sets the parameters of the map; ids without a parameter and locked groups are skipped. */
    void apply (const veskmutate::ParamMap& values);

    /** Puts back what `apply` changed and the user has not changed since. */
    void restore();

    /** The whole patch as it was before the audition. */
    const juce::ValueTree& snapshot() const noexcept { return captured; }

private:
    /** Edits still waiting in the parameters reach the tree, and so their own undo steps. */
    void flushPendingEdits();

    VeskAudioProcessor& processor;
    juce::ValueTree captured;
    /** What the parameters read right after `apply`, in their own units. */
    veskmutate::ParamMap given;
};
