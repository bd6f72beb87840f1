// The tempo-sync readouts beside the division controls and their menus, in
// the division menus and in the modulation overlays' ASSIGN TO menus.
#include "PanelRig.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

namespace
{
// Drives the panel's multiplier captions and menus from the state they read: parameters, routings,
// the steps reported by the audio side and the stored switch settings. The caption tests change
// that state, call refreshSyncButtons and read the two labels, the left one for the multiplier and
// the right one for the resulting division. The menu test picks entries by index and follows each
// write into the engine or processor, the state tree and the undo history. Slots count from zero
// in calls but from one in parameter ids and undo names, so slot 2 is "lfo3_" and MOD 3.
constexpr int playSyncMult = 526;

// Reduces a menu to its texts, so two menus compare equal even if their ticks or groups differ.
std::vector<juce::String> textsOf (const std::vector<veskassign::ExtraItem>& items)
{
    std::vector<juce::String> out;
    for (const auto& item : items)
        out.push_back (item.text);
    return out;
}

// Returns the position in the whole list, not within the group, so the result uses the same
// numbering as the index passed to onExtraItem. It is -1 when nothing in the group is ticked.
int tickedIndex (const std::vector<veskassign::ExtraItem>& items, const juce::String& group)
{
    for (size_t j = 0; j < items.size(); ++j)
        if (items[j].group == group && items[j].ticked)
            return (int) j;
    return -1;
}

struct ReadoutRig : PanelRig
{
    ReadoutRig()
    {
        // The slot is made active, given an LFO source and synced before build(), so the panel is
        // constructed with the division controls of slot 2 already in use.
        setActiveSlots ({ 0, 2 });
        processor().setLfoSource (2, tarvol::SourceType::lfo);
        setParam ("lfo3_syncon", 1.0f);
        build();
    }

    /** The multiplier steps as the audio thread hands them to the editor. */
    void steps (int applied, int requested)
    {
        // Writes the reported values directly, so a test can choose applied and requested steps
        // independently. The tests that use this do not render audio in between.
        auto& sync = processor().getModEngine().state[2].syncMult;
        sync.shownApplied = applied;
        sync.shownTarget = requested;
    }
    VeskSyncCaption& caption() { return panel->lfoModules[2].syncCaption; }
    juce::String undoName() { return processor().getUndoManager().getUndoDescription(); }
};
} // namespace

TEST (SyncReadouts, PlayCaptionReadsThePlayersMultiplierAndIsEmptyWhileNothingIsInForce)
{
    ReadoutRig rig;
    auto& panel = *rig.panel;
    auto& caption = panel.playSyncCaption;
    rig.setParam ("play_on", 1.0f);
    rig.setParam ("play_syncon", 1.0f);
    // Rendering lets the player run with sync on before its steps are read; with no routing, both
    // must still be 0.
    rig.host.render (4);
    panel.refreshSyncButtons();
    EXPECT_EQ (rig.processor().playSyncMultApplied(), 0);
    EXPECT_EQ (rig.processor().playSyncMultRequested(), 0);
    EXPECT_FALSE (caption.leftPart.isVisible()) << "nothing routed and nothing in force";

    // Routed, the caption shows the step the player reports (x1 at rest) with its division.
    rig.setParam ("play_syncnum", 3.0f);
    rig.setParam ("play_syncden", 16.0f);
    // A step of 0 means x1, so the division appears unchanged as 3/16. It is the routing that
    // makes the caption visible, since the same step without one showed nothing.
    rig.processor().setRouting (2, playSyncMult, 1.0f);
    rig.host.render (1);
    panel.refreshSyncButtons();
    ASSERT_TRUE (caption.leftPart.isVisible());
    EXPECT_EQ (caption.leftPart.getText(), "x1");
    EXPECT_EQ (caption.rightPart.getText(), "3/16");

    // Sync off or SHOW LIVE RESULT off: no readout.
    rig.setParam ("play_syncon", 0.0f);
    panel.refreshSyncButtons();
    EXPECT_FALSE (caption.leftPart.isVisible());
    rig.setParam ("play_syncon", 1.0f);
    // No refresh follows the pick, so the menu handler has to update the captions itself, both
    // when hiding and when showing them.
    panel.playSyncReadoutMenuPick (7);
    EXPECT_FALSE (caption.leftPart.isVisible());
    panel.playSyncReadoutMenuPick (7);
    EXPECT_TRUE (caption.leftPart.isVisible());
}

