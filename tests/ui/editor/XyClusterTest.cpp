// The MOD drawer's X/Y cluster driven through the editor window: the pad and
// its axis sliders move the slot's position (and the sound of a routed
// target), and the edge buttons pick, sign and clear each edge's target.
#include "EditorOnDesktop.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/ScopedSkinMode.h"
#include "support/ui/Snapshot.h"
#include "ui/modulation/RemapClipboard.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

namespace
{
const juce::String emDash = juce::String::fromUTF8 ("\xe2\x80\x94");

/** The editor with FILTER and MODULATION open, MOD 1 an X/Y slot shown in the
    drawer, and CUTOFF registered on the sections overlay. */
struct XyWindow : EditorOnDesktop
{
    XyWindow()
    {
        processor().setLfoActive (0, true, nullptr);
        processor().setLfoSource (0, tarvol::SourceType::xy);
        for (const char* key : { "filterCollapsed", "lfoCollapsed" })
            processor().getParameterState().state.setProperty (key, false, nullptr);
        auto& p = open();
        cutoffSquare = vesktest::ui::registerKnobTarget (p.mainOverlay, p.filterPanels[0].cutoffKnob, "cutoff");
        undo().clearUndoHistory();
    }

    /** Window coordinates of a point of a drawer child. */
    juce::Point<int> on (juce::Component& c, juce::Point<int> local)
    {
        const auto point = at (panel().getLocalPoint (&c, local));
        EXPECT_TRUE (editor->getLocalBounds().contains (point)) << "off the window: " << point.toString();
        return point;
    }
    juce::Point<int> middleOf (juce::Component& c) { return on (c, c.getLocalBounds().getCentre()); }
    /** A point of the pad at a normalised position, through its inset of 15. */
    juce::Point<int> padAt (float x, float y)
    {
        auto& pad = panel().xyPad;
        return on (pad, { juce::roundToInt (15.0f + x * (float) (pad.getWidth() - 30)),
                          juce::roundToInt (15.0f + y * (float) (pad.getHeight() - 30)) });
    }
    juce::Point<int> cutoffBody() { return at (panel().getLocalPoint (&panel().mainOverlay, cutoffSquare.getCentre())); }

    float padX() { return processor().xyPadX[0].load(); }
    float padY() { return processor().xyPadY[0].load(); }
    float depth (int target) { return processor().getModEngine().depth[(size_t) target]; }

    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    juce::Rectangle<int> cutoffSquare;
};
} // namespace

TEST (XyCluster, ThePadDrivesTheSlotAndItsSlidersWhichDriveItBack)
{
    XyWindow rig;
    auto& panel = rig.panel();
    ASSERT_TRUE (panel.xyPad.isShowing());
    ASSERT_TRUE (panel.xAxisSlider.isShowing() && panel.yAxisSlider.isShowing());

    rig.driver->drag (rig.padAt (0.5f, 0.5f), rig.padAt (0.8f, 0.2f));
    EXPECT_NEAR (rig.padX(), 0.8f, 0.01f);
    EXPECT_NEAR (rig.padY(), 0.2f, 0.01f);
    EXPECT_EQ (panel.xAxisSlider.getValue(), (double) rig.padX());
    EXPECT_NEAR (panel.yAxisSlider.getValue(), 1.0 - rig.padY(), 1.0e-6) << "the Y slider reads upward";

    // A click on the X slider moves x alone and the pad's dot with it.
    const float y = rig.padY();
    auto& xs = panel.xAxisSlider;
    rig.driver->click (rig.on (xs, { xs.getWidth() / 4, xs.getHeight() / 2 }));
    EXPECT_NEAR (rig.padX(), 0.25f, 0.1f);
    EXPECT_NEAR (rig.padX(), xs.getValue(), 1.0e-6);
    EXPECT_EQ (rig.padY(), y);
    EXPECT_EQ (panel.xyPad.shownX, rig.padX());

    // The Y slider's double-click returns it, and the pad's y, to the middle.
    rig.driver->doubleClick (rig.middleOf (panel.yAxisSlider).translated (0, -40));
    EXPECT_EQ (panel.yAxisSlider.getValue(), 0.5);
    EXPECT_EQ (rig.padY(), 0.5f);
    EXPECT_EQ (panel.xyPad.shownY, 0.5f);

    // A double-click on the pad re-centres it.
    rig.driver->doubleClick (rig.padAt (0.1f, 0.9f));
    EXPECT_EQ (rig.padX(), 0.5f);
    EXPECT_EQ (rig.padY(), 0.5f);
    EXPECT_EQ (panel.xAxisSlider.getValue(), 0.5);
    EXPECT_EQ (panel.yAxisSlider.getValue(), 0.5);
}

