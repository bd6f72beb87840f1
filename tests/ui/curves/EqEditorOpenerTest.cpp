// The POST panel's EDIT button opens the full EQ editor on the processor's
// post EQ; what the window hands back, and what a close without OK restores.
#include "../effects/PostWindow.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"

#include "engine/post/EqModel.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

using vesktest::ui::PeerDriver;
using vesktest::ui::PostWindow;

namespace
{
const char* const startModel = "E 0 | N LOWSHELF,120.0000,0.0000,0.7000,1 PEAK,400.0000,6.0000,2.5000,1 "
                               "PEAK,3000.0000,0.0000,1.0000,1 HIGHSHELF,8000.0000,0.0000,0.7000,1";

struct EqEditorRig : PostWindow
{
    EqEditorRig()
    {
        focus (vesktest::ui::post::eq);
        processor().setPostEqModel (startModel, &undo());
        undo().clearUndoHistory();
        tick();
    }

    /** A click on EDIT as a user does it; the window that opens. */
    VeskDesktopContentWindow<VeskDrawEditor>& openEditor()
    {
        auto& button = panel().eqEditButton;
        driver->click (centre (panel().getLocalArea (button.getParentComponent(), button.getBounds())));
        vesktest::ui::drainMessages();
        return *panel().popouts.eqEditor;
    }

    /** Where band i of the open editor is, in its window. */
    static juce::Point<int> bandPoint (VeskDesktopContentWindow<VeskDrawEditor>& window, int i)
    {
        auto& e = window.content;
        const auto& band = e.nodes[(size_t) i];
        return window.getLocalPoint (&e, juce::Point<float> (e.xToPx (band.x), e.ampToPy (band.y))).roundToInt();
    }

    /** Drags band i of the open editor up by `pixels` through its own window. */
    void dragBand (VeskDesktopContentWindow<VeskDrawEditor>& window, int i, int pixels)
    {
        const auto at = bandPoint (window, i);
        PeerDriver (window).drag (at, at.translated (0, -pixels));
    }

    vesktest::ui::DialogScript script;
};
} // namespace

TEST (EqEditorOpener, EditOpensTheBandsAndACloseWithoutOkPutsTheOpeningBack)
{
    EqEditorRig rig;
    auto& window = rig.openEditor();
    auto& e = window.content;
    ASSERT_TRUE (veskPopoutShowing (rig.panel().popouts.eqEditor));
    EXPECT_TRUE (e.eqKind);
    EXPECT_EQ (e.title, "EQ");
    EXPECT_EQ (window.name, "eqEditor");
    EXPECT_EQ (std::make_pair (window.defaultWidth, window.defaultHeight), std::make_pair (760, 476));
    EXPECT_EQ (std::make_pair (window.minWidth, window.minHeight), std::make_pair (720, 460));
    ASSERT_EQ (e.nodes.size(), 4u);
    EXPECT_EQ (e.eqTypes, (std::vector<int> { 1, 0, 0, 2 }));
    EXPECT_EQ (e.clearButton.getButtonText(), "RESET");
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (e), "EqEditorOpener", "eq-editor");

    // A drag is heard live, then CANCEL puts the opening model back with no step.
    rig.dragBand (window, 1, 40);
    e.timerCallback();
    EXPECT_NE (rig.processor().eqModelText, startModel);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.cancelButton));
    EXPECT_FALSE (veskPopoutShowing (rig.panel().popouts.eqEditor));
    EXPECT_EQ (rig.processor().eqModelText, startModel);
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (EqEditorOpener, OkIsOneEditEqStepAndACloseAfterItKeepsTheResult)
{
    EqEditorRig rig;
    auto& window = rig.openEditor();
    auto& e = window.content;
    rig.dragBand (window, 2, 50);
    const float raised = e.nodes[2].y;
    ASSERT_GT (raised, 3.0f);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.okButton));
    EXPECT_FALSE (veskPopoutShowing (rig.panel().popouts.eqEditor));
    veskpost::VeskEqModel model;
    veskpost::veskParseEqModel (rig.processor().eqModelText, model);
    ASSERT_EQ (model.nodes.size(), 4u);
    EXPECT_NEAR (model.nodes[2].gain, raised, 0.01f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit EQ");
    const auto committed = rig.processor().eqModelText;

    // A forced close after the commit reverts nothing.
    e.cancel();
    EXPECT_EQ (rig.processor().eqModelText, committed);
    ASSERT_TRUE (rig.undo().undo());
    rig.processor().reloadStructuralFromState();
    rig.tick();
    EXPECT_EQ (rig.processor().eqModelText, startModel);
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (EqEditorOpener, TheBandSelectedInTheEditorBecomesTheDisplaysOnClose)
{
    EqEditorRig rig;
    auto& window = rig.openEditor();
    auto& e = window.content;
    PeerDriver windowDriver (window);
    windowDriver.click (EqEditorRig::bandPoint (window, 2));
    ASSERT_TRUE (e.nodes[2].selected);
    windowDriver.click (windowDriver.centreOf (e.cancelButton));
    EXPECT_EQ (rig.panel().postEqDisplay.selectedNode, 2);

    // A second opening reloads the processor's model with an empty history.
    rig.openEditor();
    EXPECT_TRUE (e.undoStack.empty());
    EXPECT_EQ (e.nodes.size(), 4u);
}

TEST (EqEditorOpener, ABandMovedByModulationShowsItsLiveCurveAndDot)
{
    EqEditorRig rig;
    // MOD 1 routed to band 2's gain, at full depth.
    rig.processor().setLfoActive (0, true, nullptr);
    vesktest::setPlain (rig.processor(), "lfo1_depth", 1.0f);
    rig.processor().setRouting (0, vesktargets::modTargetIndex ("postEq_b1_gain"), 1.0f);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.8f), rig.host.samplesRendered());
    auto& window = rig.openEditor();
    auto& e = window.content;
    const auto tickUntilMoved = [&] {
        for (int i = 0; i < 40 && ! e.liveEqActive; ++i)
        {
            rig.render (0.02);
            e.timerCallback();
        }
        return e.liveEqActive;
    };
    ASSERT_TRUE (tickUntilMoved());
    EXPECT_TRUE (e.liveEqBandMoved[1]);
    EXPECT_FALSE (e.liveEqBandMoved[0]);
    ASSERT_EQ (e.liveEqCurve.size(), e.penCurve.size());
    // The live response differs from the edited one somewhere near the moved band.
    float largest = 0.0f;
    for (size_t i = 0; i < e.penCurve.size(); ++i)
        largest = std::max (largest, std::abs (e.liveEqCurve[i] - e.penCurve[i]));
    EXPECT_GT (largest, 0.1f);
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (e), "EqEditorOpener", "eq-editor-live");
    e.cancel();
}
