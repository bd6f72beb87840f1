/*
 * Turns a route and its remap settings into popup menus and tooltips, and sends the chosen id on
 * to the editing methods. All three menus go through showRouteMenu, which passes the callback a
 * fresh route index. The badge and time-source wire menus share the ids of applyBadgeChoice, while
 * the wire menu numbers its items separately: 4 resets the remap there but means BOTH in the badge
 * menu. Items that cannot work at the moment are mostly shown disabled, using the same limits as
 * the edits behind them.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/MatrixRowNames.h"
#include "ui/modulation/RemapClipboard.h"

// The menus the MOD MATRIX opens on a routing (its wire, its remap badge and
// the dotted line from its TIME source) and the hover texts of the badge and
// that line. A menu remembers its routing by what it connects and finds it
// again when the choice arrives: the model may have been rebuilt meanwhile,
// and a routing gone by then drops the choice.

namespace
{
// Guards reads of the per-routing remap settings, which are looked up by slot and target.
bool routingInTables (int slot, int target) noexcept
{
    return slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets;
}

// Reduces three flags to one letter by priority: timeBoth wins over timeOn, and timeOn over
// valueCurve, so a route with several flags set still gets one mode.
char modeOf (const MmRoute& r) noexcept
{
    return r.timeBoth ? 'B' : (r.timeOn ? 'T' : (r.valueCurve ? 'V' : 'N'));
}

/** A routing as a menu remembers it while it is open. */
struct RouteId
{
    int slot, xyAxis, target;
};

/** Shows a routing menu whose choice reaches `pick` with the routing's current index. */
template <typename Pick>
void showRouteMenu (VeskModMatrix& matrix, const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                    const MmRoute& r, Pick pick)
{
    // The choice arrives after this function has returned, when the window may already be gone.
    // The safe pointer then reads as null and the choice is dropped.
    juce::Component::SafePointer<VeskModMatrix> self (&matrix);
    // The three keys are copied because r may refer straight into the routes vector, which a
    // rebuild can replace while the menu is open.
    const RouteId id { r.slot, r.xyAxis, r.rowTarget };
    VeskDialogs::showMenu (menu, options, [self, id, pick] (int choice) {
        // A choice of 0 is what a popup menu reports when it is dismissed without picking an item.
        if (self == nullptr || choice == 0 || self->proc == nullptr)
            return;
        if (const int route = self->findRoute (id.slot, id.xyAxis, id.target); route >= 0)
            pick (*self, route, choice);
    });
}
} // namespace

// Marks the routing's own source and slots that are not active, and both marks can appear on one
// label. Only the lookup of the active flag clamps the slot; the name uses it as given. Without a
// processor the slot reads as empty.
juce::String VeskModMatrix::timeSourceMenuLabel (int slot, int ownSlot) const
{
    auto label = veskmm::modSlotDisplayName (proc, slot).toUpperCase();
    if (slot == ownSlot)
        label << "  (THIS ROUTING'S OWN SOURCE)";
    if (proc == nullptr || ! proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)].active)
        label << "  (EMPTY)";
    return label;
}

