#include "CurveWindowRig.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;
using vesktest::ui::drainMessages;
using Node = VeskDrawEditor::Node;

// Brushes chosen from the BRUSH menu and painted with the mouse in the real window.

namespace
{
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
constexpr float edge = 1.0f / 2048.0f;

/** The node nearest to x, or null when none lies within `within`. */
const Node* nodeNear (const VeskDrawEditor& e, float x, float within = 0.0005f)
{
    const Node* best = nullptr;
    for (const auto& n : e.nodes)
        if (std::abs (n.x - x) <= within && (best == nullptr || std::abs (n.x - x) < std::abs (best->x - x)))
            best = &n;
    return best;
}

float rasterAt (const VeskDrawEditor& e, float x)
{
    const int n = (int) e.penCurve.size();
    return e.penCurve[(size_t) juce::jlimit (0, n - 1, (int) std::round (x * (float) (n - 1)))];
}

void chooseBrush (CurveWindowRig& rig, int brush) { ASSERT_TRUE (rig.choose (rig.editor().brushButton, brush + 1)); }
} // namespace

TEST (CurveBrush, AFastSawDragPaintsEveryCellItCrossedWithEdgesJustInsideTheCellEnd)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    chooseBrush (rig, VeskDrawEditor::brushSaw);
    EXPECT_EQ (e.brushButton.getButtonText(), "BRUSH: SAW");

    // One move jumps from cell 2 to cell 7 of GRID 8.
    rig.driver.drag (rig.at (2.5f / 8.0f, 0.5f), rig.at (7.5f / 8.0f, 0.5f), 1);
    for (int cell = 2; cell <= 7; ++cell)
    {
        SCOPED_TRACE (cell);
        const float x0 = (float) cell / 8.0f, x1 = (float) (cell + 1) / 8.0f;
        const auto* start = nodeNear (e, x0, 0.00001f);
        const auto* top = nodeNear (e, x1 - edge, 0.00001f);
        ASSERT_NE (start, nullptr);
        ASSERT_NE (top, nullptr);
        EXPECT_FLOAT_EQ (start->y, -1.0f);
        EXPECT_NEAR (top->y, 0.5f, 0.01f);
        EXPECT_LT (rasterAt (e, x0 + 0.25f / 8.0f), rasterAt (e, x0 + 0.75f / 8.0f));
    }
    // The cells it never crossed gain no nodes; the line runs from its first node into the first cell.
    EXPECT_EQ (nodeNear (e, 1.0f / 8.0f, 0.05f), nullptr);
    EXPECT_EQ (e.nodes.front().x, 0.0f);
    EXPECT_EQ (e.nodes.front().y, 0.0f);
    EXPECT_EQ (e.nodes.size(), 2u + 6u * 2u);
    EXPECT_NEAR (e.nodes.back().y, -1.0f, 1.0e-6f);
    ASSERT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_EQ (e.nodes.size(), 2u);

    // Escape drops the brush; a plain drag then edits nodes again.
    rig.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (e.brush, 0);
    EXPECT_EQ (e.brushButton.getButtonText(), "BRUSH");
    EXPECT_TRUE (e.isVisible());
}

