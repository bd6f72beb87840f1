// The SHAPE combo's DRAW... entry: an LFO slot becomes an MSEG slot whose
// curve is a drawn copy of its shape, in one undo step, with the drawer
// switched to the MSEG controls.
#include "../editor/PanelRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;

namespace
{
// This id lies far above the shape entries, whose ids are the shape value plus one: SAW is entry 3
// and value 2.
constexpr int drawItem = 1000;
// Seventeen nodes sit 1/16 of a cycle apart on 0.5 + 0.5 * sin (2 * pi * x): at x = 0.0625 the
// sine is 0.3827, which gives 0.6913. The two lists after the nodes hold sixteen numbers each, one
// per segment.
const juce::String sineText =
    "N 0.0000,0.5000 0.0625,0.6913 0.1250,0.8536 0.1875,0.9619 0.2500,1.0000 0.3125,0.9619 0.3750,0.8536 "
    "0.4375,0.6913 0.5000,0.5000 0.5625,0.3087 0.6250,0.1464 0.6875,0.0381 0.7500,0.0000 0.8125,0.0381 "
    "0.8750,0.1464 0.9375,0.3087 1.0000,0.5000 | 0.0037 0.0107 0.0160 0.0188 0.0188 0.0160 0.0107 0.0037 "
    "-0.0037 -0.0107 -0.0160 -0.0188 -0.0188 -0.0160 -0.0107 -0.0037 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 | L 0.0000 "
    "1.0000";
const juce::String squareText =
    "N 0.0000,1.0000 0.5000,0.0000 1.0000,0.0000 | 0.0000 0.0000 | 2 2 | L 0.0000 1.0000";

// The slot index is zero-based while the names count from one, so index 1 here goes with "lfo2" in
// the state and "MOD 2" in the undo text.
struct DrawRig : vesktest::ui::PanelRig
{
    /** Slot 2 active as an LFO with `shape` (0 SINE .. 9 ROSSLER) and the polarity given, shown in the drawer. */
    explicit DrawRig (int shape, bool bipolar = true)
    {
        processor().setLfoActive (1, true, nullptr); // stored, so a reload keeps it on
        auto& p = processor();
        // This curve matches no drawn shape, so the tests can tell whether a pick left it alone,
        // replaced it or brought it back.
        p.setMsegModel (1, "N 0.0000,0.2000 1.0000,0.9000 | 0.5000 | 0 | L 0.0000 1.0000", nullptr);
        p.getModEngine().slots[1].bipolar = bipolar;
        // Mode 1 differs from the 2 that DRAW sets, which makes both the change and its undo
        // visible.
        p.getModEngine().slots[1].envMode = 1;
        setParam ("lfo2_shape", (float) shape);
        // Polarity and mode were set straight on the engine. These writes put them and the curve
        // into the state tree, where stored() and storedMseg() look; the null undo manager keeps
        // the writes out of the history.
        p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
        p.writeMsegsToTree (p.getParameterState().state, nullptr);
        build();
        panel->setFocusedLfo (1);
        p.getParameterState().copyState(); // the shape reaches the state before the history starts
        // Must come last, as the tests expect exactly one step after a pick.
        undo().clearUndoHistory();
    }

    VeskPickCombo& shapeCombo() { return panel->lfoModules[1].shapeCombo; }