//============================================================================== wire menu
void VeskModMatrix::showWireMenu (int route)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return;
    select ({ 3, route });
    // A copy and not a reference, so the menu is built from one consistent state of the route.
    const auto r = routes[(size_t) route];
    const auto& engine = proc->getModEngine();

    juce::PopupMenu swap;
    // For a routing from an XY axis the list stays empty, which greys out the whole submenu.
    if (r.xyAxis < 0)
        for (int k = 0; k < 12; ++k)
        {
            if (k == r.slot || ! engine.slots[(size_t) k].active)
                continue;
            // A slot may not become the source of its own depth: for k = 2 that target is
            // "lfo3_depth". Such a slot, or one that already drives this target, stays listed but
            // disabled. The 0.001 limit matches swapRouteSource, so an enabled entry is not turned
            // down there as occupied.
            const bool ownDepth = r.rowTarget == vesktargets::modTargetIndex ("lfo" + juce::String (k + 1) + "_depth");
            swap.addItem (200 + k, veskmm::modSlotDisplayName (proc, k),
                          ! ownDepth && std::abs (effectiveDepth (k, r.rowTarget)) <= 0.001f);
        }
    const bool swappable = swap.getNumItems() > 0;

    juce::PopupMenu menu;
    menu.addItem (1, r.ownBypass ? "ENABLE" : "BYPASS");
    menu.addItem (2, "INVERT");
    menu.addItem (3, "REMAP...", (bool) onOpenRemap);
    menu.addItem (4, "RESET REMAP", r.remapOn);
    menu.addItem (7, "COPY REMAP", veskremaptime::hasCopyableRemap (proc->getRemaps(), r.slot, r.rowTarget));
    menu.addItem (8, "PASTE REMAP", canPasteRemap (route));
    menu.addSubMenu ("SWAP SOURCE", swap, swappable);
    menu.addSeparator();
    menu.addItem (6, "REMOVE ROUTING");

    showRouteMenu (*this, menu, menuOptionsAt ({}), r, [] (VeskModMatrix& m, int i, int id) {
        const auto found = m.routes[(size_t) i];
        // The swap is handled before the select below because swapRouteSource selects the moved
        // routing itself. Ids from 200 carry the new slot, so 205 means slot 5.
        if (id >= 200)
        {
            m.swapRouteSource (found.slot, found.rowTarget, id - 200);
            return;
        }
        // The selection may have changed while the menu was open, and inverting and removing both
        // act on the selection instead of an index.
        m.select ({ 3, i });
        switch (id)
        {
            case 1: m.toggleBypassForRoute (i); break;
            case 2: m.invertSelectedRouting(); break;
            case 3: m.openRemapFor (i); break;
            case 4: m.setRemapMode (i, 'N'); break;
            case 6: m.removeSelectedRouting(); break;
            case 7: m.copyRemapFor (i); break;
            case 8: m.pasteRemapFor (i); break;
            default: break;
        }
    });
}

//============================================================================== badge menu
void VeskModMatrix::showBadgeMenu (int route)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return;
    select ({ 3, route });
    showBadgeMenuAt (route, {});
}

// Builds the badge menu from two sources: the mode and bypass ticks come from the drawn route, the
// retrig and time-source ticks from the processor's remap settings.
void VeskModMatrix::showBadgeMenuAt (int route, juce::Rectangle<float> area)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return;
    const auto r = routes[(size_t) route];
    const auto& remaps = proc->getRemaps();
    const auto cfg = routingInTables (r.slot, r.rowTarget) ? remaps.timeCfg (r.slot, r.rowTarget) : veskremaptime::Cfg {};
    // Any source outside 0 to 11 becomes -1, so the CLOCK entry gets the tick and no slot does.
    const int source = cfg.sourceSlot >= 0 && cfg.sourceSlot < 12 ? cfg.sourceSlot : -1;
    // Without a free time curve, the TIME and BOTH entries and all slot sources are disabled.
    const bool timeFree = remaps.hasFreeTimeCurve();
    const char mode = modeOf (r);

    juce::PopupMenu remap;
    remap.addItem (1, "OFF", true, mode == 'N');
    remap.addItem (2, "VALUE", true, mode == 'V');
    remap.addItem (3, "TIME", timeFree, mode == 'T');
    remap.addItem (4, "BOTH", timeFree, mode == 'B');
    juce::PopupMenu retrig;
    // Two flags make three choices: with retrig off, firstKey is ignored and OFF is ticked.
    retrig.addItem (10, "OFF", true, ! cfg.retrig);
    retrig.addItem (11, "VOICE", true, cfg.retrig && ! cfg.firstKey);
    retrig.addItem (12, "FIRST KEY", true, cfg.retrig && cfg.firstKey);
    juce::PopupMenu sources;
    sources.addItem (40, "CLOCK (SYNC / RATE / RETRIG)", true, source < 0);
    sources.addSeparator();
    // All 12 slots are listed. The current source can stay selectable even after its slot has
    // become inactive, so the menu still shows what the routing points at.
    for (int k = 0; k < 12; ++k)
        sources.addItem (100 + k, timeSourceMenuLabel (k, r.slot),
                         (proc->getModEngine().slots[(size_t) k].active || k == source) && timeFree, k == source);

    juce::PopupMenu menu;
    menu.addSubMenu ("REMAP", remap);
    // Retriggering can be chosen only in the two modes that use a time curve.
    menu.addSubMenu ("RETRIG", retrig, mode == 'T' || mode == 'B');
    menu.addSubMenu ("TIME SOURCE", sources);
    menu.addItem (20, "BYPASS", true, r.ownBypass);
    menu.addItem (22, "OPEN REMAP EDITOR...", (bool) onOpenRemap);
    menu.addItem (25, "COPY REMAP", veskremaptime::hasCopyableRemap (remaps, r.slot, r.rowTarget));
    menu.addItem (26, "PASTE REMAP", canPasteRemap (route));
    menu.addSeparator();
    menu.addItem (23, "REMOVE ROUTING");

    showRouteMenu (*this, menu, menuOptionsAt (area), r, [] (VeskModMatrix& m, int i, int id) { m.applyBadgeChoice (i, id); });
}

