/*
 * Builds a popup for one slot and carries out the item picked from it. The two halves share
 * nothing but item ids: showSyncDivMenu lays them out from the slot's source and passes the picked
 * one to syncDivMenuPicked, which decodes it by range. A change to the ids or to the order of the
 * units must therefore be made in both. Multiplier settings go into the engine's slot and then
 * into the state tree, while a division goes through the slider of its box.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/editor/PanelMenuAtMouse.h"

// The popup of a MOD slot's sync division boxes: a division for the box it was
// opened from and, for clocked slots, the sync multiplier's range, the unit at
// which a new multiplier takes over, the live readout and its ASSIGN TO.

namespace
{
using Source = tarvol::SourceType;

constexpr int divisions[] = { 1, 2, 4, 8, 16, 32, 64 };
// A division's item id is the division itself, so 1 to 64 are taken and the other items start
// above them.
constexpr int firstRangeItem = 101, showLiveItem = 110, firstSwitchItem = 120, assignItem = 200;
constexpr int firstSyncMultTarget = 514;

/** STEP and PACHINKO slots switch a new multiplier at their next step by default, the others at the next beat. */
bool stepClocked (Source source) { return source == Source::step || source == Source::pachinko; }

/** The switch unit (1 STEP .. 4 CYCLE) a stored value stands for; 0 is the source's default. */
int switchUnit (int stored, Source source)
{
    // Stored values from 5 up count as 0. For sources that are not step clocked 0, 1 and 2 all
    // read as BEAT, since STEP is not offered to them.
    if (stored >= 5)
        stored = 0;
    if (stepClocked (source))
        return juce::jmax (stored, 1);
    return stored < 3 ? 2 : stored;
}

juce::String undoWord (int slot) { return "Set MOD " + juce::String (slot + 1) + " "; }
} // namespace

void VeskEditorContent::showSyncDivMenu (int slot, bool numerator, juce::Component* anchor)
{
    // The clamp keeps the table access in range; the pick handler gets the slot as it was passed
    // and checks it again.
    const auto& c = processor.getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)];
    const Source source = c.source;

    juce::PopupMenu menu;
    for (int d : divisions)
        menu.addItem (d, juce::String (d));

    const bool clocked = source == Source::lfo || stepClocked (source) || source == Source::mseg;
    if (clocked && c.domain != 1)
    {
        const int range = c.syncMultSet;
        menu.addSeparator();
        menu.addSectionHeader ("SYNC MULT STEPS");
        menu.addItem (firstRangeItem, "x1/4 TO x4 (DEFAULT)", true, range == 0);
        menu.addItem (firstRangeItem + 1, "x1/2 TO x2", true, range == 1);
        menu.addItem (firstRangeItem + 2, "x1/8 TO x8", true, range == 2);

        menu.addSeparator();
        menu.addSectionHeader ("SWITCH AT");
        static const juce::StringArray unitNames { "", "STEP", "BEAT", "BAR", "CYCLE" };
        const int firstUnit = stepClocked (source) ? 1 : 2;
        const int unit = switchUnit (c.syncMultSwitch, source);
        // Ids run on from 120 whatever the first unit is, so 121 is BEAT for a step-clocked source
        // and BAR for the others.
        for (int u = firstUnit; u <= 4; ++u)
            menu.addItem (firstSwitchItem + u - firstUnit, unitNames[u] + (u == firstUnit ? " (DEFAULT)" : ""), true,
                          u == unit);

        menu.addSeparator();
        menu.addItem (showLiveItem, "SHOW LIVE RESULT", true, syncMultShowLive);
        menu.addSeparator();
        menu.addItem (assignItem, "ASSIGN TO...");
    }

    showPanelMenuAtMouse (
        *this, menu, [this, slot, numerator] (int id) { syncDivMenuPicked (slot, numerator, id); }, anchor);
}

void VeskEditorContent::syncDivMenuPicked (int slot, bool numerator, int id)
{
    auto& undo = processor.getUndoManager();
    const bool inRange = slot >= 0 && slot < 12;
    auto& engine = processor.getModEngine();
    auto& c = engine.slots[(size_t) juce::jlimit (0, 11, slot)];
    const Source source = c.source;
    // Step-clocked sources have four switch items, 120 to 123, and the others three, 120 to 122.
    const int lastSwitchItem = firstSwitchItem + (stepClocked (source) ? 3 : 2);

    // JUCE reports 0 when a menu is dismissed without a pick.
    if (id == 0)
        return;
    if (id == assignItem)
    {
        drawerOverlay.showAssignToMenu (firstSyncMultTarget + slot);
    }
    else if (id >= firstRangeItem && id <= firstRangeItem + 2)
    {
        undo.beginNewTransaction (undoWord (slot) + "Sync Mult Steps");
        if (inRange)
        {
            c.syncMultSet = id - firstRangeItem;
            engine.writeNodeConfigToState (processor.getParameterState().state, &undo);
        }
        drawerOverlay.repaint();
    }
    else if (id >= firstSwitchItem && id <= lastSwitchItem)
    {
        undo.beginNewTransaction (undoWord (slot) + "Sync Mult Switch");
        const int d = stepClocked (source) ? 1 : 0;
        if (inRange)
        {
            // The default item stores 0 rather than its unit. Otherwise the id is turned back into
            // the unit: 122 gives 2 - 1 + 2 = 3 (BAR) when step clocked, else 2 - 0 + 2 = 4
            // (CYCLE).
            c.syncMultSwitch = id == firstSwitchItem ? 0 : juce::jmin (id - firstSwitchItem - d + 2, 4);
            engine.writeNodeConfigToState (processor.getParameterState().state, &undo);
        }
        drawerOverlay.repaint();
    }
    else if (id == showLiveItem)
    {
        syncMultShowLive = ! syncMultShowLive;
        processor.settings().setValue ("syncMultShowLive", syncMultShowLive ? 1 : 0);
        refreshSyncButtons();
    }
    else if (id >= 1 && id <= 64 && inRange)
    {
        undo.beginNewTransaction ("Sync division");
        // The synchronous notification runs the slider's listeners before this call returns,
        // within the transaction just begun.
        auto& m = lfoModules[(size_t) slot];
        (numerator ? m.syncNumSlider : m.syncDenSlider).setValue (id, juce::sendNotificationSync);
    }
}
