/*
 * Edits work directly on the processor's tables, in which a routing is a source slot and a target,
 * while the drawn routes catch up only when pollAndNotify runs at the end. A method therefore
 * takes what it needs out of the selection or a route index before it polls, and looks an index up
 * again if it needs one afterwards. Depths and bypass flags sit in flat engine arrays of 12 slots
 * by numTargets, so an index into them is formed only after a range check. Unchanged settings
 * return early, so that undo history gains no empty steps.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

// The routing and slot-setting edits behind the MOD MATRIX's menus: moving a
// routing to another source, inverting it, clearing a target, and the slot
// settings. Each is one named undo step followed by the matrix refresh.

void VeskModMatrix::swapRouteSource (int fromSlot, int target, int toSlot)
{
    // Refuses to move onto the same slot. The check below also requires a real depth at the old
    // source and none at the new one, so a swap cannot overwrite a routing that already exists
    // there.
    if (proc == nullptr || fromSlot < 0 || target < 0 || toSlot < 0 || toSlot > 11 || fromSlot == toSlot)
        return;
    const float d = effectiveDepth (fromSlot, target);
    if (std::abs (d) <= 0.001f || std::abs (effectiveDepth (toSlot, target)) > 0.001f)
        return;

    // The flat index slot * numTargets + target stays inside the engine's arrays only when both
    // parts are in range. Outside it, bypass and remap keep their empty defaults.
    const bool inTables = fromSlot < 12 && target < vesktargets::numTargets;
    const auto& remaps = proc->getRemaps();
    bool bypassed = false, hasRemap = false;
    juce::String valueText;
    // Bypass flag, value curve and time settings are all read before the transaction starts,
    // because clearRemap below removes the old routing's remap and nothing would be left to carry
    // over.
    veskremaptime::Cfg cfg;
    if (inTables)
    {
        bypassed = proc->getModEngine().bypass[(size_t) (fromSlot * vesktargets::numTargets + target)];
        hasRemap = proc->routingHasRemap (fromSlot, target);
        if (remaps.valueIndex (fromSlot, target) >= 0)
            valueText = remaps.valueModel (fromSlot, target);
        cfg = remaps.timeCfg (fromSlot, target);
    }
    // A routing timed by its own source keeps being timed by its source.
    if (cfg.sourceSlot == fromSlot)
        cfg.sourceSlot = toSlot;

    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Swap MOD source");
    if (inTables)
        proc->setRouting (fromSlot, target, 0.0f);
    // The old routing is emptied before the new one is filled. setRouting takes no undo manager,
    // so the depths join this undo step through writeRoutingsToTree further down, which must come
    // after both calls.
    proc->clearRemap (fromSlot, target, &undo);
    if (target < vesktargets::numTargets)
        proc->setRouting (toSlot, target, d);
    if (hasRemap)
        proc->applyRemapEdit (toSlot, target, valueText, cfg, &undo);
    if (bypassed)
        proc->setRoutingBypass (toSlot, target, true, &undo);
    proc->writeRoutingsToTree (proc->getParameterState().state, &undo);
    pendingPlaceSlot = toSlot;
    pollAndNotify();
    // Route indices may have shifted in the poll, so the moved routing is found by what it
    // connects. The -1 stands for a routing without an XY axis, and selection kind 3 holds a route
    // index.
    if (const int moved = findRoute (toSlot, -1, target); moved >= 0)
        select ({ 3, moved });
}

// Negates the depth shown by the selected route and writes it to the engine. Callers select the
// route first, since the method takes no index.
void VeskModMatrix::invertSelectedRouting()
{
    if (proc == nullptr || selection.kind != 3 || selection.a < 0 || selection.a >= (int) routes.size())
        return;
    const auto& r = routes[(size_t) selection.a];
    const int slot = r.slot, target = r.rowTarget;
    const float inverted = -r.depth;
    const bool inTables = slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets;
    if (inTables)
    {
        // Nothing to record when the depth stays and no bypass would be dropped.
        const auto i = (size_t) (slot * vesktargets::numTargets + target);
        const auto& engine = proc->getModEngine();
        // The drawn depth can lag behind the engine: with 0.5 drawn and -0.5 already stored, the
        // result equals the stored value and no step is made. A depth of 0 becomes -0.0, which
        // compares equal to 0, so a zero routing goes on only if it is bypassed.
        if (engine.depth[i].get() == inverted && ! (inverted == 0.0f && engine.bypass[i]))
            return;
    }
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Invert MOD depth");
    if (inTables)
        proc->setRouting (slot, target, inverted);
    proc->writeRoutingsToTree (proc->getParameterState().state, &undo);
    pollAndNotify();
}

// Carries out a choice from the badge menu or the time-source wire menu, which share this one set
// of ids. The route must be a current index, so the menus look it up again before calling.
void VeskModMatrix::applyBadgeChoice (int route, int id)
{
    if (route < 0 || proc == nullptr || route >= (int) routes.size())
        return;
    switch (id)
    {
        case 1: setRemapMode (route, 'N'); break;
        case 2: setRemapMode (route, 'V'); break;
        case 3: setRemapMode (route, 'T'); break;
        case 4: setRemapMode (route, 'B'); break;
        // Ids 10, 11 and 12 become kinds 0, 1 and 2: off, voice and first key in the menu.
        case 10:
        case 11:
        case 12: setRetrigKind (route, id - 10); break;
        case 20: toggleBypassForRoute (route); break;
        case 22: openRemapFor (route); break;
        case 23:
            // removeSelectedRouting acts on the selection, so the route has to be selected first.
            select ({ 3, route });
            removeSelectedRouting();
            break;
        // Both menus offer a way back to the clock under their own id, and both end in source -1.
        case 24:
        case 40: setTimeSourceFor (route, -1); break;
        case 25: copyRemapFor (route); break;
        case 26: pasteRemapFor (route); break;
        default:
            // Ids 100 to 111 map to slots 0 to 11, so 103 picks the slot shown as number 4.
            if (id >= 100 && id <= 111)
                setTimeSourceFor (route, id - 100);
            break;
    }
}

// Removes what drives a target from two places: the four edges of XY slots and the depths of all
// 12 slots. The three tree writes at the end share one transaction, so a single undo restores them
// together.
void VeskModMatrix::clearRoutingsToTarget (int target)
{
    if (proc == nullptr || target < 0)
        return;
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Clear routings to target");
    auto& engine = proc->getModEngine();
    for (int j = 0; j < 12; ++j)
    {
        if (engine.slots[(size_t) j].source.get() == tarvol::SourceType::xy)
            for (int k = 0; k < 4; ++k)
                if (proc->xyEdgeTarget[(size_t) j][(size_t) k].load (std::memory_order_relaxed) == target)
                {
                    // Target -1 unassigns the edge, while its positive flag is passed back
                    // unchanged.
                    proc->setXyEdge (j, k, -1, proc->xyEdgePositive[(size_t) j][(size_t) k].load (std::memory_order_relaxed));
                    proc->getTableGenerator().request (true);
                }
        // This threshold is far finer than the 0.001 used for swapping: a leftover depth of 0.0005
        // counts as no routing there but is still cleared here.
        if (std::abs (effectiveDepth (j, target)) > 0.000001f)
        {
            if (target < vesktargets::numTargets)
                proc->setRouting (j, target, 0.0f);
            proc->clearRemap (j, target, &undo);
        }
    }
    auto state = proc->getParameterState().state;
    proc->writeRoutingsToTree (state, &undo);
    proc->writeRemapsToTree (state, &undo);
    proc->writeXyToTree (state, &undo);
    // A selection can hold a route index that the removal makes stale, so it is dropped before the
    // poll. The toolbar is laid out again because the clear-highlight button depends on the
    // selection.
    if (! selection.isEmpty() || ! hover.isEmpty())
    {
        selection = hover = {};
        resized();
        repaint();
    }
    pollAndNotify();
}

// Applies one choice from a slot's settings, with the id's range naming the setting and its offset
// the value. Each branch checks again that the setting suits the source type and differs from the
// current value; otherwise nothing is stored and no refresh runs.
void VeskModMatrix::applySettingChoice (int slot, int id)
{
    if (id < 1000 || slot < 0 || slot >= (int) nodes.size() || slot >= 12 || proc == nullptr)
        return;
    using tarvol::SourceType;
    auto& engine = proc->getModEngine();
    auto& c = engine.slots[(size_t) slot];
    const auto type = c.source.get();
    const bool perVoice = c.domain.get() == 1;
    const bool clocked = type == SourceType::lfo || type == SourceType::step || type == SourceType::pachinko
                         || type == SourceType::mseg;
    const auto prefix = "Set MOD " + juce::String (slot + 1) + " ";
    auto& undo = proc->getUndoManager();

    // Stores a node-configuration field as one named step.
    const auto store = [&] (veskmod::Relaxed<int>& field, int value, const juce::String& name) {
        undo.beginNewTransaction (name);
        field = value;
        engine.writeNodeConfigToState (proc->getParameterState().state, &undo);
        return true;
    };

    bool applied = false;
    if (id <= 1003)
    {
        const int v = id - 1000;
        // A per-voice slot accepts only anchor 0, and anchor 2 needs the slot's sync to be on.
        if (clocked && v != c.msegAnchor.get() && (! perVoice || v == 0) && (v != 2 || slotSyncOn (slot)))
            applied = store (c.msegAnchor, v, prefix + "Anchor");
    }
    else if (id >= 1010 && id <= 1013)
    {
        const int v = id - 1010;
        if (type == SourceType::mseg && ! perVoice && c.envMode.get() != 2 && v != c.msegTrigger.get())
            applied = store (c.msegTrigger, v, prefix + "Trigger");
    }
    else if (id == 1020 || id == 1021)
    {
        // ENV TIME is a host parameter and not a node field, so it skips store and wraps its
        // change in a gesture for the host's automation. The parameter is compared and set in
        // normalised form, 0 or 1.
        auto* param = type == SourceType::env ? proc->getParameterState().getParameter (slotEnvTimeId (slot)) : nullptr;
        const float wanted = id == 1021 ? 1.0f : 0.0f;
        if (param != nullptr && std::abs (param->getValue() - wanted) >= 0.000001f)
        {
            undo.beginNewTransaction (id == 1021 ? "ENV TIME x10" : "ENV TIME x1");
            param->beginChangeGesture();
            param->setValueNotifyingHost (wanted);
            param->endChangeGesture();
            applied = true;
        }
    }
    else if (id >= 1030 && id <= 1032)
    {
        const int v = id - 1030;
        if (clocked && ! perVoice && v != c.syncMultSet.get())
            applied = store (c.syncMultSet, v, prefix + "Sync Mult Steps");
    }
    else if (id >= 1040 && id <= 1044)
    {
        const int stepUnit = type == SourceType::step || type == SourceType::pachinko ? 1 : 0;
        const int f = id - 1040;
        const auto effective = [stepUnit] (int stored) { return stored < 2 || stored > 4 ? 2 - stepUnit : stored; };
        // With LFO or MSEG, choices 0 to 2 store 0, 3 and 4; with step or pachinko, choices 0 to 3
        // store 0, 2, 3 and 4. A stored value outside 2 to 4 counts as the default, 2 or 1
        // respectively. Comparing effective values means that an LFO holding 2 ignores choice 0,
        // as both act the same.
        const int value = f == 0 ? 0 : juce::jmin (2 - stepUnit + f, 4);
        if (clocked && ! perVoice && f < 3 + stepUnit && effective (value) != effective (c.syncMultSwitch.get()))
            applied = store (c.syncMultSwitch, value, prefix + "Sync Mult Switch");
    }
    if (! applied)
        return;
    pollAndNotify();
    if (onSlotSettingsChanged)
        onSlotSettingsChanged();
}
