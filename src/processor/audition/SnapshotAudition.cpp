#include "processor/audition/SnapshotAudition.h"

#include "processor/PluginProcessor.h"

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
    processor.changeStateUnrecorded ([this] {
        if (restoreTaken)
            restoreTaken (processor, taken);
        return true;
    });
    restoreTaken = nullptr;
    return true;
}
} // namespace VeskAudition