TEST (SyncReadouts, ModCaptionShowsTheRequestedStepAndItsDivision)
{
    ReadoutRig rig;
    auto& panel = *rig.panel;
    const int target = 514 + 2; // MOD 3's multiplier
    rig.processor().setRouting (0, target, 0.5f);

    struct Case
    {
        float num, den;
        int applied, requested;
        const char* left;
        const char* right;
        bool pending;
    };
    // Steps are powers of two, and the division is divided by the multiplier and then reduced.
    // Requested 2 gives x4, so 3/16 becomes 3/64; requested -2 gives x1/4, so 1/4 becomes 1/1;
    // requested 1 gives x2, so 6/8 becomes 6/16, shown as 3/8. The caption shows the requested
    // step, and a row is pending when the applied one differs.
    const Case cases[] = {
        { 3, 16, 1, 2, "x4", "3/64", true },
        { 3, 16, 2, 2, "x4", "3/64", false },
        { 1, 4, 0, -2, "x1/4", "1/1", true },
        { 6, 8, 1, 1, "x2", "3/8", false },
    };
    // Each keeps the colour from the last row of its kind. The table needs a pending row, as an
    // unset colour has alpha 0 and would pass the comparison below unnoticed.
    juce::Colour inEffect, waiting;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.left) + " " + c.right);
        rig.setParam ("lfo3_syncnum", c.num);
        rig.setParam ("lfo3_syncden", c.den);
        rig.steps (c.applied, c.requested);
        panel.refreshSyncButtons();
        EXPECT_TRUE (rig.caption().leftPart.isVisible());
        EXPECT_EQ (rig.caption().leftPart.getText(), c.left);
        EXPECT_EQ (rig.caption().rightPart.getText(), c.right);
        (c.pending ? waiting : inEffect) = rig.caption().leftPart.findColour (juce::Label::textColourId);
    }
    EXPECT_LT (waiting.getAlpha(), inEffect.getAlpha()) << "a step waiting for its switch point is dimmed";

    // The routing gone while step 2 is still in force: x1, pending, until the switch point.
    rig.processor().setRouting (0, target, 0.0f);
    // The reported request is still 2, yet the caption must read x1: without a routing the target
    // is step 0, whatever was last reported. The applied 2 still differs from it, which keeps the
    // caption visible until applied reaches 0.
    rig.steps (2, 2);
    panel.refreshSyncButtons();
    EXPECT_EQ (rig.caption().leftPart.getText(), "x1");
    rig.steps (0, 0);
    panel.refreshSyncButtons();
    EXPECT_FALSE (rig.caption().leftPart.isVisible());

    // SHOW LIVE RESULT off clears every caption.
    rig.processor().setRouting (0, target, 0.5f);
    rig.steps (1, 2);
    panel.playSyncReadoutMenuPick (7);
    EXPECT_FALSE (panel.syncMultShowLive);
    EXPECT_FALSE (rig.caption().leftPart.isVisible());
    // The fallback of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ (rig.processor().settings().getInt ("syncMultShowLive", -1), 0);
    panel.playSyncReadoutMenuPick (7);
    EXPECT_TRUE (rig.caption().leftPart.isVisible());

    // A slot whose sync is off is not eligible.
    rig.setParam ("lfo3_syncon", 0.0f);
    // The routing and the steps 1 and 2 are still in place, so the sync parameter alone accounts
    // for the empty caption.
    panel.refreshSyncButtons();
    EXPECT_FALSE (rig.caption().leftPart.isVisible());
    EXPECT_FALSE (panel.lfoModules[2].syncNumSlider.isEnabled());
}

