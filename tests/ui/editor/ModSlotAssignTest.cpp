// New MOD slots, assign mode and the panel's answers to its modulation
// overlays, driven through the editor window and the ASSIGN TO menu.
#include "EditorOnDesktop.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/OverlayRig.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

namespace
{
/** The editor with FILTER open, MOD 1 on and CUTOFF registered on the sections overlay. */
struct AssignWindow : EditorOnDesktop
{
    // Slot 0 and the open FILTER section are set before open(), so the editor is built from them.
    // The target can only be registered afterwards, because that needs the panel's knob and
    // overlay. Clearing the history last lets a test count undo steps from zero.
    AssignWindow()
    {
        processor().setLfoActive (0, true, nullptr);
        processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
        auto& p = open();
        cutoffSquare = vesktest::ui::registerKnobTarget (p.mainOverlay, p.filterPanels[0].cutoffKnob, "cutoff");
        undo().clearUndoHistory();
    }

    juce::Point<int> cutoffBody() { return at (panel().getLocalPoint (&panel().mainOverlay, cutoffSquare.getCentre())); }
    // Depths lie in one flat array with a row of 569 targets per slot: slot 2 with target 10 reads
    // entry 2 * 569 + 10 = 1148.
    float depth (int slot, int target) { return processor().getModEngine().depth[(size_t) (slot * 569 + target)]; }
    bool active (int slot) { return processor().getModEngine().slots[(size_t) slot].active; }

    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    juce::Rectangle<int> cutoffSquare;
};
} // namespace

// Slots count from 0 and their names from 1. With 0, 1 and 3 in use, the first add takes slot 2
// and is called MOD 3; the next finds 0 to 3 taken and returns 4.
TEST (AddingModSlots, TheLowestFreeSlotIsAddedAsOneStepNamedForTheUser)
{
    AssignWindow rig;
    auto& panel = rig.panel();
    for (int s : { 1, 3 })
        rig.processor().setLfoActive (s, true, nullptr);
    rig.undo().clearUndoHistory();

    EXPECT_EQ (panel.addNextLfo ((int) tarvol::SourceType::lfo), 2);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Add MOD 3");
    EXPECT_EQ (panel.focusedSlot, 2);
    EXPECT_EQ (panel.addNextLfo ((int) tarvol::SourceType::lfo), 4);
    // The undo manager is called directly, so the panel has to be refreshed before the slot is
    // read again.
    ASSERT_TRUE (rig.undo().undo()); // as the UNDO arrow does it
    panel.refreshAfterUndoRedo();
    EXPECT_FALSE (rig.active (4));

    // With all twelve slots on there is none left to add. Both forms of the call, with and without
    // a slot tree, must answer -1 and leave the undo history as it was.
    for (int s = 0; s < 12; ++s)
        rig.processor().setLfoActive (s, true, nullptr);
    const int steps = rig.undoSteps();
    EXPECT_EQ (panel.addNextLfo ((int) tarvol::SourceType::lfo), -1);
    EXPECT_EQ (panel.addNextLfo ((int) tarvol::SourceType::lfo, juce::ValueTree ("VeskModSlot")), -1);
    EXPECT_EQ (rig.undoSteps(), steps);
}

