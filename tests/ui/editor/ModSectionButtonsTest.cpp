// What the MODULATION section shares across its slots, driven through the
// editor window: the three overlays as the panel opens, SHOW ALL, MATRIX and
// the two RAND buttons, the INPUT B meter following the focused slot, and the
// routing callbacks a pop-out's overlay gets from the panel.
#include "EditorOnDesktop.h"
#include "HeaderRig.h"
#include "processor/params/ModTargets.h"
#include "support/ui/OverlayRig.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::ServiceCalls;

namespace
{
// The overlays are members of the panel, so these pointers are good only while the panel lives.
// Overlays of pop-out windows are not in the list; a test that needs one adds it.
std::vector<VeskModOverlay*> panelOverlays (VeskEditorContent& panel)
{
    return { &panel.mainOverlay, &panel.drawerOverlay, &panel.patternOverlay };
}
} // namespace

TEST (ModSectionButtons, ThePanelOpensOnSlotOneWithEveryOverlayOnTheProcessorInTheSlotColours)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    EXPECT_EQ (panel.focusedSlot, 0);
    for (auto* overlay : panelOverlays (panel))
    {
        EXPECT_EQ (overlay->processor, &rig.processor());
        EXPECT_EQ (overlay->slotColours, panel.slotColour);
        EXPECT_EQ (overlay->focusedSlot, 0);
        EXPECT_EQ (overlay->currentColour, panel.slotColour[0]);
        EXPECT_FALSE (overlay->showAll);
        // Only checks that the callbacks are set; what they do is exercised in the pop-out test
        // further down.
        EXPECT_TRUE (overlay->onRoutingChanged && overlay->onRemap && overlay->onDepthClick && overlay->pendingAssign);
    }
    // The parents differ because the drawer is a component of its own: its overlay lies in the
    // drawer's coordinates, the main one in the panel's.
    EXPECT_EQ (panel.mainOverlay.getParentComponent(), &panel);
    EXPECT_EQ (panel.drawerOverlay.getParentComponent(), &panel.modDrawer);

    struct Case
    {
        // Held by reference, since JUCE components cannot be copied and the checks are about the
        // panel's own buttons.
        juce::TextButton& button;
        const char* text;
        const char* skin;
        bool toggles;
    };
    // SHOW ALL and MATRIX stand for a state and toggle on a click. The two RAND buttons perform an
    // action, so they must not stay down.
    const Case cases[] = {
        { panel.showAllButton, "SHOW ALL", "showall", true },
        { panel.matrixButton, "MATRIX", "showall", true },
        { panel.modRandButton, "RAND", "modsavedel", false },
        { panel.fxRandButton, "RAND", "modsavedel", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_EQ (c.button.getProperties()["winSkin"].toString(), c.skin);
        EXPECT_EQ (c.button.getClickingTogglesState(), c.toggles);
        EXPECT_FALSE (c.button.getToggleState());
        EXPECT_EQ (c.button.findColour (juce::TextButton::buttonColourId), vkBgPanel);
        EXPECT_TRUE (c.button.isShowing()) << "the header buttons show while their sections are collapsed";
    }
}

TEST (ModSectionButtons, ShowAllSwitchesEveryOverlayPopOutsIncludedAndBack)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    juce::Component popout;
    // The new surface is added at the end of windowSurfaces, so back() is the one belonging to
    // this popout.
    panel.attachWindowSurface (popout, nullptr, nullptr);
    auto overlays = panelOverlays (panel);
    overlays.push_back (&panel.windowSurfaces.back()->ownOverlay);

    // The button starts off, so the first click must give true and the second false; each round
    // makes one click.
    for (const bool on : { true, false })
    {
        rig.driver->click (rig.centre (panel.showAllButton.getBounds()));
        EXPECT_EQ (panel.showAllButton.getToggleState(), on);
        for (auto* overlay : overlays)
            EXPECT_EQ (overlay->showAll, on);
    }
    // popout is a local declared after the rig and is destroyed first. Dropping the surface here
    // means none is left attached to it by then.
    panel.windowSurfaces.clear();
}

TEST (ModSectionButtons, MatrixClosesTheShowingMatrixWindowAndTheRandButtonsCallTheirActions)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    // The outcome is random, so the name of the undo step serves as the evidence that the click
    // reached the right action.
    rig.driver->click (rig.centre (panel.modRandButton.getBounds()));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Randomize Modulation");
    rig.driver->click (rig.centre (panel.fxRandButton.getBounds()));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Randomize Effects");

    auto& matrix = VeskPanelPopouts::ensure (panel.popouts.modMatrix, "modMatrix");
    panel.openPopout (matrix);
    matrix.setTopLeftPosition (rig.editor->getScreenBounds().getBottomRight()); // moved off the header by the user
    // The button's lit state follows the window through the panel's poll, so a tick is needed
    // before it can be read.
    rig.tick();
    ASSERT_TRUE (panel.matrixButton.getToggleState()) << "lit while the window shows";

    rig.driver->click (rig.centre (panel.matrixButton.getBounds()));
    EXPECT_FALSE (veskPopoutShowing (panel.popouts.modMatrix));
    // The second tick shows that the button stays dark once the poll has seen the window gone, and
    // not merely because the click toggled it.
    rig.tick();
    EXPECT_FALSE (panel.matrixButton.getToggleState());

}

