/*
 * Puts the editor into a known state with the mouse, the buttons or a direct load, then types keys
 * and checks the nodes, the raster, the undo stack and the window's visibility. Most keys go
 * through CurveWindowRig::key, and keyPressed is called directly where the test needs to know
 * whether the editor takes the key. Order matters throughout: Escape works through its stages one
 * press at a time, and undo and redo checks build on the step before them.
 */
#include "CurveWindowRig.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;
using vesktest::ui::drainMessages;

// The curve editor's keys, typed into the real window with the editor focused.

namespace
{
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

/** Selects node i by clicking it. */
void select (CurveWindowRig& rig, int i)
{
    // The click goes to where the node is now, so the curve must be loaded first. A failed ASSERT
    // returns from this helper only; the calling test carries on.
    const auto& n = rig.editor().nodes[(size_t) i];
    rig.driver.click (rig.at (n.x, n.y));
    ASSERT_TRUE (rig.editor().nodes[(size_t) i].selected);
}
} // namespace

TEST (CurveKeys, EscapeEndsTheGainShiftThenDropsTheBrushThenCancels)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    int reverts = 0;
    e.onRevert = [&reverts] { ++reverts; };
    // One press leads from the bands to PEN, where the gain shift moves the samples of penCurve
    // instead of the bands.
    rig.press (e.modeButton);
    ASSERT_TRUE (rig.choose (e.brushButton, 2));
    ASSERT_EQ (e.brush, (int) VeskDrawEditor::brushSine);
    const auto drawn = e.penCurve;

    // Alt on the canvas shifts the gain; Escape while the button is held puts it back.
    rig.driver.pressAt (rig.at (0.5f, 0.0f), alt);
    // From 0 to 9 dB the curve rises by about 9; the check asks for more than 8 because mouse
    // positions are whole pixels.
    rig.driver.moveHeldTo (rig.at (0.5f, 9.0f));
    ASSERT_GT (e.penCurve[e.penCurve.size() / 2], 8.0f);
    rig.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (e.penCurve, drawn);
    // The button comes up at 12 dB, after the shift has ended: neither this move nor the release
    // may bring the shift back.
    rig.driver.releaseAt (rig.at (0.5f, 12.0f));
    EXPECT_EQ (e.penCurve, drawn);
    EXPECT_EQ (e.brush, (int) VeskDrawEditor::brushSine);
    EXPECT_TRUE (e.isVisible());

    // The first Escape was spent on the shift and left the brush chosen, so this one clears the
    // brush and the window stays open.
    rig.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (e.brush, 0);
    EXPECT_EQ (e.brushButton.getButtonText(), "BRUSH");
    EXPECT_TRUE (e.isVisible());
    EXPECT_EQ (reverts, 0);

    // With no shift and no brush left, Escape closes the editor, and onRevert runs once.
    rig.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (e.isVisible());
    EXPECT_EQ (reverts, 1);
}

TEST (CurveKeys, DeleteRemovesSelectedInteriorNodesAndBandsButNeverTheLastOne)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    // Four nodes have three segments. Their types all differ, so the lists show which entry went:
    // removing node 2 drops entry 2, type 4.
    rig.load ({ { 0.0f, 0.0f }, { 0.3f, 0.5f }, { 0.6f, -0.5f }, { 1.0f, 0.0f } }, { 0.0f, 0.2f, 0.0f }, { 1, 3, 4 });
    select (rig, 2);
    rig.key (juce::KeyPress::deleteKey);
    ASSERT_EQ (e.nodes.size(), 3u);
    EXPECT_FLOAT_EQ (e.nodes[1].x, 0.3f);
    // The merged segment keeps the bend and type of the one that ended at the node.
    EXPECT_EQ (e.segTypes, (std::vector<int> { 1, 3 }));
    EXPECT_EQ (e.bends, (std::vector<float> { 0.0f, 0.2f }));
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Backspace with nothing selected: a step, nothing removed.
    e.deselectAllNodes();
    rig.key (juce::KeyPress::backspaceKey);
    EXPECT_EQ (e.nodes.size(), 3u);
    EXPECT_EQ (e.undoStack.size(), 2u);

    // In PEN mode Delete is taken and does nothing at all.
    rig.press (e.modeButton);
    ASSERT_EQ (e.mode, VeskDrawEditor::penMode);
    // Counted after the switch to PEN, so a step taken by the switch itself would not matter.
    const auto steps = e.undoStack.size();
    const auto raster = e.penCurve;
    // Called directly for its result: true tells JUCE that the key is used up, so it is not
    // offered to parent components.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    rig.key (juce::KeyPress::deleteKey);
    EXPECT_EQ (e.undoStack.size(), steps);
    EXPECT_EQ (e.penCurve, raster);

    // Every EQ band selected: only the first is left.
    CurveWindowRig eqRig (CurveWindowRig::eq);
    auto& q = eqRig.editor();
    eqRig.loadBands ({ { 0.2f, 3.0f, 1, 0.7f }, { 0.5f, -3.0f, 0, 1.0f }, { 0.8f, 6.0f, 2, 0.7f } });
    // The flags are set directly, which selects all the bands at once without relying on clicks.
    for (auto& band : q.nodes)
        band.selected = true;
    eqRig.key (juce::KeyPress::deleteKey);
    ASSERT_EQ (q.nodes.size(), 1u);
    EXPECT_FLOAT_EQ (q.nodes[0].x, 0.2f);
    // Type 1 belonged to the first band, so the type list was cut together with the nodes.
    EXPECT_EQ (q.eqTypes, (std::vector<int> { 1 }));
}