TEST (CurveBrush, AnAddBlendSweptBackAndForthOverACellDoesNotAccumulate)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.3f }, { 1.0f, 0.3f } });
    chooseBrush (rig, VeskDrawEditor::brushTri);

    const float middle3 = 3.5f / 8.0f, middle4 = 4.5f / 8.0f;
    rig.driver.drag (rig.at (middle3, 0.5f), { { rig.at (middle4, 0.5f), alt }, { rig.at (middle3, 0.5f), alt },
                                               { rig.at (middle4, 0.5f), alt }, { rig.at (middle3, 0.5f), alt } },
                     alt);
    // One pass lifts the middle of each cell by the cursor's height above the line, 0.2.
    EXPECT_NEAR (rasterAt (e, middle3), 0.5f, 0.02f);
    EXPECT_NEAR (rasterAt (e, middle4), 0.5f, 0.02f);
    EXPECT_NEAR (rasterAt (e, 3.0f / 8.0f), 0.3f, 0.01f);
    // Outside the cells the line is as it was.
    EXPECT_NEAR (rasterAt (e, 0.1f), 0.3f, 1.0e-4f);
    EXPECT_NEAR (rasterAt (e, 0.9f), 0.3f, 1.0e-4f);
    EXPECT_EQ (e.blendMode, 0);

    // Alt+Shift at the top multiplies the line by the shape: the cell's edge drops to 0.
    e.undo();
    rig.driver.drag (rig.at (middle3, 1.0f) + juce::Point<int> (0, 1), rig.at (middle3 + 0.01f, 1.0f) + juce::Point<int> (0, 1),
                     2, alt.withFlags (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (rasterAt (e, middle3), 0.3f, 0.02f);
    EXPECT_NEAR (rasterAt (e, 3.0f / 8.0f + 0.002f), 0.0f, 0.02f);
}

TEST (CurveBrush, CtrlDragsSetTheCellWidthAndReleasingCtrlPaintsFromWhereTheyBegan)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    chooseBrush (rig, VeskDrawEditor::brushSaw);

    // Ctrl+Alt over three grid steps of GRID 8: whole steps.
    const auto ctrlAlt = ctrl.withFlags (juce::ModifierKeys::altModifier);
    rig.driver.drag (rig.at (0.26f, 0.0f), { { rig.at (0.4f, 0.0f), ctrlAlt }, { rig.at (0.61f, 0.0f), ctrlAlt } }, ctrlAlt);
    EXPECT_FLOAT_EQ (e.brushWidth, 3.0f / 8.0f);
    EXPECT_EQ (e.nodes.size(), 2u);
    EXPECT_TRUE (e.undoStack.empty());

    // A Ctrl-click clears it.
    rig.driver.click (rig.at (0.5f, 0.0f), ctrl);
    EXPECT_EQ (e.brushWidth, 0.0f);

    // A free width of a quarter, then Ctrl let go at x = 0.6: cell 1 counted from 0.25 paints at once.
    rig.driver.drag (rig.at (0.25f, 0.0f), { { rig.at (0.5f, 0.0f), ctrl }, { rig.at (0.6f, 0.5f), {} } }, ctrl);
    EXPECT_NEAR (e.brushWidth, 0.25f, 0.002f);
    const auto* start = nodeNear (e, 0.5f, 0.002f);
    const auto* top = nodeNear (e, 0.75f - edge, 0.002f);
    ASSERT_NE (start, nullptr);
    ASSERT_NE (top, nullptr);
    EXPECT_FLOAT_EQ (start->y, -1.0f);
    EXPECT_NEAR (top->y, 0.5f, 0.01f);
    EXPECT_EQ (nodeNear (e, 0.25f, 0.002f), nullptr);
    EXPECT_EQ (e.undoStack.size(), 1u);
}

TEST (CurveBrush, ShiftDragsPaintHeldStepsAndTheEqPenTakesTheBrushShape)
{
    {
        CurveWindowRig rig (CurveWindowRig::draw);
        auto& e = rig.editor();
        rig.load ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
        rig.driver.drag (rig.at (1.5f / 8.0f, 0.5f), rig.at (2.5f / 8.0f, 0.5f), 4, shift);
        for (const float x : { 1.1f / 8.0f, 1.9f / 8.0f, 2.5f / 8.0f })
            EXPECT_NEAR (rasterAt (e, x), 0.5f, 0.01f) << x;
        EXPECT_NEAR (rasterAt (e, 3.5f / 8.0f), 0.0f, 1.0e-4f);
        ASSERT_NE (nodeNear (e, 1.0f / 8.0f, 1.0e-5f), nullptr);
        EXPECT_EQ (e.undoStack.size(), 1u);
    }
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        rig.press (e.modeButton);
        ASSERT_EQ (e.mode, VeskDrawEditor::penMode);
        chooseBrush (rig, VeskDrawEditor::brushSine);
        rig.driver.drag (rig.at (3.5f / 8.0f, 12.0f), rig.at (3.6f / 8.0f, 12.0f), 2);
        EXPECT_NEAR (rasterAt (e, 3.5f / 8.0f), 12.0f, 0.3f);
        EXPECT_NEAR (rasterAt (e, 3.0f / 8.0f), 0.0f, 0.3f);
        EXPECT_NEAR (rasterAt (e, 3.25f / 8.0f), 12.0f * std::sin (juce::MathConstants<float>::pi * 0.25f), 0.5f);
        EXPECT_NEAR (rasterAt (e, 5.5f / 8.0f), 0.0f, 1.0e-4f);

        // Alt in the EQ kind shifts the gain instead of painting.
        const auto before = e.penCurve;
        rig.driver.drag (rig.at (0.8f, 0.0f), rig.at (0.8f, 6.0f), 4, alt);
        EXPECT_NEAR (rasterAt (e, 5.5f / 8.0f), 6.0f, 0.3f);
        EXPECT_NEAR (rasterAt (e, 3.5f / 8.0f) - before[(size_t) std::round (3.5f / 8.0f * (float) (before.size() - 1))], 6.0f, 0.3f);
    }
}