TEST (XyCluster, AnEdgeClickWaitsForTheNextKnobWhichItTakesAtFullDepth)
{
    XyWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (panel.xyEdgeButtons[(size_t) k].getButtonText(), emDash);
        EXPECT_EQ (panel.xyEdgeCaptions[(size_t) k].getText(), juce::String ("SOURCE ") + "ABCD"[k]);
        EXPECT_TRUE (panel.xyEdgeButtons[(size_t) k].isShowing());
    }

    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[1]));
    EXPECT_EQ (panel.assignSlot, 0);
    EXPECT_EQ (panel.pendingXyEdge, 1);
    EXPECT_TRUE (panel.mainOverlay.assignMode);
    // A second edge click while the slot waits only changes the edge.
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[2]));
    EXPECT_EQ (panel.assignSlot, 0);
    EXPECT_EQ (panel.pendingXyEdge, 2);
    EXPECT_FALSE (panel.xyEdgeButtons[2].isDown());

    rig.driver->click (rig.cutoffBody());
    EXPECT_EQ (p.xyEdgeTarget[0][2].load(), rig.cutoff);
    EXPECT_EQ (p.xyEdgeTarget[0][1].load(), -1);
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f);
    EXPECT_EQ (panel.pendingXyEdge, -1);
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_FALSE (panel.mainOverlay.assignMode);
    EXPECT_EQ (panel.xyEdgeButtons[2].getButtonText(), vesktarget::fullName ("cutoff", nullptr));
    EXPECT_NE (panel.xyEdgeButtons[2].getButtonText(), emDash);
    const auto drawer = vesktest::ui::renderComponent (panel.modDrawer);
    vesktest::ui::writeSnapshot (drawer, "XyCluster", "edge-c-on-cutoff");
    EXPECT_TRUE (vesktest::ui::identical (drawer, vesktest::ui::renderComponent (panel.modDrawer)));

    // Its sign toggle turns the edge's output over.
    rig.driver->click (rig.middleOf (panel.xyButtons[2]));
    EXPECT_EQ (panel.xyButtons[2].getButtonText(), "-");
    EXPECT_FALSE (p.xyEdgePositive[0][2].load());
    EXPECT_EQ (p.xyEdgeTarget[0][2].load(), rig.cutoff);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Flip MOD 1 Edge C");
    panel.undoOrRedo (false);
    EXPECT_TRUE (p.xyEdgePositive[0][2].load());
    EXPECT_EQ (p.xyEdgeTarget[0][2].load(), rig.cutoff) << "the undo takes the sign alone";
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f);
}

TEST (XyCluster, ARightClickOnAnEdgeOffersItsRoutingWhoseRemovalClearsTheEdge)
{
    XyWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    DialogScript script;
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[0]));
    rig.driver->click (rig.cutoffBody());
    ASSERT_EQ (p.xyEdgeTarget[0][0].load(), rig.cutoff);

    // An edge without a target has no routing to offer.
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[3]));
    EXPECT_FALSE (script.menuOpen());
    EXPECT_EQ (panel.assignSlot, -1);

    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[0]));
    ASSERT_TRUE (script.menuOpen());
    EXPECT_EQ (panel.assignSlot, -1) << "a right click picks nothing";
    juce::StringArray texts;
    for (const auto& item : script.menus.back())
        if (! item.separator)
            texts.add (item.text);
    EXPECT_EQ (texts, juce::StringArray ({ "REMAP...", "RESET REMAP", "COPY REMAP", "PASTE REMAP", "BYPASS",
                                           "REMOVE ROUTING" }));
    ASSERT_TRUE (script.choosePath ("REMOVE ROUTING"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (p.xyEdgeTarget[0][0].load(), -1);
    EXPECT_EQ (rig.depth (rig.cutoff), 0.0f);
    EXPECT_EQ (panel.xyEdgeButtons[0].getButtonText(), emDash);
}

TEST (XyCluster, MovingThePadToARoutedEdgeReachesItsTargetInTheNextBlock)
{
    XyWindow rig;
    auto& panel = rig.panel();
    // SOURCE B (the right edge) on CUTOFF, nearly closed.
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[1]));
    rig.driver->click (rig.cutoffBody());
    ASSERT_EQ (rig.processor().xyEdgeTarget[0][1].load(), rig.cutoff);
    vesktest::setPlain (rig.processor(), "cutoff", 0.1f);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.8f), rig.host.samplesRendered());
    rig.host.renderSeconds (0.5); // past the attack

    const auto level = [&rig] {
        const auto block = rig.host.render (1);
        EXPECT_EQ (vesktest::measure::nonFiniteCount (block.audio), 0);
        return vesktest::measure::rms (block.audio, 0);
    };
    const auto offset = [&rig] { return rig.processor().getTargetModSums()[(size_t) rig.cutoff].load(); };
    const float closed = level();
    EXPECT_GT (closed, 1.0e-3f);
    EXPECT_EQ (offset(), 0.0f) << "the centre gives the edge nothing";

    rig.driver->drag (rig.padAt (0.5f, 0.5f), rig.padAt (1.0f, 0.5f));
    ASSERT_EQ (rig.padX(), 1.0f);
    level();
    EXPECT_NEAR (offset(), 1.0f, 1.0e-6f) << "the next block routes the edge at full depth";
    // The voices' filter takes the block's cutoff from the block after.
    const float open = level();
    EXPECT_GT (open, 4.0f * closed) << closed << " -> " << open;
}