TEST (AddingModSlots, NewModFromAssignToAddsTheTypeFocusesItAndConnects)
{
    AssignWindow rig;
    DialogScript script;
    rig.driver->rightClick (rig.cutoffBody());
    ASSERT_TRUE (script.menuOpen());
    ASSERT_TRUE (script.choosePath ("NEW MOD/X/Y"));
    // Pending messages are run first, so that the work the menu choice sets off is done when the
    // checks read it.
    ASSERT_TRUE (vesktest::ui::drainMessages());

    EXPECT_TRUE (rig.active (1));
    EXPECT_EQ (rig.processor().getModEngine().slots[1].source.get(), tarvol::SourceType::xy);
    EXPECT_EQ (rig.panel().focusedSlot, 1);
    EXPECT_EQ (rig.panel().lfoModules[1].title.getText(), "MOD 2");
    // An X/Y source holds its connection twice: the pad edge names the target and the routing
    // carries the depth. Both have to be set, here on edge 0 of slot 1.
    EXPECT_EQ (rig.processor().xyEdgeTarget[1][0].load(), rig.cutoff);
    EXPECT_NEAR (rig.depth (1, rig.cutoff), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Add MOD 2");
    EXPECT_EQ (rig.undoSteps(), 1); // the connect joins the add

    ASSERT_TRUE (rig.undo().undo());
    rig.panel().refreshAfterUndoRedo();
    EXPECT_FALSE (rig.active (1));
    EXPECT_NEAR (rig.depth (1, rig.cutoff), 0.0f, 1.0e-6f);
}

TEST (AssignMode, TogglingKeepsEveryOverlayAndButtonInStep)
{
    AssignWindow rig;
    auto& panel = rig.panel();
    const auto overlays = { &panel.mainOverlay, &panel.drawerOverlay, &panel.patternOverlay };

    panel.toggleAssignMode (3);
    // Set by hand while slot 3 is in assign mode, so the second toggle has a waiting edge to drop.
    // Leaving the mode clears the slot and the edge but keeps the focus on slot 3.
    panel.pendingXyEdge = 2;
    panel.toggleAssignMode (3);
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_EQ (panel.pendingXyEdge, -1);
    EXPECT_EQ (panel.focusedSlot, 3);
    for (auto* overlay : overlays)
    {
        EXPECT_FALSE (overlay->assignMode);
        EXPECT_EQ (overlay->assignSlot, -1);
    }
    for (auto& module : panel.lfoModules)
        EXPECT_FALSE (module.assignButton.getToggleState());

    panel.toggleAssignMode (3);
    // Asking for another slot while one is in assign mode moves the mode over instead of ending
    // it: button 3 goes off, button 7 comes on, and the overlays carry slot 7.
    panel.toggleAssignMode (7);
    EXPECT_EQ (panel.assignSlot, 7);
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ (panel.lfoModules[(size_t) s].assignButton.getToggleState(), s == 7) << s;
    for (auto* overlay : overlays)
    {
        EXPECT_TRUE (overlay->assignMode);
        EXPECT_EQ (overlay->assignSlot, 7);
    }
}

TEST (OverlayHandlers, AWaitingPadEdgeTakesTheClickedTargetAndEndsAssignMode)
{
    AssignWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    p.setLfoActive (2, true, nullptr);
    p.setLfoSource (2, tarvol::SourceType::xy);
    rig.undo().clearUndoHistory();

    // SOURCE B of MOD 3's pad waits while MOD 3 is in assign mode.
    panel.toggleAssignMode (2);
    panel.pendingXyEdge = 1;
    rig.driver->click (rig.cutoffBody());
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), rig.cutoff);
    EXPECT_NEAR (rig.depth (2, rig.cutoff), 1.0f, 1.0e-6f);
    EXPECT_EQ (panel.pendingXyEdge, -1);
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_FALSE (panel.mainOverlay.assignMode);
    EXPECT_EQ (rig.undoSteps(), 1);
    rig.undo().undo();
    // The undo acts on the state tree. The pad edges and routing depths are live copies, so both
    // are loaded from the tree again before they are compared.
    p.loadXyFromState();
    p.loadRoutingsFromState();
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), -1);
    EXPECT_NEAR (rig.depth (2, rig.cutoff), 0.0f, 1.0e-6f); // no routing left behind by the undo
}