TEST (SyncReadouts, OverlayMenusOfTheReadoutTargetsOfferAndWriteTheMultiplierSettings)
{
    ReadoutRig rig;
    auto& panel = *rig.panel;
    auto& engine = rig.processor().getModEngine();
    // A ValueTree is a handle to shared data, so this copy sees the properties that later menu
    // picks write.
    const auto root = rig.processor().getParameterState().state;
    auto& overlay = panel.mainOverlay;
    ASSERT_TRUE (overlay.extraItemsFor && overlay.onExtraItem);

    // PLAY: a switch value outside 0..4 shows the default.
    engine.playSyncMultSwitch = 7;
    auto items = overlay.extraItemsFor (playSyncMult);
    EXPECT_EQ (textsOf (items), textsOf (panel.playSyncReadoutMenuItems()));
    EXPECT_EQ (items.size(), 8u);
    EXPECT_EQ (tickedIndex (items, "SWITCH AT"), 3);
    overlay.onExtraItem (playSyncMult, 5); // BAR
    // The menu index is not the stored value: entry 5 stores 3 and entry 3 stores 0. A pick has to
    // reach the engine, the state tree and the undo history alike.
    EXPECT_EQ (engine.playSyncMultSwitch.get(), 3);
    EXPECT_EQ ((int) root.getProperty ("playSyncMultSwitch"), 3);
    EXPECT_EQ (rig.undoName(), "Set PLAY Sync Mult Switch");
    overlay.onExtraItem (playSyncMult, 2);
    EXPECT_EQ (engine.playSyncMultSet.get(), 2);
    EXPECT_EQ (rig.undoName(), "Set PLAY Sync Mult Steps");
    overlay.onExtraItem (playSyncMult, 3); // the default stores 0
    EXPECT_EQ (engine.playSyncMultSwitch.get(), 0);

    struct Case
    {
        tarvol::SourceType source;
        int stored;
        int tickedDefault; // index of the ticked switch item
        int pick;
        int written;
        const char* lastSwitch;
    };
    // STEP sources count from STEP, the others from BEAT.
    const Case cases[] = {
        { tarvol::SourceType::step, 0, 3, 5, 3, "CYCLE" },
        { tarvol::SourceType::lfo, 1, 3, 5, 4, "CYCLE" },
        { tarvol::SourceType::lfo, 3, 4, 3, 0, "CYCLE" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        rig.processor().setLfoSource (1, c.source);
        engine.slots[1].syncMultSwitch = c.stored;
        // Fetched anew in each round, because the source and the stored value decide both the
        // entries and the tick.
        items = overlay.extraItemsFor (514 + 1);
        EXPECT_EQ (tickedIndex (items, "SWITCH AT"), c.tickedDefault);
        EXPECT_EQ (items.back().text, "SHOW LIVE RESULT");
        EXPECT_EQ (items[items.size() - 2].text, c.lastSwitch);
        overlay.onExtraItem (514 + 1, c.pick);
        EXPECT_EQ (engine.slots[1].syncMultSwitch.get(), c.written);
        EXPECT_EQ (rig.undoName(), "Set MOD 2 Sync Mult Switch");
    }

    // DELAY (rack index 3): BAR writes 3 under the module's own property.
    items = overlay.extraItemsFor (562);
    EXPECT_EQ (textsOf (items), textsOf (panel.fxSyncReadoutMenuItems (3)));
    overlay.onExtraItem (562, 4);
    EXPECT_EQ ((int) root.getProperty ("fxSyncMultSwitch3"), 3);
    EXPECT_EQ (rig.processor().syncMultSettings().switchAt[1].load(), 3);
    EXPECT_EQ (rig.undoName(), "Set DELAY Sync Mult Switch");
    EXPECT_TRUE (panel.fxSyncReadoutMenuItems (4).empty());
    // Rack index 4 has no readout menu, so a pick for it must be ignored. The count of undo steps
    // is taken first to show that nothing was recorded, and it serves again for the live toggle
    // below.
    const int steps = rig.processor().getUndoManager().getUndoDescriptions().size();
    panel.fxSyncReadoutMenuPick (4, 0);
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescriptions().size(), steps);

    // SHOW LIVE RESULT from an overlay: no undo step.
    const bool live = panel.syncMultShowLive;
    overlay.onExtraItem (playSyncMult, 7);
    EXPECT_NE (panel.syncMultShowLive, live);
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescriptions().size(), steps);
}
