/*
 * Polls the sync parameters through one cached reader and passes them to the division controls,
 * slashes and captions. The menu picks write the multiplier settings to the engine or processor
 * and to the saved state, under a named undo transaction. Both pick methods share the live-result
 * toggle, which refreshes the captions at once and makes no undo step. Menu items are matched by
 * position, so the item list and the pick ranges must change together.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/SyncMultText.h"

#include <cmath>
#include <cstdint>
#include <numeric>

// The tempo-sync readouts: the division controls follow their sync toggles,
// the SYNC captions show the multiplier in force and the division it gives,
// and the readout menus set the multiplier's range and switch point.

namespace
{
// MOD slot s has target 514 + s, so the twelve slots end at 525, just before PLAY's 526.
constexpr int firstModSyncMultTarget = 514;

const char* const fxNames[] = { "CHORUS", "DELAY", "SMEAR" };
const char* const fxPrefixes[] = { "fxChorus", "fxDelay", "fxSmear" };

// Maps a rack module to its row in the name tables; -1 marks a module without a readout, which
// callers must skip.
int fxReadoutIndex (int module) { return module == 2 ? 0 : module == 3 ? 1 : module == 5 ? 2 : -1; }
} // namespace

void VeskEditorContent::refreshSyncButtons()
{
    // Each readout's switch, numerator and denominator: 12 MOD slots, PLAY, then the rack's three.
    constexpr size_t playReadout = 12, firstFxReadout = 13;
    // Built once. The order of adding fixes the indices: each readout takes three values, so
    // DELAY, readout 14, has its switch at 42, numerator at 43 and denominator at 44.
    if (syncValues.empty())
    {
        juce::StringArray ids;
        const auto add = [&ids] (const juce::String& prefix) {
            for (const char* field : { "_syncon", "_syncnum", "_syncden" })
                ids.add (prefix + field);
        };
        for (int s = 0; s < 12; ++s)
            add ("lfo" + juce::String (s + 1));
        add ("play");
        for (const char* prefix : fxPrefixes)
            add (prefix);
        syncValues = veskui::ParamReader (processor.getParameterState(), ids);
    }
    const auto syncOn = [this] (size_t readout) { return syncValues.value (3 * readout) > 0.5f; };
    // A slash takes its colour only when its switch flips: setting a colour looks its key up by name.
    int slashesOn = 0;
    const auto slash = [this, &slashesOn] (juce::Label& label, size_t readout, bool on) {
        // One bit per readout. A negative syncSlashOnShown means nothing has been painted yet, so
        // every slash is coloured on the first pass.
        const int bit = 1 << readout;
        slashesOn |= on ? bit : 0;
        if (syncSlashOnShown < 0 || ((syncSlashOnShown & bit) != 0) != on)
            label.setColour (juce::Label::textColourId, on ? vkDim : vkDim.withAlpha ((juce::uint8) 0x66));
    };
    const auto& engine = processor.getModEngine();
    const auto routed = [this] (int target) { return syncMultTargetModulated (target); };
    // The step asked for now is shown; it is pending until the switch point applies it.
    const auto readout = [&] (VeskSyncCaption& caption, int applied, int requested, bool isRouted,
                              size_t index) {
        // Only an unrouted multiplier already back at x1 clears the caption. If the route is
        // removed while a step is still applied, x1 shows as pending until the switch point.
        if (! isRouted && applied == 0)
        {
            caption.setLive ({}, {}, false);
            return;
        }
        const int shown = isRouted ? requested : 0;
        // With 1/4 set, requested 2 and applied 1, the caption reads x4 and 1/16 and is marked as
        // waiting.
        caption.setLive (vesksyncmult::label (shown),
                         vesksyncmult::scaledDivision (syncValues.value (3 * index + 1), syncValues.value (3 * index + 2),
                                                                  shown),
                         applied != shown);
    };

    for (int s = 0; s < 12; ++s)
    {
        auto& m = lfoModules[(size_t) s];
        const bool on = syncOn ((size_t) s);
        m.syncNumSlider.setEnabled (on);
        m.syncDenSlider.setEnabled (on);
        slash (m.syncSlashLabel, (size_t) s, on);
        // The live state is read only for an eligible slot; otherwise the caption is cleared so
        // that no old result lingers.
        if (syncMultShowLive && processor.syncMultEligible (s, syncValues.pointer (3 * (size_t) s)))
        {
            const auto& sync = engine.state[(size_t) s].syncMult;
            readout (m.syncCaption, sync.shownApplied.get(), sync.shownTarget.get(),
                     routed (firstModSyncMultTarget + s), (size_t) s);
        }
        else
            m.syncCaption.setLive ({}, {}, false);
    }

    constexpr int playSyncMultTarget = 526;
    if (syncMultShowLive && syncValues.value (3 * playReadout) >= 0.5f)
        readout (playSyncCaption, processor.playSyncMultApplied(), processor.playSyncMultRequested(),
                 routed (playSyncMultTarget), playReadout);
    else
        playSyncCaption.setLive ({}, {}, false);

    for (size_t r = 0; r < fxModules.size(); ++r)
    {
        auto& group = fxModules[r];
        const int k = fxReadoutIndex ((int) r);
        if (! group.hasSync || k < 0)
            continue;
        const bool on = syncOn (firstFxReadout + (size_t) k);
        group.syncNumerator.setEnabled (on);
        group.syncDenominator.setEnabled (on);
        slash (group.syncSlash, firstFxReadout + (size_t) k, on);
    }
    // Stored after all the slashes, as each one compares itself with the previous pass.
    syncSlashOnShown = slashesOn;
}

void VeskEditorContent::flipSyncMultShowLive()
{
    syncMultShowLive = ! syncMultShowLive;
    // Saved as a setting rather than in the plugin state, so the choice is not part of a patch.
    processor.settings().setValue ("syncMultShowLive", syncMultShowLive ? 1 : 0);
    refreshSyncButtons();
}

std::vector<veskassign::ExtraItem> VeskEditorContent::playSyncReadoutMenuItems() const
{
    const auto& engine = processor.getModEngine();
    const int set = engine.playSyncMultSet.get();
    const int stored = engine.playSyncMultSwitch.get();
    // A stored 0, or a value out of range, ticks STEP.
    const int shownSwitch = stored >= 1 && stored <= 4 ? stored : 1;
    return {
        { "x1/4 TO x4 (DEFAULT)", set == 0, true, "SYNC MULT STEPS" },
        { "x1/2 TO x2", set == 1, true, "SYNC MULT STEPS" },
        { "x1/8 TO x8", set == 2, true, "SYNC MULT STEPS" },
        { "STEP (DEFAULT)", shownSwitch == 1, true, "SWITCH AT" },
        { "BEAT", shownSwitch == 2, true, "SWITCH AT" },
        { "BAR", shownSwitch == 3, true, "SWITCH AT" },
        { "PATTERN", shownSwitch == 4, true, "SWITCH AT" },
        { "SHOW LIVE RESULT", syncMultShowLive, true, {} },
    };
}

void VeskEditorContent::playSyncReadoutMenuPick (int item)
{
    auto& engine = processor.getModEngine();
    auto& undo = processor.getUndoManager();
    if (item >= 0 && item <= 2)
    {
        // Opening a transaction here makes each pick a separate undo step, into which the state
        // write below falls.
        undo.beginNewTransaction ("Set PLAY Sync Mult Steps");
        engine.playSyncMultSet = item;
    }
    else if (item >= 3 && item <= 6)
    {
        undo.beginNewTransaction ("Set PLAY Sync Mult Switch");
        // The default item stores 0, the player's own default.
        engine.playSyncMultSwitch = item == 3 ? 0 : item - 2;
    }
    else
    {
        if (item == 7)
            flipSyncMultShowLive();
        return;
    }
    engine.writeNodeConfigToState (processor.getParameterState().state, &undo);
    mainOverlay.repaint();
}

void VeskEditorContent::fxSyncReadoutMenuPick (int module, int item)
{
    const int k = fxReadoutIndex (module);
    if (k < 0)
        return;
    auto& undo = processor.getUndoManager();
    // The processor hands the settings out read-only; they are atomics the
    // block reads, written here as the rack state loader writes them.
    auto& settings = const_cast<veskblock::SyncMultSettings&> (processor.syncMultSettings());
    // A ValueTree copy refers to the same shared data, so setting a property on it changes the
    // processor's state.
    auto root = processor.getParameterState().state;
    const auto name = juce::String (fxNames[k]);
    if (item >= 0 && item <= 2)
    {
        undo.beginNewTransaction ("Set " + name + " Sync Mult Steps");
        // The block sees the new value through the atomic, while the property below keeps it in
        // the state. Relaxed order is enough for a value that stands alone.
        settings.set[(size_t) k].store (item, std::memory_order_relaxed);
        // The property name carries the rack module number, not the readout index k: DELAY writes
        // fxSyncMultSet3.
        root.setProperty ("fxSyncMultSet" + juce::String (module), item, &undo);
    }
    else if (item >= 3 && item <= 5)
    {
        undo.beginNewTransaction ("Set " + name + " Sync Mult Switch");
        const int v = item == 3 ? 0 : item - 1; // BAR 3, CYCLE 4; the default stores 0
        settings.switchAt[(size_t) k].store (v, std::memory_order_relaxed);
        root.setProperty ("fxSyncMultSwitch" + juce::String (module), v, &undo);
    }
    else
    {
        if (item == 6)
            flipSyncMultShowLive();
        return;
    }
    mainOverlay.repaint();
}