TEST (OverlayHandlers, AWaitingPadEdgeMovedToAnotherTargetDropsTheOldRoutingInTheSameStep)
{
    AssignWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    const int resonance = vesktargets::modTargetIndex ("resonance");
    p.setLfoActive (2, true, nullptr);
    p.setLfoSource (2, tarvol::SourceType::xy);
    // SOURCE B of MOD 3's pad drives resonance, through a VALUE curve.
    p.setXyEdge (2, 1, resonance, true);
    p.setRouting (2, resonance, 1.0f);
    // The edge and the routing are written to the state tree as well, so the later undo has the
    // old connection to go back to.
    p.writeRoutingsToState (nullptr);
    p.writeXyToTree (p.getParameterState().state, nullptr);
    p.applyRemapEdit (2, resonance, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", {}, &rig.undo());
    rig.undo().clearUndoHistory();

    panel.toggleAssignMode (2);
    panel.pendingXyEdge = 1;
    rig.driver->click (rig.cutoffBody());
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), rig.cutoff);
    EXPECT_NEAR (rig.depth (2, resonance), 0.0f, 1.0e-6f);
    EXPECT_FALSE (p.routingHasRemap (2, resonance));
    EXPECT_EQ (rig.undoSteps(), 1);

    // Undo goes through the panel here, so no separate load calls are needed before the live edge,
    // depths and curve are read back.
    panel.undoOrRedo (false);
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), resonance);
    EXPECT_NEAR (rig.depth (2, resonance), 1.0f, 1.0e-6f);
    EXPECT_NEAR (rig.depth (2, rig.cutoff), 0.0f, 1.0e-6f);
    EXPECT_TRUE (p.routingHasRemap (2, resonance));
}

TEST (OverlayHandlers, SmoothFeedbackIsTheFmFeedbackOptionAndOneStep)
{
    AssignWindow rig;
    DialogScript script;
    auto& overlay = rig.panel().mainOverlay;
    auto* smooth = rig.processor().getParameterState().getParameter ("fm_fb_smooth");
    ASSERT_NE (smooth, nullptr);
    const bool before = smooth->getValue() > 0.5f;
    const int feedback = vesktargets::modTargetIndex ("fm_feedback");

    // Two rounds switch the option over and back. Starting from off, round 0 finds it unticked and
    // turns it on, round 1 finds it ticked and turns it off. Starting from on, both are mirrored.
    for (int round = 0; round < 2; ++round)
    {
        overlay.showAssignToMenu (feedback);
        const auto& items = script.menus.back();
        const auto option = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i.id == 3000; });
        ASSERT_NE (option, items.end());
        EXPECT_EQ (option->text, "SMOOTH FEEDBACK");
        EXPECT_EQ (option->ticked, (round == 0) == before);
        ASSERT_TRUE (script.chooseId (3000));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        EXPECT_EQ (smooth->getValue() > 0.5f, (round == 0) != before);
        // Parameter changes reach the state tree, and with it the undo history, only once they are
        // flushed, so this comes before the description is read.
        rig.flushParameters();
        EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle SMOOTH FEEDBACK");
    }
    // Any other target offers no option.
    overlay.showAssignToMenu (rig.cutoff);
    for (const auto& item : script.menus.back())
        EXPECT_NE (item.id, 3000);
    script.dismissMenu();
}

