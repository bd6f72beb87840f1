#include "processor/audition/SnapshotAudition.h"

#include "processor/PluginProcessor.h"
#include "state/LaterEdits.h"

namespace VeskAudition
{
namespace
{
/** Parameter changes still waiting for the parameter state's timer reach the
    state tree now, through the undo manager, as the step they belong to. */
void flushPendingEdits (VeskAudioProcessor& processor) { (void) processor.getParameterState().copyState(); }
} // namespace

SnapshotAudition::SnapshotAudition (VeskAudioProcessor& p) : processor (p) {}

SnapshotAudition::~SnapshotAudition() = default;

bool SnapshotAudition::begin (const Apply& apply, Restore restore, AuditionPhrase phrase)
{
    stop();
    flushPendingEdits (processor);
    taken = processor.captureFullState();
    if (! processor.changeStateUnrecorded ([this, &apply] { return apply (processor); }))
        return false;
    left = processor.captureFullState();
    restoreTaken = std::move (restore);
    active = true;
    processor.startAudition (std::move (phrase));
    return true;
}

bool SnapshotAudition::stop()
{
    if (! active)
        return false;
    active = false;
    processor.stopAudition();
    flushPendingEdits (processor);
    // What the user changed while the trial played is theirs: only what still
    // holds the trial's value goes back.
    const auto back = veskstate::withLaterEdits (taken, left, processor.captureFullState());
    processor.changeStateUnrecorded ([this, &back] {
        if (restoreTaken)
            restoreTaken (processor, back);
        return true;
    });
    left = {};
    restoreTaken = nullptr;
    return true;
}
} // namespace VeskAudition