TEST (ModSectionButtons, TheInputBMeterFollowsTheFocusedSlot)
{
    EditorOnDesktop rig;
    // MOD 1 and MOD 3 combine their IN B through FUNC; MOD 2 is a plain LFO.
    rig.host.restoreWith ({ { "lfo1Active", true }, { "lfo1InputBType", 2 }, { "lfo1Func", 1 },
                            { "lfo2Active", true },
                            { "lfo3Active", true }, { "lfo3InputBType", 2 }, { "lfo3Func", 1 } });
    // The section has to be open before the editor is made: isShowing() is true only if all
    // parents are visible too.
    rig.processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& meter = panel.inputBMeter;
    EXPECT_TRUE (meter.isShowing());
    EXPECT_EQ (meter.slot, 0);
    EXPECT_EQ (meter.processor, &rig.processor());

    rig.driver->click (rig.centre (panel.modDotRect[2]));
    EXPECT_EQ (panel.focusedSlot, 2);
    EXPECT_TRUE (meter.isShowing());
    EXPECT_EQ (meter.slot, 2);
    EXPECT_EQ (meter.accentColour, panel.slotColour[2]);
    rig.driver->click (rig.centre (panel.modDotRect[1]));
    // isVisible() reads the meter's own flag, so this proves that the meter itself was hidden and
    // not just a parent around it.
    EXPECT_FALSE (meter.isVisible()) << "a slot that combines nothing shows no meter";
}

TEST (ModSectionButtons, APopOutsOverlayConnectsAWaitingEdgeAsThePanelsOwnDo)
{
    EditorOnDesktop rig;
    rig.processor().setLfoActive (0, true, nullptr);
    // The XY source is what brings the edge buttons used below into play; edge 3 of slot 0 is the
    // one being assigned.
    rig.processor().setLfoSource (0, tarvol::SourceType::xy);
    rig.processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
    auto& panel = rig.open();
    juce::Component popout;
    panel.attachWindowSurface (popout, nullptr, nullptr);
    auto& popoutOverlay = panel.windowSurfaces.back()->ownOverlay;
    ASSERT_TRUE (popoutOverlay.pendingAssign && popoutOverlay.onRoutingChanged && popoutOverlay.onRemap
                 && popoutOverlay.onDepthClick);
    // Nothing is waiting yet, so the true after the click can only come from the edge button.
    EXPECT_FALSE (popoutOverlay.pendingAssign());

    // The button's bounds are relative to the drawer, and the click is placed in panel
    // coordinates, so they are converted first.
    rig.driver->click (rig.centre (panel.getLocalArea (&panel.modDrawer, panel.xyEdgeButtons[3].getBounds())));
    // The click was made in the panel, but the pop-out's overlay sees the waiting edge: both ask
    // the same panel state.
    ASSERT_TRUE (popoutOverlay.pendingAssign());
    const int resonance = vesktargets::modTargetIndex ("resonance");
    popoutOverlay.onRoutingChanged (resonance, true); // as its click on a knob of the window reports it
    // The first index is the slot and the second the edge, matching xyEdgeButtons[3] clicked
    // above.
    EXPECT_EQ (rig.processor().xyEdgeTarget[0][3].load(), resonance);
    EXPECT_FALSE (popoutOverlay.pendingAssign());
    // With the edge connected the waiting state is over, and -1 means that no slot is being
    // assigned. Otherwise the next knob click would be taken as a target as well.
    EXPECT_EQ (panel.assignSlot, -1);
    // Cleared while popout still exists, as the surface was attached to it.
    panel.windowSurfaces.clear();
}

TEST (ModSectionButtons, TheDrawersMacrosButtonOpensTheMacrosWindow)
{
    EditorOnDesktop rig;
    rig.processor().setLfoActive (0, true, nullptr);
    rig.processor().setLfoSource (0, tarvol::SourceType::macro);
    // The button sits in the drawer, which has to be open for it to show and take a click.
    rig.processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& button = panel.macrosPopOutButton;
    ASSERT_TRUE (button.isShowing());
    rig.driver->click (rig.centre (panel.getLocalArea (&panel.modDrawer, button.getBounds())));
    ASSERT_TRUE (veskPopoutShowing (panel.popouts.macroPopout));
    // Has to stop the test on failure, because the next line reads the first pane.
    ASSERT_EQ (panel.popouts.macroPopout->content.panes.size(), 1u);
    EXPECT_EQ (panel.popouts.macroPopout->content.panes[0]->slot, 0);
    // Closes the window while the panel and its processor are still alive.
    panel.popouts.macroPopout->forceClose();
}