TEST (OverlayHandlers, LiveValuesOfTargetsWithoutAKnobOfTheirOwn)
{
    AssignWindow rig;
    rig.host.render (2);
    auto& panel = rig.panel();
    struct Case
    {
        const char* id;
        bool drawer, handled;
        float base;
    };
    // The same id can be answered by one overlay and refused by the other: the main overlay
    // handles fxDelay_syncmult, while the drawer returns false for it. The base of a refused row
    // is not looked at.
    const Case cases[] = {
        { "fxDelay_syncmult", false, true, 0.5f }, { "play_mute", false, true, 0.0f },
        { "f2_on", false, true, 0.0f },            { "postEq_b2_freq", false, false, 0.0f },
        { "lfo4_syncmult", true, true, 0.5f },     { "fxDelay_syncmult", true, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto& overlay = c.drawer ? panel.drawerOverlay : panel.mainOverlay;
        // -1 is no base in the table, so a handler that returns true without writing both results
        // fails the comparison.
        float base = -1.0f, effective = -1.0f;
        ASSERT_TRUE (overlay.liveValuesFor != nullptr);
        EXPECT_EQ (overlay.liveValuesFor (vesktargets::modTargetIndex (c.id), base, effective), c.handled) << c.id;
        if (c.handled)
        {
            EXPECT_EQ (base, c.base) << c.id;
            EXPECT_EQ (effective, c.base) << c.id; // nothing modulates it
        }
    }
    // The pattern overlay has no such handler, so a caller has to test for null before calling it.
    EXPECT_EQ (panel.patternOverlay.liveValuesFor, nullptr);
}

TEST (OverlayHandlers, RemovingARoutingFreesTheDrawerPadEdgesThatPointAtIt)
{
    AssignWindow rig;
    auto& p = rig.processor();
    p.setLfoSource (0, tarvol::SourceType::xy);
    const int reso = vesktargets::modTargetIndex ("resonance");
    // Edges 0 and 2 share one target while edge 1 has another. That tells freeing the matching
    // edges apart from freeing all of them or just the first.
    p.xyEdgeTarget[0][0] = rig.cutoff;
    p.xyEdgeTarget[0][2] = rig.cutoff;
    p.xyEdgeTarget[0][1] = reso;
    p.setRouting (0, rig.cutoff, 1.0f);
    p.setRouting (0, reso, 1.0f);
    rig.undo().clearUndoHistory();

    rig.driver->doubleClick (rig.cutoffBody(), juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (rig.depth (0, rig.cutoff), 0.0f, 1.0e-6f);
    EXPECT_EQ (p.xyEdgeTarget[0][0].load(), -1);
    EXPECT_EQ (p.xyEdgeTarget[0][2].load(), -1);
    EXPECT_EQ (p.xyEdgeTarget[0][1].load(), reso);
}

TEST (AssignMode, EachModulesAssignButtonTogglesItsSlot)
{
    AssignWindow rig;
    auto& panel = rig.panel();
    // triggerClick() posts the click as a message instead of running it at once, hence the drain
    // before each check.
    panel.lfoModules[5].assignButton.triggerClick();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, 5);
    EXPECT_EQ (panel.lfoModules[5].assignButton.getButtonText(), "ASSIGN");
    panel.lfoModules[5].assignButton.triggerClick();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, -1);
}

TEST (AssignMode, ClickingAssignInTheDrawerThenAKnobConnectsItAsOneStep)
{
    EditorOnDesktop rig;
    auto& state = rig.processor().getParameterState().state;
    state.setProperty ("filterCollapsed", false, nullptr);
    // The drawer's ASSIGN button has to be on screen for a real mouse click, so this section is
    // opened before the window is built, along with FILTER.
    state.setProperty (VeskEditorContent::collapseKey (Modulation), false, nullptr);
    rig.processor().setLfoActive (0, true, nullptr);
    auto& panel = rig.open();
    const auto cutoffSquare = vesktest::ui::registerKnobTarget (panel.mainOverlay, panel.filterPanels[0].cutoffKnob, "cutoff");
    const auto cutoffBody = rig.at (panel.getLocalPoint (&panel.mainOverlay, cutoffSquare.getCentre()));
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    const auto depth = [&rig, cutoff] { return rig.processor().getModEngine().depth[(size_t) cutoff]; };
    panel.setFocusedLfo (0);
    auto& assign = panel.lfoModules[0].assignButton;
    ASSERT_TRUE (assign.isShowing());
    const auto assignCentre = rig.centre (panel.getLocalArea (assign.getParentComponent(), assign.getBounds()));
    rig.undo().clearUndoHistory();

    rig.driver->click (assignCentre);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, 0);
    EXPECT_TRUE (assign.getToggleState());
    EXPECT_TRUE (panel.mainOverlay.assignMode);

    // A plain connection leaves assign mode on, unlike the one made for a waiting pad edge; the
    // mode ends with the next click on ASSIGN.
    rig.driver->click (cutoffBody);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_NEAR (depth(), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");

    // A second click on ASSIGN leaves assign mode; undo takes the connection back.
    rig.driver->click (assignCentre);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_FALSE (panel.mainOverlay.assignMode);
    panel.undoOrRedo (false);
    EXPECT_NEAR (depth(), 0.0f, 1.0e-6f);
}