//============================================================================== time-source wire menu
void VeskModMatrix::showControlWireMenu (int route)
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return;
    juce::PopupMenu menu;
    menu.addItem (24, "REMOVE SOURCE (BACK TO CLOCK)");
    menu.addItem (22, "OPEN REMAP EDITOR...", (bool) onOpenRemap);
    showRouteMenu (*this, menu, menuOptionsAt ({}), routes[(size_t) route],
                   [] (VeskModMatrix& m, int i, int id) { m.applyBadgeChoice (i, id); });
}

//============================================================================== tips
juce::String VeskModMatrix::badgeTip (int route) const
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return {};
    const auto& r = routes[(size_t) route];
    const char mode = modeOf (r);
    const bool timed = mode == 'T' || mode == 'B';
    juce::String tip = "REMAP ";
    tip << (mode == 'B' ? "BOTH" : mode == 'T' ? "TIME" : mode == 'V' ? "VALUE" : "OFF");
    if (timed && r.timeSource >= 0)
    {
        tip << ", SOURCE " << veskmm::modSlotDisplayName (proc, r.timeSource).toUpperCase();
        if (r.timeSourceInactive)
            tip << " (EMPTY, CLOCK USED)";
        else if (r.timeSource == r.slot)
            tip << " (OWN)";
    }
    // First-key retrig is mentioned only while the clock sets the position, that is without a
    // source or with an inactive one.
    if (timed && r.retrig && r.retrigFirstKey && (r.timeSource < 0 || r.timeSourceInactive))
        tip << ", RETRIG FIRST KEY";
    tip << ". Click: REMAP editor. Right-click: menu. ";
    tip << (timed ? "Drop a MOD output: change SOURCE." : "Drop a MOD output: set TIME SOURCE (switches to TIME).");
    return tip;
}

// Expects a routing that has a time source, because the name is built from timeSource without
// checking for -1.
juce::String VeskModMatrix::controlWireTip (int route) const
{
    if (proc == nullptr || route < 0 || route >= (int) routes.size())
        return {};
    const auto& r = routes[(size_t) route];
    const auto name = veskmm::modSlotDisplayName (proc, r.timeSource).toUpperCase();
    if (r.timeSourceInactive)
        return "TIME SOURCE " + name + " is EMPTY, so the CLOCK runs. Right-click: REMOVE SOURCE.";
    return "TIME SOURCE: " + name + " sets the position on this routing's TIME curve. Right-click: REMOVE SOURCE.";
}
