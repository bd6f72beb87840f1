#pragma once

#include "processor/audition/AuditionPhrase.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

class VeskAudioProcessor;

namespace VeskAudition
{
/** Lets the user hear a trial change of the patch (a section preset laid
    over it, a random variation) while a phrase plays, and takes the change
    back afterwards without touching anything else.

    `begin` takes a full-state snapshot, makes the trial change unrecorded
    (inside the load gate, the loading flag raised, the parameters written
    into the state tree without undo), keeps the state the trial left, and
    starts the phrase. `stop` stops the phrase and hands the restore function
    given to `begin` the snapshot with every later edit laid over it (whatever
    differs now from what the trial left keeps its present value), again
    unrecorded.

    The trial never enters the undo history, so the user's own edits made
    while it plays (a knob turn, even of the auditioned family) stay, as
    undoable steps: they are flushed into their step before the snapshot is
    taken and before the restore, and the restore puts back only what still
    holds the trial's value.
    The restore function decides what goes back: a section audition puts
    its family back (VeskAudioProcessor::restoreSectionFamily), a variation
    audition the parameters the variation set.

    Message thread only. */
class SnapshotAudition
{
public:
    /** Makes the trial change; false when it could not be made (nothing changed). */
    using Apply = std::function<bool (VeskAudioProcessor&)>;
    /** Puts back, from the snapshot, what the trial changed. */
    using Restore = std::function<void (VeskAudioProcessor&, const juce::ValueTree& snapshot)>;

    explicit SnapshotAudition (VeskAudioProcessor& processor);
    ~SnapshotAudition();

    /** Ends a running audition first (restoring it), then snapshots, applies
        and plays `phrase` at the processor's tempo (120 BPM without one).
        False, and idle, when `apply` made no change. */
    bool begin (const Apply& apply, Restore restore, AuditionPhrase phrase);

    /** Stops the phrase and restores the snapshot; false when none was running. */
    bool stop();

    bool isActive() const noexcept { return active; }
    /** The full state taken when the running (or last) audition began. */
    const juce::ValueTree& snapshot() const noexcept { return taken; }

private:
    VeskAudioProcessor& processor;
    juce::ValueTree taken, left;
    Restore restoreTaken;
    bool active = false;
};
} // namespace VeskAudition
