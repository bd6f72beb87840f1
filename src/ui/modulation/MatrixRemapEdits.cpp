/*
 * Changes one routing's remap, named by its index into routes. The mode, retrigger and source
 * setters pass a small change function to editRemapCfg, which applies it to a copy of the stored
 * time settings and writes only a real difference; clearing and pasting write by their own path. A
 * write begins an undo transaction, hands the edit to the processor and then calls pollAndNotify,
 * after which old indices may no longer fit and findRoute looks a routing up again.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/RemapClipboard.h"

// A routing's remap as the MOD MATRIX's menus and badges edit it: the mode,
// the TIME retrigger and source, the remap editor, and copy and paste through
// the process-wide clipboard. Each change is one named undo step; a choice
// that would leave everything as it is records nothing.

namespace
{
// Guards the per-slot, per-target tables; passing the routes range check alone does not prove that
// a route's slot and target are inside them.
bool inTables (int slot, int target) noexcept
{
    return slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets;
}

// Asks for the curve's index first, so a routing without a VALUE curve gives an empty text.
juce::String valueTextOf (const veskmod::RoutingRemaps& remaps, int slot, int target)
{
    return remaps.valueIndex (slot, target) >= 0 ? remaps.valueModel (slot, target) : juce::String();
}
} // namespace

// Slot, axis and target together identify a routing, so two that differ only in axis are told
// apart. Returns -1 when none matches, which openRemapFor and the setters accept and ignore.
int VeskModMatrix::findRoute (int slot, int xyAxis, int target) const
{
    for (int i = 0; i < (int) routes.size(); ++i)
    {
        const auto& r = routes[(size_t) i];
        if (r.slot == slot && r.xyAxis == xyAxis && r.rowTarget == target)
            return i;
    }
    return -1;
}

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

// Returns true only if something was written. Comparing after normalizing means a change that
// normalizes back to the stored settings leaves no empty undo step.
bool VeskModMatrix::editRemapCfg (int route, const juce::String& undoName,
                                  const std::function<void (veskremaptime::Cfg&)>& change)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return false;
    const int slot = routes[(size_t) route].slot, target = routes[(size_t) route].rowTarget;
    if (! inTables (slot, target))
        return false;
    const auto& remaps = proc->getRemaps();
    const auto stored = remaps.timeCfg (slot, target);
    auto cfg = stored;
    change (cfg);
    cfg = cfg.normalized();
    if (cfg == stored)
        return false;
    // A routing that would newly need a TIME curve while every one is taken keeps what it has.
    if (cfg.timeOn && remaps.timeIndex (slot, target) < 0 && ! remaps.hasFreeTimeCurve())
        return false;
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction (undoName);
    // The processor takes curve and time settings together, so the current curve text is passed
    // back to keep it.
    proc->applyRemapEdit (slot, target, valueTextOf (remaps, slot, target), cfg, &undo);
    pollAndNotify();
    return true;
}

// N removes the whole remap. V turns timeOn and both off, T sets timeOn alone, B sets the two. The
// result tells whether stored settings changed; opening the editor does not count.
bool VeskModMatrix::setRemapMode (int route, char mode)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return false;
    // A copy, because it is still read after the edit may have rebuilt routes.
    const auto r = routes[(size_t) route];
    if (mode == 'N')
    {
        if (! inTables (r.slot, r.rowTarget) || ! proc->routingHasRemap (r.slot, r.rowTarget))
            return false;
        auto& undo = proc->getUndoManager();
        undo.beginNewTransaction ("Reset Remap");
        proc->clearRemap (r.slot, r.rowTarget, &undo);
        pollAndNotify();
        return true;
    }
    if (mode != 'V' && mode != 'T' && mode != 'B')
        return false;
    // Noted before the edit, so the test below is about the state the user started from.
    const bool hadValue = inTables (r.slot, r.rowTarget) && proc->getRemaps().valueIndex (r.slot, r.rowTarget) >= 0;
    const auto name = mode == 'V' ? "Remap VALUE" : (mode == 'T' ? "Remap TIME" : "Remap BOTH");
    const bool changed = editRemapCfg (route, name, [mode] (veskremaptime::Cfg& c) {
        c.timeOn = mode != 'V';
        c.both = mode == 'B';
    });
    // VALUE without a curve yet means the user wants to draw one, also when the time settings stay.
    if (mode == 'V' && ! hadValue && inTables (r.slot, r.rowTarget))
        openRemapFor (findRoute (r.slot, r.xyAxis, r.rowTarget));
    return changed;
}

// Kind 0 clears both flags, 1 sets retrig alone, 2 sets retrig and firstKey.
bool VeskModMatrix::setRetrigKind (int route, int kind)
{
    return editRemapCfg (route, "Remap RETRIG", [kind] (veskremaptime::Cfg& c) {
        c.retrig = kind != 0;
        c.firstKey = kind == 2;
    });
}

// A negative slot removes the source and leaves the mode as it is. A slot above 11 or an inactive
// one is refused.
bool VeskModMatrix::setTimeSourceFor (int route, int slot)
{
    if (proc == nullptr || slot > 11 || route < 0 || route >= (int) routes.size())
        return false;
    if (slot >= 0 && ! proc->getModEngine().slots[(size_t) slot].active)
        return false;
    const int source = slot < 0 ? -1 : slot;
    return editRemapCfg (route, source >= 0 ? "Set TIME SOURCE" : "Remove TIME SOURCE", [source] (veskremaptime::Cfg& c) {
        c.sourceSlot = source;
        // An OFF or VALUE routing becomes a TIME routing: the source has nothing to drive otherwise.
        if (source >= 0 && ! c.timeOn)
        {
            c.timeOn = true;
            c.both = false;
        }
    });
}

bool VeskModMatrix::copyRemapFor (int route)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return false;
    const auto& r = routes[(size_t) route];
    return veskremaptime::copyRemap (proc->getRemaps(), r.slot, r.rowTarget);
}

bool VeskModMatrix::canPasteRemap (int route) const
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return false;
    const auto& r = routes[(size_t) route];
    return veskremaptime::canPasteRemap (proc->getRemaps(), r.slot, r.rowTarget);
}

bool VeskModMatrix::pasteRemapFor (int route)
{
    // Also covers a null processor and a bad index, so the lines below can use both directly.
    if (! canPasteRemap (route))
        return false;
    const int slot = routes[(size_t) route].slot, target = routes[(size_t) route].rowTarget;
    const auto& clip = veskremaptime::clipboard();
    const auto& remaps = proc->getRemaps();
    // Pasting what the routing already has returns false. The clipboard's settings are normalized
    // for the comparison, as editRemapCfg does before it stores.
    if (inTables (slot, target) && valueTextOf (remaps, slot, target) == clip.valueText
        && remaps.timeCfg (slot, target) == clip.time.normalized())
        return false;
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Paste Remap");
    proc->applyRemapEdit (slot, target, clip.valueText, clip.time, &undo);
    pollAndNotify();
    return true;
}