TEST (CurveKeys, ArrowsNudgeByAGridStepAndTheUndoChordsWalkTheSteps)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        int gridClicks; // GRID button clicks from the default 8
        bool split;
        int key;
        // The expected move. With GRID off, x goes by 1/32 and y by 2/16 for draw, whose values
        // run from -1 to 1, or by 1/16 for mseg. At GRID 8 with the split on, a step in x is 1/16,
        // half of 1/8.
        float dx, dy;
    };
    // GRID 8 -> 12 -> 16 -> 24 -> 32 -> OFF after five clicks.
    const std::vector<Row> rows = {
        { CurveWindowRig::draw, 5, false, juce::KeyPress::rightKey, 1.0f / 32.0f, 0.0f },
        { CurveWindowRig::draw, 5, false, juce::KeyPress::upKey, 0.0f, 2.0f / 16.0f },
        { CurveWindowRig::mseg, 5, false, juce::KeyPress::downKey, 0.0f, -1.0f / 16.0f },
        { CurveWindowRig::mseg, 0, true, juce::KeyPress::leftKey, -1.0f / 16.0f, 0.0f },
        { CurveWindowRig::mseg, 0, false, juce::KeyPress::upKey, 0.0f, 0.25f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.gridClicks) + " " + juce::String (row.key));
        CurveWindowRig rig (row.kind);
        auto& e = rig.editor();
        for (int i = 0; i < row.gridClicks; ++i)
            rig.press (e.gridButton);
        if (row.split)
            rig.press (e.splitGridButton);
        rig.load ({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } });
        select (rig, 1);
        // A copy, because the key changes the node in place and the undo checks need the old
        // values.
        const auto before = e.nodes[1];
        rig.key (row.key);
        EXPECT_NEAR (e.nodes[1].x - before.x, row.dx, 1.0e-6f);
        EXPECT_NEAR (e.nodes[1].y - before.y, row.dy, 1.0e-6f);
        // Selecting the node by a click took no step, so the nudge is the only one on the stack.
        ASSERT_EQ (e.undoStack.size(), 1u);

        // An arrow with a modifier is not the editor's.
        for (const auto mods : { shift, alt, ctrl })
        {
            // False lets JUCE offer the key to others; typing it as well shows that the full route
            // through the window adds no step either.
            EXPECT_FALSE (e.keyPressed (juce::KeyPress (row.key, mods, 0)));
            rig.key (row.key, mods);
        }
        EXPECT_EQ (e.undoStack.size(), 1u);

        rig.key ('Z', ctrl, 'z');
        EXPECT_FLOAT_EQ (e.nodes[1].x, before.x);
        EXPECT_FLOAT_EQ (e.nodes[1].y, before.y);
        rig.key ('Y', ctrl, 'y');
        EXPECT_NEAR (e.nodes[1].y - before.y, row.dy, 1.0e-6f);
        // Undoes once more so that the second redo chord, Ctrl+Shift+Z, has a step to bring back.
        rig.key ('Z', ctrl, 'z');
        rig.key ('Z', ctrl.withFlags (juce::ModifierKeys::shiftModifier), 'Z');
        EXPECT_NEAR (e.nodes[1].x - before.x, row.dx, 1.0e-6f);
    }
}

TEST (CurveKeys, ReturnCommitsTheCurve)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    juce::String applied;
    e.onApplyText = [&applied] (const juce::String& text, bool) { applied = text; };
    rig.load ({ { 0.0f, 0.25f }, { 1.0f, 0.75f } });
    rig.key (juce::KeyPress::returnKey);
    // Only the start is compared, as the bends, segment types and loop follow the nodes in the
    // text. An empty string here would mean the callback never ran.
    EXPECT_TRUE (applied.startsWith ("N 0.0000,0.2500 1.0000,0.7500"));
    EXPECT_FALSE (e.isVisible());
}
