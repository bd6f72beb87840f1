#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/MatrixRowNames.h"

// The graph edits the pointer, keys and menus share: connecting a MOD output
// to a target, removing a routing, switching a routing off and on, and
// renaming a tile in place. Each is one named undo step, followed by a model
// rebuild and the opener's notice.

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

void VeskModMatrix::removeSelectedRouting()
{
    if (proc == nullptr || selection.kind != 3 || selection.a < 0 || selection.a >= (int) routes.size())
        return;
    const auto r = routes[(size_t) selection.a];
    auto& undo = proc->getUndoManager();
    // An X/Y axis' routing: unassigning the axis opens the step, and the routing's writes join it.
    if (r.xyAxis >= 0 && onSetXyAxisTarget)
        onSetXyAxisTarget (r.slot, r.xyAxis, -1);
    else
        undo.beginNewTransaction ("Disconnect MOD");
    const bool inTables = r.rowTarget >= 0 && r.rowTarget < vesktargets::numTargets && r.slot >= 0 && r.slot < 12;
    if (inTables)
    {
        // setRouting drops the bypass of a zero depth and wakes the table generator where that matters.
        proc->setRouting (r.slot, r.rowTarget, 0.0f);
    }
    proc->writeRoutingsToState (&undo);
    if (inTables)
        proc->clearRemap (r.slot, r.rowTarget, &undo);
    if (! selection.isEmpty() || ! hover.isEmpty())
    {
        selection = hover = {};
        resized();
        repaint();
    }
    pollAndNotify();
}

void VeskModMatrix::startRename (int slot)
{
    if (slot < 0 || slot >= (int) nodes.size() || proc == nullptr || ! onRenameMod || ! slotShown (slot))
        return;
    commitRename (false);
    renamingSlot = slot;
    renameEditor.setText (customNameIsSet (slot) ? veskmm::modSlotDisplayName (proc, slot) : juce::String(),
                          juce::dontSendNotification);
    const auto& pos = nodes[(size_t) slot].pos;
    renameEditor.setBounds (juce::roundToInt (pos.x * zoom + pan.x),
                            juce::roundToInt ((pos.y + 66.0f) * zoom + pan.y + 34.0f * (float) toolbarRows - 2.0f),
                            juce::roundToInt (150.0f * zoom), juce::roundToInt (juce::jmax (16.0f * zoom, 20.0f)));
    renameEditor.setVisible (true);
    renameEditor.toFront (true);
    renameEditor.grabKeyboardFocus();
    renameEditor.selectAll();
}

void VeskModMatrix::commitRename (bool refocus)
{
    if (renamingSlot < 0)
        return;
    const int slot = renamingSlot;
    renamingSlot = -1;
    auto text = renameEditor.getText().trim();
    renameEditor.setVisible (false);
    // The default name is no name: the tile keeps following its number.
    if (text == "MOD " + juce::String (slot + 1))
        text = {};
    const auto current = customNameIsSet (slot) ? veskmm::modSlotDisplayName (proc, slot) : juce::String();
    if (text != current && onRenameMod)
    {
        onRenameMod (slot, text);
        pollAndNotify();
    }
    if (refocus)
        grabKeyboardFocus();
}

void VeskModMatrix::cancelRename()
{
    renamingSlot = -1;
    renameEditor.setVisible (false);
    grabKeyboardFocus();
}
