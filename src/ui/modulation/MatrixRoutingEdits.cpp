#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

// The routing and slot-setting edits behind the MOD MATRIX's menus and badges.

void VeskModMatrix::openRemapFor (int route)
{
    if (route < 0 || route >= (int) routes.size())
        return;
    select ({ 3, route });
    if (onOpenRemap)
    {
        const auto& r = routes[(size_t) route];
        onOpenRemap (r.slot, r.rowTarget, r.xyAxis);
    }
}

// Not yet editable from the matrix: a MOD output dropped on a badge changes nothing.
bool VeskModMatrix::setTimeSourceFor (int, int) { return false; }

// Routing menus that still open nothing.
void VeskModMatrix::showBadgeMenu (int) {}
void VeskModMatrix::showWireMenu (int) {}
void VeskModMatrix::showControlWireMenu (int) {}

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
                    proc->setXyEdge (j, k, -1, proc->xyEdgePositive[(size_t) j][(size_t) k].load (std::memory_order_relaxed));
                    proc->getTableGenerator().request (true);
                }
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
    if (! selection.isEmpty() || ! hover.isEmpty())
    {
        selection = hover = {};
        resized();
        repaint();
    }
    pollAndNotify();
}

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
