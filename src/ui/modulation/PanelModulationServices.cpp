#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"

#include <cmath>

// The panel's entry points into the modulation pop-outs and the matrix window.

void VeskEditorContent::openXyPopout()
{
    openSlotKindPopout (VeskPanelPopouts::ensure (popouts.xyPopout, "xyPopout"));
}
void VeskEditorContent::dropUnusedXyRouting (int slot, int target)
{
    auto& p = processor;
    if (target < 0 || slot < 0 || slot >= 12)
        return;
    for (const auto& edge : p.xyEdgeTarget[(size_t) slot])
        if (edge.load (std::memory_order_relaxed) == target)
            return;
    const auto& engine = p.getModEngine();
    if (! engine.slots[(size_t) slot].active || ! vesktargets::isModTargetAvailable (target, p.filter2ActiveInState()))
        return;
    const float depth = engine.depth[(size_t) (slot * vesktargets::numTargets + target)].get();
    if (! std::isfinite (depth) || depth == 0.0f)
        return;
    auto& undo = p.getUndoManager();
    p.setRouting (slot, target, 0.0f);
    p.writeRoutingsToState (&undo);
    p.clearRemap (slot, target, &undo);
}
void VeskEditorContent::removeLfo (int slot)
{
    if (slot < 0 || slot > 11)
        return;
    processor.setPendingUndoName ("Remove MOD " + juce::String (slot + 1), true);
    processor.clearModSlotContents (slot, &processor.getUndoManager());
    slotActiveSeen[(size_t) slot] = processor.getModEngine().slots[(size_t) slot].active;
    if (focusedSlot == slot || previewSlot == slot)
        setFocusedLfo (nearestActiveLfo (slot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint (sectionHeaderRect[Modulation]);
}
