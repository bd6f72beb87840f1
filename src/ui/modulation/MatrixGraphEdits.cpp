#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

// The graph edits the pointer makes: connecting a MOD output to a target and
// switching a routing off and on. Each is one named undo step, followed by a
// model rebuild and the opener's routing notice.

void VeskModMatrix::connectDrag (int slot, int axis, int target)
{
    if (slot < 0 || target < 0 || proc == nullptr)
        return;
    if (axis < 0)
    {
        proc->getUndoManager().beginNewTransaction ("Connect MOD");
        if (target < vesktargets::numTargets && slot < 12)
            proc->setRouting (slot, target, 1.0f);
        proc->writeRoutingsToState (&proc->getUndoManager());
    }
    else if (onSetXyAxisTarget)
    {
        onSetXyAxisTarget (slot, axis, target);
    }
    pendingPlaceSlot = slot;
    pollAndNotify();

    for (int i = 0; i < (int) routes.size(); ++i)
    {
        const auto& r = routes[(size_t) i];
        if (r.slot != slot || r.xyAxis != axis || r.rowTarget != target)
            continue;
        select ({ 3, i });
        // Bring the new wire into view when its middle lies off screen.
        juce::Point<float> from, to;
        char endSide = 'N', startSide = 'R';
        if (wireEndpoints (r, i, from, to, endSide, startSide))
        {
            const auto middle = (from + to) / 2.0f;
            const auto onScreen = middle * zoom + pan + juce::Point<float> (0.0f, graphArea.getY());
            if (! graphArea.contains (onScreen))
            {
                pan = juce::Point<float> (graphArea.getWidth() / 2.0f, graphArea.getHeight() / 2.0f) - middle * zoom;
                repaint();
            }
        }
        break;
    }
}

void VeskModMatrix::toggleBypassForRoute (int route)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return;
    const auto& r = routes[(size_t) route];
    const int slot = r.slot, target = r.rowTarget;
    bool bypass = true;
    juce::String name = "Bypass MOD Routing";
    if (target >= 0 && target < vesktargets::numTargets && slot >= 0 && slot < 12
        && proc->getModEngine().slots[(size_t) slot].active)
    {
        const bool now = proc->getModEngine().bypass[(size_t) (slot * vesktargets::numTargets + target)];
        bypass = ! now;
        if (now)
            name = "Enable MOD Routing";
    }
    proc->getUndoManager().beginNewTransaction (name);
    proc->setRoutingBypass (slot, target, bypass, &proc->getUndoManager());
    pollAndNotify();
}
