/*
 * Builds two menus, one for the side-chain settings and one for a sync division, and turns the
 * picked ids back into changes. The side-chain half has no state: rezSideChainMenu numbers the
 * items, and rezSideChainPick decodes the same numbers into a parameter and an index for the
 * caller to apply. The sync half belongs to the editor and applies its pick itself, in the menu's
 * callback.
 */
#include "ui/effects/FxModuleMenus.h"

#include "analysis/pitch/PitchTracker.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/editor/SyncReadoutMenu.h"
#include "ui/editor/VeskEditorContent.h"

// The menus of the effect modules' controls.

namespace veskfxmenus
{
int rezLookaheadMs (int range)
{
    // The tracker looks ahead two and a half periods of the lowest pitch it follows.
    return juce::roundToInt ((2.5f / veskpitch::rangeMinHz (range) + 0.005f) * 1000.0f);
}

juce::PopupMenu rezSideChainMenu (int voices, int range, float lookahead)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SC VOICES");
    // The first and last items also take the tick for values beyond the ends, so one voice item is
    // ticked whatever the setting holds.
    menu.addItem (1, "MONO", true, voices <= 0);
    menu.addItem (2, "2 VOICES", true, voices == 1);
    menu.addItem (3, "3 VOICES", true, voices == 2);
    menu.addItem (4, "4 VOICES", true, voices >= 3);
    menu.addSectionHeader ("SC RANGE (LOWEST PITCH)");
    static const char* const names[] = { "FULL", "LOW", "MID", "HIGH" };
    for (int r = 0; r < 4; ++r)
    {
        const bool ticked = r == 0 ? range <= 0 : r == 3 ? range >= 3 : range == r;
        menu.addItem (11 + r, juce::String (names[r]) + "  " + juce::String ((int) veskpitch::rangeMinHz (r)) + " Hz", true,
                      ticked);
    }
    menu.addSectionHeader ("SC LOOKAHEAD");
    // The range is clamped before the lookup, in line with the ticks above, which treat
    // out-of-range values as FULL or HIGH.
    menu.addItem (21, "LOOKAHEAD  ADDS " + juce::String (rezLookaheadMs (juce::jlimit (0, 3, range))) + " ms LATENCY",
                  true, lookahead > 0.5f);
    return menu;
}

std::optional<RezPick> rezSideChainPick (int result, float lookahead)
{
    // Undoes the numbering of the menu: id 3, the third voice item, gives index 2, and id 12 gives
    // range 1.
    if (result >= 1 && result <= 4)
        return RezPick { "fxRez_scvoices", result - 1, "RERE8R SC VOICES" };
    if (result >= 11 && result <= 14)
        return RezPick { "fxRez_scrange", result - 11, "RERE8R SC RANGE" };
    // Picks the opposite of the current state. The 0.5 limit agrees with the menu's tick, so
    // exactly 0.5 counts as off in both.
    if (result == 21)
        return RezPick { "fxRez_sclook", lookahead <= 0.5f ? 1 : 0, "RERE8R SC LOOKAHEAD" };
    return std::nullopt;
}
} // namespace veskfxmenus

namespace
{
// Division ids go up to 64 and the seven readout items take 101 to 107, so neither range meets the
// other or 200.
constexpr int assignToId = 200, firstReadoutId = 101;

/** The tempo-sync multiplier target of a module with a sync readout, else -1. */
int syncMultTarget (int module)
{
    const char* id = module == 2 ? "fxChorus_syncmult" : module == 3 ? "fxDelay_syncmult"
                                                       : module == 5 ? "fxSmear_syncmult" : nullptr;
    return id != nullptr ? vesktargets::modTargetIndex (id) : -1;
}
} // namespace

std::vector<veskassign::ExtraItem> VeskEditorContent::fxSyncReadoutMenuItems (int module) const
{
    // Modules 2, 3 and 5 share settings tables with three entries; other modules get an empty
    // list.
    const int k = module == 2 ? 0 : module == 3 ? 1 : module == 5 ? 2 : -1;
    if (k < 0)
        return {};
    const auto& settings = processor.syncMultSettings();
    const int set = settings.set[(size_t) k].load (std::memory_order_relaxed);
    const int stored = settings.switchAt[(size_t) k].load (std::memory_order_relaxed);
    // A stored value outside 2..4 is shown as BEAT, so one SWITCH AT item is ticked in any case.
    const int shownSwitch = stored >= 2 && stored <= 4 ? stored : 2;
    // The position in this list is what fxSyncReadoutMenuPick receives, so reordering the items
    // changes what a pick means.
    return {
        { "x1/4 TO x4 (DEFAULT)", set == 0, true, "SYNC MULT STEPS" },
        { "x1/2 TO x2", set == 1, true, "SYNC MULT STEPS" },
        { "x1/8 TO x8", set == 2, true, "SYNC MULT STEPS" },
        { "BEAT (DEFAULT)", shownSwitch == 2, true, "SWITCH AT" },
        { "BAR", shownSwitch == 3, true, "SWITCH AT" },
        { "CYCLE", shownSwitch == 4, true, "SWITCH AT" },
        { "SHOW LIVE RESULT", syncMultShowLive, true, {} },
    };
}

void VeskEditorContent::showFxSyncDivMenu (int module, bool numerator)
{
    if (module < 0 || module >= (int) fxModules.size())
        return;
    juce::PopupMenu menu;
    // The item id is the division itself, which the callback can write to the slider without a
    // table.
    for (int division : { 1, 2, 4, 8, 16, 32, 64 })
        menu.addItem (division, juce::String (division));

    vesksyncmenu::addReadoutItems (menu, fxSyncReadoutMenuItems (module), firstReadoutId);
    const int target = syncMultTarget (module);
    if (target >= 0)
    {
        menu.addSeparator();
        menu.addItem (assignToId, "ASSIGN TO...");
    }

    showPanelMenuAtMouse (*this, menu, [this, module, numerator, target] (int result) {
        if (result == 0)
            return;
        // Has to come before the readout test, since 200 is also above firstReadoutId.
        if (result == assignToId)
        {
            if (target >= 0)
                mainOverlay.showAssignToMenu (target);
            return;
        }
        if (result >= firstReadoutId)
        {
            fxSyncReadoutMenuPick (module, result - firstReadoutId);
            return;
        }
        auto& group = fxModules[(size_t) module];
        auto& slider = numerator ? group.syncNumerator : group.syncDenominator;
        // Picking the current division ends here and leaves no empty undo step behind.
        if ((int) slider.getValue() == result)
            return;
        processor.getUndoManager().beginNewTransaction ("Sync division");
        // Sent synchronously, so the slider's listeners act on the change inside the transaction
        // just opened.
        slider.setValue ((double) result, juce::sendNotificationSync);
    });
}
