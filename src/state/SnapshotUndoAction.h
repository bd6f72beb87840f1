#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace vesksnap
{
/** One load as an undo step: undo and redo each apply a whole snapshot. The
    load has already happened when the step is added, so its first perform
    does nothing. */
class SnapshotUndoAction : public juce::UndoableAction
{
public:
    SnapshotUndoAction (std::function<void()> redoStep, std::function<void()> undoStep, int units)
        : redo (std::move (redoStep)), undoApply (std::move (undoStep)), sizeInUnits (units)
    {
    }

    bool perform() override
    {
        if (skipNextPerform)
            skipNextPerform = false;
        else if (redo)
            redo();
        return true;
    }

    bool undo() override
    {
        if (undoApply)
            undoApply();
        return true;
    }

    int getSizeInUnits() override { return sizeInUnits; }

private:
    std::function<void()> redo, undoApply;
    int sizeInUnits = 1;
    bool skipNextPerform = true;
};
} // namespace vesksnap
