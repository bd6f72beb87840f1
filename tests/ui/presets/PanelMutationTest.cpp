// MUTATE through the real editor and browser windows: LOAD applies a variation
// as one undo step "Mutate", KEEP opens SAVE AS for a new preset, and PLAY
// auditions a variation that STOP gives back without an undo step, keeping a
// knob the user turned meanwhile together with its undo step.
#include "support/ui/PeerDriver.h"
#include "ui/common/VeskPaths.h"
#include "ui/editor/HeaderRig.h"
#include "ui/presets/PatchMutation.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/VeskPresetBrowser.h"
#include "ui/presets/VeskPresetSaveDialog.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** The editor (CONTROLS open) with a pack preset in the library, and the browser's MUTATE overlay opened from the preset bar. */
struct MutateInEditor
{
    MutateInEditor()
    {
        writeLibraryPreset (VeskPaths::presetsDir(), "Core/Presets/Glass Keys.xml",
                            [] (VeskPresetMeta& m) { m.type = "Keys"; });
        rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Controls), false, nullptr);
        rig.openHeader();
        rig.click (panel().presetBox);
        browser = panel().presetBrowser.get();
        peer = std::make_unique<PeerDriver> (*browser);
    }

    VeskEditorContent& panel() { return rig.panel(); }
    VeskPresetBrowserContent& content() { return browser->content; }
    VeskPresetMutateOverlay& overlay() { return content().mutateOverlay; }
    void click (juce::Component& c) { peer->click (browser->getLocalPoint (&c, c.getLocalBounds().getCentre())); }
    void openMutate()
    {
        click (content().mutateButton);
        ASSERT_TRUE (overlay().isShowing());
    }
    veskmutate::ParamMap values() { return veskmutate::currentValues (rig.processor().getParameterState()); }
    /** Every parameter holds the map's value, as setting it would leave it (discrete ones on their steps). */
    void expectPatchIs (const veskmutate::ParamMap& map)
    {
        auto& state = rig.processor().getParameterState();
        const auto now = values();
        for (const auto& [id, value] : map)
            if (auto* p = state.getParameter (id))
                EXPECT_NEAR (now.at (id), p->convertFrom0to1 (p->convertTo0to1 (value)),
                             1.0e-4f * (1.0f + std::abs (value)))
                    << id;
    }

    ScopedDisplays displays { { displayOf ({ 0, 0, 1920, 1080 }) } };
    HeaderOnDesktop rig;
    VeskPresetBrowser* browser = nullptr;
    std::unique_ptr<PeerDriver> peer;
};
} // namespace

TEST (PanelMutation, LoadWhileAnotherCellPlaysRecordsExactlyOneMutateStep)
{
    MutateInEditor m;
    m.openMutate();
    auto& o = m.overlay();
    const auto before = m.values();
    const int steps = m.rig.undoSteps();

    m.click (o.cells[1].playButton);
    EXPECT_TRUE (m.panel().mutateAuditionActive());
    const auto chosen = o.variations[2];
    m.click (o.cells[2].loadButton);
    m.rig.flushParameters();
    EXPECT_FALSE (m.panel().mutateAuditionActive());
    EXPECT_FALSE (o.isVisible());
    EXPECT_EQ (m.rig.undoSteps(), steps + 1);
    EXPECT_EQ (m.rig.undo().getUndoDescription(), "Mutate");
    m.expectPatchIs (chosen);
    EXPECT_TRUE (m.rig.processor().isPresetModified());

    ASSERT_TRUE (m.rig.undo().undo());
    m.expectPatchIs (before);
}

