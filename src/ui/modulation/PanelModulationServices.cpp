/*
 * Opens the X/Y pop-out, rewires which modulation target an X/Y axis drives, and removes a MOD
 * slot. An axis edge and its routing are separate state: the edge arrays on the processor say what
 * an axis points at, while the routing holds the depth. Edits change the edge first and then drop
 * a routing no remaining axis uses, inside a named undo transaction, before the X/Y state is
 * written to the parameter tree.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"

#include <algorithm>
#include <cmath>

// The panel's entry points into the modulation pop-outs and the matrix window.

void VeskEditorContent::openXyPopout()
{
    const auto& slots = processor.getModEngine().slots;
    const auto isXy = [&slots] (int s) {
        return s >= 0 && s < 12 && slots[(size_t) s].active && slots[(size_t) s].source.get() == tarvol::SourceType::xy;
    };
    // The focused slot is tried first, then all twelve; with no active X/Y slot the window is not
    // even created.
    bool any = isXy (focusedSlot);
    for (int s = 0; s < 12 && ! any; ++s)
        any = isXy (s);
    if (! any)
        return;
    auto& window = VeskPanelPopouts::ensure (popouts.xyPopout, "xyPopout");
    juce::Component::SafePointer<VeskEditorContent> self (this);
    // The window stores this callback, so both lambdas go through a SafePointer and return an
    // empty name once the editor is gone. The index is clamped, so -1 yields the first target's
    // name.
    window.content.targetName = [self] (int target) {
        if (self == nullptr)
            return juce::String();
        const auto id = juce::String (kAllTargetsVec[(size_t) juce::jlimit (0, vesktargets::numTargets - 1, target)].id);
        return vesktarget::fullName (id, [self] (int slot) { return self != nullptr ? self->lfoDisplayName (slot) : juce::String(); });
    };
    // Set before the opening call, because an X/Y pane copies the skin image when it is
    // constructed.
    window.content.skinImage = xyWindowSkin;
    openSlotKindPopout (window);
}
void VeskEditorContent::setXyAxisTarget (int slot, int axis, int target)
{
    auto& p = processor;
    auto& undo = p.getUndoManager();
    const int s = juce::jlimit (0, 11, slot), a = juce::jlimit (0, 3, axis);
    // Read before setXyEdge overwrites it; the clean-up below needs the previous target.
    const int old = p.xyEdgeTarget[(size_t) s][(size_t) a].load();
    const bool positive = p.xyEdgePositive[(size_t) s][(size_t) a].load();
    if (target < 0)
    {
        if (old < 0)
            return;
        undo.beginNewTransaction ("Disconnect MOD");
        if (assignSlot >= 0)
            toggleAssignMode (assignSlot);
        pendingXyEdge = -1;
        p.setXyEdge (s, a, -1, positive);
        p.getTableGenerator().request (true);
        // Runs after the edge is cleared, since the scan in dropUnusedXyRouting would otherwise
        // find this very axis still on the old target and keep the routing.
        dropUnusedXyRouting (s, old);
        // Another axis on the same target keeps the routing, and the curve the user gave it.
        const auto& edges = p.xyEdgeTarget[(size_t) s];
        if (std::none_of (edges.begin(), edges.end(), [old] (const auto& e) { return e.load() == old; }))
            p.clearRemap (s, old, &undo);
    }
    else
    {
        undo.beginNewTransaction ("Connect MOD");
        p.setXyEdge (s, a, target, positive);
        p.getTableGenerator().request (true);
        if (slot >= 0 && slot < 12 && target < vesktargets::numTargets)
            p.setRouting (slot, target, 1.0f);
        p.writeRoutingsToState (&undo);
        // Reconnecting to the same target skips this, so the routing just set to 1.0 stays.
        if (old >= 0 && old != target)
            dropUnusedXyRouting (s, old);
    }
    p.writeXyToTree (p.getParameterState().state, &undo);
    if (p.getModEngine().slots[(size_t) s].source.get() == tarvol::SourceType::xy && s == drawerSlot())
        layoutXyCluster();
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
    // Depths lie in one flat array, a run of numTargets per slot. A zero or non-finite depth
    // returns before the undo manager is touched.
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
    // Focus moves after the slot is cleared, so the search for the nearest active slot works on
    // the new state.
    if (focusedSlot == slot || previewSlot == slot)
        setFocusedLfo (nearestActiveLfo (slot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint (sectionHeaderRect[Modulation]);
}