    /** Opens the SHAPE combo's popup as a click does and answers it. */
    void pick (int id)
    {
        shapeCombo().showPopup();
        // A failed ASSERT leaves this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE (script.menuOpen());
        ASSERT_TRUE (script.chooseId (id));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    juce::UndoManager& undo() { return processor().getUndoManager(); }
    const tarvol::SlotConfig& slot() { return processor().getModEngine().slots[1]; }
    // Takes the suffix alone: "Source" reads lfo2Source. An absent property gives a void var,
    // which casts to 0 or false.
    juce::var stored (const char* field) { return processor().getParameterState().state.getProperty ("lfo2" + juce::String (field)); }
    // Rows are found by their zero-based "lfo" property, not by position; without a row for the
    // slot the result is an empty string.
    juce::String storedMseg()
    {
        for (const auto& row : processor().getParameterState().state.getChildWithName ("modMsegs"))
            if ((int) row.getProperty ("lfo") == 1)
                return row.getProperty ("model").toString();
        return {};
    }
    // The raw value is in plain units, so SAW reads 2.0 and not a 0..1 fraction.
    float shapeValue() { return processor().getParameterState().getRawParameterValue ("lfo2_shape")->load(); }

    DialogScript script;
};
} // namespace

TEST (DrawShapeMenu, TheShapeListEndsWithDrawAndShapesStillPickAsBefore)
{
    DrawRig rig (0);
    rig.pick (3); // SAW
    const auto& items = rig.script.menus.back();
    // The size is unsigned, so the lookup of the last but one item needs this check first.
    ASSERT_GE (items.size(), 3u);
    EXPECT_TRUE (items[items.size() - 2].separator);
    EXPECT_EQ (items.back().id, drawItem);
    EXPECT_EQ (items.back().text, "DRAW...");
    EXPECT_TRUE (items.back().enabled);
    EXPECT_FALSE (items.back().ticked);

    EXPECT_EQ (rig.shapeValue(), 2.0f);
    EXPECT_EQ (rig.slot().source.get(), tarvol::SourceType::lfo);
    // Picking an ordinary shape must not touch the curve kept for the slot.
    EXPECT_EQ (rig.storedMseg(), "N 0.0000,0.2000 1.0000,0.9000 | 0.5000 | 0 | L 0.0000 1.0000");
}

TEST (DrawShapeMenu, DrawMakesAnMsegSlotFromTheShapeInOneStep)
{
    // Pairs a shape value with the curve it must become. PERLIN RND and LORENZ are expected to
    // give the sine's curve.
    const std::pair<int, juce::String> cases[] = {
        { 3, squareText },
        { 1, "N 0.0000,0.0000 0.5000,1.0000 1.0000,0.0000 | 0.0000 0.0000 | 1 1 | L 0.0000 1.0000" },
        { 2, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.0000 1.0000" },
        { 0, sineText },
        { 7, sineText }, // PERLIN RND
        { 8, sineText }, // LORENZ
    };
    // Guards the literal itself: a space lost where its pieces join would otherwise show up as a
    // puzzling curve mismatch.
    ASSERT_EQ (sineText.length(), 413);
    for (const auto& [shape, text] : cases)
    {
        SCOPED_TRACE (shape);
        DrawRig rig (shape);
        rig.pick (drawItem);
        EXPECT_EQ (rig.undo().getUndoDescriptions().size(), 1);
        EXPECT_EQ (rig.undo().getUndoDescription(), "Draw MOD 2");
        EXPECT_EQ (rig.storedMseg(), text);
        // The running engine must hold the same curve as the state, or the sound and a saved
        // session would differ.
        EXPECT_EQ (rig.processor().getModEngine().msegs[1].text, text);
        EXPECT_EQ ((int) rig.stored ("Source"), 8);
        // Mode 2 is the one the drawer's mode combo calls LOOP, so the drawn cycle repeats as the
        // LFO did.
        EXPECT_EQ ((int) rig.stored ("EnvMode"), 2);
        EXPECT_EQ ((int) rig.stored ("Domain"), 0);
        EXPECT_FALSE ((bool) rig.stored ("MsegPerVoice"));
        EXPECT_EQ (rig.slot().source.get(), tarvol::SourceType::mseg);
        EXPECT_EQ ((int) rig.slot().envMode, 2);
        // The combo keeps its selection and the parameter its value.
        EXPECT_EQ (rig.shapeValue(), (float) shape);
        EXPECT_EQ (rig.shapeCombo().getSelectedId(), shape + 1);
        // The drawer now shows the MSEG slot's controls.
        EXPECT_TRUE (rig.panel->lfoModules[1].msegEditButton.isVisible());
        EXPECT_FALSE (rig.shapeCombo().isVisible());
    }
}

TEST (DrawShapeMenu, DrawKeepsThePolarity)
{
    for (const bool bipolar : { true, false })
    {
        SCOPED_TRACE (bipolar);
        DrawRig rig (3, bipolar);
        rig.pick (drawItem);
        EXPECT_EQ ((bool) rig.slot().bipolar, bipolar);
        EXPECT_EQ ((int) rig.stored ("Polarity"), bipolar ? 1 : 0);
    }
}

TEST (DrawShapeMenu, UndoBringsBackTheLfoAndItsEarlierCurveInOneStep)
{
    DrawRig rig (3);
    rig.pick (drawItem);
    rig.panel->undoOrRedo (false); // the UNDO arrow
    // The rig started with an empty history, so nothing left to undo after one step proves that
    // source, mode and curve changed together.
    EXPECT_FALSE (rig.undo().canUndo());
    EXPECT_TRUE (rig.undo().canRedo());
    EXPECT_EQ ((int) rig.stored ("Source"), 0);
    EXPECT_EQ ((int) rig.stored ("EnvMode"), 1);
    EXPECT_EQ (rig.storedMseg(), "N 0.0000,0.2000 1.0000,0.9000 | 0.5000 | 0 | L 0.0000 1.0000");
    EXPECT_EQ (rig.slot().source.get(), tarvol::SourceType::lfo);
    // Undo has to reach the engine too, not just the tree.
    EXPECT_EQ (rig.processor().getModEngine().msegs[1].text, rig.storedMseg());
}

TEST (DrawShapeMenu, ASlotThatIsNoLfoIsLeftAsItIs)
{
    DrawRig rig (3);
    rig.processor().setLfoSource (1, tarvol::SourceType::step);
    // Drops whatever the source change recorded, so that canUndo() below speaks of the draw pick
    // alone.
    rig.undo().clearUndoHistory();
    rig.panel->shapeMenuPicked (1, drawItem); // the combo is hidden for a STEP slot
    EXPECT_EQ (rig.slot().source.get(), tarvol::SourceType::step);
    EXPECT_EQ (rig.storedMseg(), "N 0.0000,0.2000 1.0000,0.9000 | 0.5000 | 0 | L 0.0000 1.0000");
    EXPECT_FALSE (rig.undo().canUndo());
    // False tells the caller that the pick was not handled here; id 4 is shape value 3, the
    // square.
    EXPECT_FALSE (rig.panel->shapeMenuPicked (1, 4)) << "a shape entry is the combo's own";
}