TEST (PanelMutation, KeepProposesANewPresetNamedAfterTheLoadedOne)
{
    MutateInEditor m;
    m.openMutate();
    m.click (m.overlay().cells[0].keepButton);
    auto* dialog = m.panel().presetSaveDialog.get();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->content.nameField.getText(), "Mutation v2") << "an unnamed patch";
    EXPECT_EQ (m.rig.undo().getUndoDescription(), "Mutate");
    dialog->setVisible (false);

    // A preset of a pack folder is kept as a new preset of User.
    auto& c = m.content();
    c.selectPresetFileRow (VeskPaths::presetsDir().getChildFile ("Core/Presets/Glass Keys.xml"));
    m.click (c.loadButton);
    ASSERT_EQ (m.panel().currentPresetMeta.name, "Glass Keys");
    m.openMutate();
    m.click (m.overlay().cells[3].keepButton);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->content.nameField.getText(), "Glass Keys v2");
    EXPECT_TRUE (dialog->content.packCombo.getText().equalsIgnoreCase ("User")) << dialog->content.packCombo.getText();
    EXPECT_TRUE (dialog->content.isUpdate) << "saved as a copy of the loaded preset, which it names as its parent";
}

TEST (PanelMutation, StopGivesTheAuditionBackAndKeepsAKnobTurnedMeanwhile)
{
    MutateInEditor m;
    m.openMutate();
    auto& o = m.overlay();
    m.rig.flushParameters();
    const auto before = m.values();
    const int steps = m.rig.undoSteps();

    // PLAY then STOP: the patch is back and the history unchanged.
    m.click (o.cells[4].playButton);
    m.expectPatchIs (o.variations[4]);
    m.click (o.cells[4].playButton);
    m.rig.flushParameters();
    EXPECT_FALSE (m.panel().mutateAuditionActive());
    m.expectPatchIs (before);
    EXPECT_EQ (m.rig.undoSteps(), steps);
    EXPECT_FALSE (m.rig.processor().isPresetModified());

    // PLAY, turn GAIN on the panel, STOP: the turn stays, with its undo step.
    // The browser is moved off the editor first, as a user does to reach its knobs.
    m.click (o.cells[6].playButton);
    m.browser->setTopLeftPosition (1000, 0);
    auto& gainKnob = m.panel().controlKnobs[11];
    ASSERT_TRUE (gainKnob.isShowing());
    const auto knobCentre = m.rig.driver->centreOf (gainKnob);
    const bool up = gainKnob.valueToProportionOfLength (gainKnob.getValue()) < 0.5;
    m.rig.driver->drag (knobCentre, knobCentre + juce::Point<int> (0, up ? -60 : 60));
    const float turned = m.values().at ("gain");
    ASSERT_GT (std::abs (turned - o.variations[6].at ("gain")), 0.5f) << "the drag moved GAIN";
    // STOP before the parameter state's own flush has filed the turn anywhere.
    m.click (o.cells[6].playButton);
    m.rig.flushParameters();

    EXPECT_FLOAT_EQ (m.values().at ("gain"), turned) << "the knob keeps its value";
    auto expected = before;
    expected.erase ("gain");
    m.expectPatchIs (expected);
    EXPECT_EQ (m.rig.undoSteps(), steps + 1) << "the turn is in the history, the audition is not";
    EXPECT_TRUE (m.rig.processor().isPresetModified());
    ASSERT_TRUE (m.rig.undo().undo());
    EXPECT_NE (m.values().at ("gain"), turned) << "undo takes the turn back";
}

TEST (PanelMutation, ClosingTheEditorWhileAVariationPlaysGivesThePatchBack)
{
    MutateInEditor m;
    m.openMutate();
    m.rig.flushParameters();
    const auto before = m.values();
    m.click (m.overlay().cells[2].playButton);
    ASSERT_TRUE (m.panel().mutateAuditionActive());
    m.expectPatchIs (m.overlay().variations[2]);

    // The host closes the editor: what it keeps is the user's patch, not the trial.
    m.peer.reset();
    m.browser = nullptr;
    m.rig.driver.reset();
    m.rig.window.reset();
    m.rig.editor.reset();
    m.rig.flushParameters();
    m.expectPatchIs (before);
}