TEST (XyCluster, TheAxisMenuRefusesNewRemapsWhileThePoolIsFullAndPastesACopiedRemapOntoAnotherAxis)
{
    XyWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    DialogScript script;
    const int resonance = vesktargets::modTargetIndex ("resonance");
    const auto resoSquare = vesktest::ui::registerKnobTarget (panel.mainOverlay, panel.filterPanels[0].resoKnob, "resonance");
    const auto resoBody = rig.at (panel.getLocalPoint (&panel.mainOverlay, resoSquare.getCentre()));
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[0]));
    rig.driver->click (rig.cutoffBody());
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[1]));
    rig.driver->click (resoBody);
    ASSERT_EQ (p.xyEdgeTarget[0][1].load(), resonance);
    const auto item = [&script] (int id) {
        for (const auto& i : script.menus.back())
            if (i.id == id)
                return i;
        ADD_FAILURE() << "no item " << id;
        return DialogScript::MenuItem {};
    };

    // Every VALUE curve in use: a routing without a remap can get none.
    for (int t = 0; t < veskmod::remapPoolSize; ++t)
        p.assignRemapInternal (11, t, "N 0,0 1,1 | 0 | 1");
    veskremaptime::clipboard() = { true, "N 0,0 1,1 | 0 | 1", {} };
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[0]));
    ASSERT_TRUE (script.menuOpen());
    EXPECT_EQ (item (1).text, "REMAP... (LIMIT REACHED)");
    EXPECT_FALSE (item (1).enabled);
    EXPECT_FALSE (item (7).enabled);
    script.dismissMenu();
    ASSERT_TRUE (vesktest::ui::drainMessages());
    for (int t = 0; t < veskmod::remapPoolSize; ++t)
        p.freeRemapSlot (11, t);

    // A remap copied from SOURCE A lands on SOURCE B's routing as one step.
    veskremaptime::Cfg time;
    time.timeOn = true;
    p.applyRemapEdit (0, rig.cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", time, &rig.undo());
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[0]));
    EXPECT_EQ (item (1).text, "REMAP...");
    ASSERT_TRUE (script.choosePath ("COPY REMAP"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    (void) p.getParameterState().copyState();
    rig.undo().clearUndoHistory();
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[1]));
    ASSERT_TRUE (script.choosePath ("PASTE REMAP"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (p.getRemaps().valueModel (0, resonance), p.getRemaps().valueModel (0, rig.cutoff));
    EXPECT_EQ (p.getRemaps().timeCfg (0, resonance), p.getRemaps().timeCfg (0, rig.cutoff));
    EXPECT_EQ (rig.undo().getUndoDescriptions().joinIntoString (" | "), "Paste Remap");
}

TEST (XyCluster, RemovingAnAxisLeavesAssignModeAndKeepsARoutingAnotherAxisStillUses)
{
    XyWindow rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    DialogScript script;
    // SOURCE A and SOURCE C both on cutoff, the shared routing with a VALUE curve.
    for (const int edge : { 0, 2 })
    {
        rig.driver->click (rig.middleOf (panel.xyEdgeButtons[(size_t) edge]));
        rig.driver->click (rig.cutoffBody());
    }
    ASSERT_EQ (p.xyEdgeTarget[0][2].load(), rig.cutoff);
    p.applyRemapEdit (0, rig.cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", {}, &rig.undo());

    // SOURCE B armed (assign mode on) while SOURCE A is removed.
    rig.driver->click (rig.middleOf (panel.xyEdgeButtons[1]));
    ASSERT_EQ (panel.pendingXyEdge, 1);
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[0]));
    ASSERT_TRUE (script.choosePath ("REMOVE ROUTING"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.assignSlot, -1);
    EXPECT_EQ (panel.pendingXyEdge, -1);
    EXPECT_EQ (p.xyEdgeTarget[0][0].load(), -1);
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f) << "SOURCE C still drives cutoff";
    EXPECT_TRUE (p.routingHasRemap (0, rig.cutoff));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");

    // The last axis on it takes the routing and its curve along.
    rig.driver->rightClick (rig.middleOf (panel.xyEdgeButtons[2]));
    ASSERT_TRUE (script.choosePath ("REMOVE ROUTING"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.depth (rig.cutoff), 0.0f);
    EXPECT_FALSE (p.routingHasRemap (0, rig.cutoff));
    panel.undoOrRedo (false);
    EXPECT_EQ (p.xyEdgeTarget[0][2].load(), rig.cutoff);
    EXPECT_EQ (rig.depth (rig.cutoff), 1.0f);
    EXPECT_TRUE (p.routingHasRemap (0, rig.cutoff));
}

TEST (XyCluster, TheYSliderAtItsBottomPutsThePadAtTheBottomAndASliderPositionSurvivesTheHostState)
{
    XyWindow rig;
    auto& panel = rig.panel();
    auto& ys = panel.yAxisSlider;
    rig.driver->drag (rig.middleOf (ys), rig.on (ys, { ys.getWidth() / 2, ys.getHeight() + 40 }));
    EXPECT_EQ (ys.getValue(), 0.0);
    EXPECT_EQ (rig.padY(), 1.0f);
    EXPECT_EQ (panel.xyPad.shownY, 1.0f);

    // The X slider moves the pad without an edit of the state; saving the host state still takes the position.
    auto& xs = panel.xAxisSlider;
    rig.driver->click (rig.on (xs, { xs.getWidth() / 4, xs.getHeight() / 2 }));
    const float x = rig.padX();
    ASSERT_NEAR (x, 0.25f, 0.1f);
    juce::MemoryBlock saved;
    rig.processor().getStateInformation (saved);
    rig.processor().setXyPad (0, 0.9f, 0.1f);
    rig.processor().setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (rig.padX(), x);
    EXPECT_EQ (rig.padY(), 1.0f);
}

// The drawer of an X/Y slot is the pad's own: no frame of the LFO layout's
// columns crosses it, in either skin.
TEST (XyCluster, NoColumnFrameOfTheLfoLayoutCrossesThePad)
{
    for (int skin : { 0, 1 })
    {
        SCOPED_TRACE (skin);
        vesktest::ui::ScopedSkinMode skinMode (skin);
        vesktest::ui::FieldDrivenByTest fieldDriver;
        XyWindow rig;
        auto& panel = rig.panel();
        if (skin == 1)
        {
            auto& field = panel.fieldRef->get();
            ASSERT_TRUE (field.precompute ([] { return false; }));
            vesktest::ui::FieldDrivenByTest::frame (field, 33.0);
            rig.tick();
        }
        const auto picture = vesktest::ui::renderComponent (panel);
        const auto drawer = panel.modDrawer.getBounds();

        // Across the row just over the pad, the face behind the cluster is
        // one surface: every pixel not under a control is within a few
        // levels of the face's colour beside the pad.
        const auto pad = panel.getLocalArea (&panel.xyPad, panel.xyPad.getLocalBounds());
        const int y = pad.getY() - 4;
        juce::RectangleList<int> controls;
        for (auto* child : panel.modDrawer.getChildren())
            if (child->isVisible() && child->getWidth() < drawer.getWidth() / 2) // controls, not the overlays
                controls.add (panel.getLocalArea (&panel.modDrawer, child->getBounds()).expanded (3));
        controls.add (pad.expanded (3));
        const auto face = picture.getPixelAt (pad.getCentreX() - 40, y);
        juce::StringArray seams;
        for (int x = drawer.getX() + 4; x < drawer.getRight() - 4; ++x)
            if (! controls.containsPoint ({ x, y }) && ! vesktest::ui::coloursNear (picture.getPixelAt (x, y), face, 6))
                seams.add (juce::String (x));
        EXPECT_TRUE (seams.isEmpty()) << "a frame on the row over the pad at x = " << seams.joinIntoString (" ");
        vesktest::ui::writeSnapshot (picture.getClippedImage (drawer.expanded (0, 20).getIntersection (panel.getLocalBounds())),
                                     "XyCluster", skin == 1 ? "drawer-carapace" : "drawer-plain");
    }
}
