#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

// The sync-multiplier menu of a MOD slot's readout as the modulation
// overlays offer it below the ASSIGN TO entries of the readout's target.

namespace
{
using Source = tarvol::SourceType;

/** STEP and PACHINKO slots switch a new multiplier at their next step by default, the others at the next beat. */
bool stepClocked (Source source) { return source == Source::step || source == Source::pachinko; }
} // namespace

std::vector<veskassign::ExtraItem> VeskEditorContent::modSyncReadoutMenuItems (int slot) const
{
    if (slot < 0 || slot >= 12)
        return {};
    const auto& c = processor.getModEngine().slots[(size_t) slot];
    const bool steps = stepClocked (c.source);
    const int range = c.syncMultSet;
    int shown = c.syncMultSwitch;
    if (shown < 0 || shown > 4)
        shown = 0;
    shown = steps ? std::max (shown, 1) : (shown < 3 ? 2 : shown);

    std::vector<veskassign::ExtraItem> items {
        { "x1/4 TO x4 (DEFAULT)", range == 0, true, "SYNC MULT STEPS" },
        { "x1/2 TO x2", range == 1, true, "SYNC MULT STEPS" },
        { "x1/8 TO x8", range == 2, true, "SYNC MULT STEPS" },
    };
    static const char* const units[] = { "", "STEP", "BEAT", "BAR", "CYCLE" };
    const int first = steps ? 1 : 2;
    for (int u = first; u <= 4; ++u)
        items.push_back ({ juce::String (units[u]) + (u == first ? " (DEFAULT)" : ""), shown == u, true, "SWITCH AT" });
    items.push_back ({ "SHOW LIVE RESULT", syncMultShowLive, true, {} });
    return items;
}

void VeskEditorContent::modSyncReadoutMenuPick (int slot, int item)
{
    if (slot < 0 || slot >= 12)
        return;
    auto& engine = processor.getModEngine();
    auto& c = engine.slots[(size_t) slot];
    auto& undo = processor.getUndoManager();
    const bool steps = stepClocked (c.source);
    const int lastSwitch = steps ? 6 : 5;
    const auto undoName = "Set MOD " + juce::String (slot + 1) + " Sync Mult ";
    if (item >= 0 && item <= 2)
    {
        undo.beginNewTransaction (undoName + "Steps");
        c.syncMultSet = item;
    }
    else if (item >= 3 && item <= lastSwitch)
    {
        undo.beginNewTransaction (undoName + "Switch");
        // The default item stores 0, the source's own default.
        c.syncMultSwitch = item == 3 ? 0 : std::min ((steps ? 1 : 2) + item - 3, 4);
    }
    else
    {
        if (item == lastSwitch + 1)
            flipSyncMultShowLive();
        return;
    }
    engine.writeNodeConfigToState (processor.getParameterState().state, &undo);
    drawerOverlay.repaint();
}
