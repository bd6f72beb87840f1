#include "../editor/PanelRig.h"
#include "CurveWindowRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;
using Node = VeskDrawEditor::Node;

namespace
{
using Moves = std::vector<std::pair<juce::Point<int>, juce::ModifierKeys>>;

Moves straightTo (juce::Point<int> from, juce::Point<int> to, int steps = 6, juce::ModifierKeys mods = {})
{
    Moves moves;
    for (int i = 1; i <= steps; ++i)
        moves.push_back ({ from + (to - from) * i / steps, mods });
    return moves;
}

const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

bool onMultiple (float v, float step) { return std::abs (v / step - std::round (v / step)) < 1.0e-4f; }
} // namespace

TEST (CurveNodeMouse, APressNearTwoNodesGrabsTheLowerIndexAndEndsKeepTheirX)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    // Nodes 1 and 2 lie 6 pixels apart: a press 1 pixel left of node 2 is within 7 of both.
    const float pixel = 1.0f / (float) (e.curveArea.getWidth() - 1);
    rig.load ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 0.5f + 6.0f * pixel, 0.5f }, { 1.0f, 0.5f } });
    const auto press = rig.at (0.5f + 5.0f * pixel, 0.5f);
    rig.driver.drag (press, press + juce::Point<int> (0, -40));
    EXPECT_GT (e.nodes[1].y, 0.6f);
    EXPECT_FLOAT_EQ (e.nodes[2].y, 0.5f);
    EXPECT_EQ (e.undoStack.size(), 1u);

    // End nodes move only up and down.
    rig.driver.drag (rig.at (0.0f, 0.5f), rig.at (0.3f, 0.9f));
    rig.driver.drag (rig.at (1.0f, 0.5f), rig.at (0.7f, 0.1f));
    EXPECT_EQ (e.nodes.front().x, 0.0f);
    EXPECT_NEAR (e.nodes.front().y, 0.9f, 0.01f);
    EXPECT_EQ (e.nodes.back().x, 1.0f);
    EXPECT_NEAR (e.nodes.back().y, 0.1f, 0.01f);

    // An interior node dragged past its neighbour stops 0.001 short of it, either way.
    rig.load ({ { 0.0f, 0.2f }, { 0.3f, 0.2f }, { 0.6f, 0.2f }, { 1.0f, 0.2f } });
    rig.driver.drag (rig.at (0.3f, 0.2f), rig.at (0.9f, 0.2f));
    EXPECT_NEAR (e.nodes[1].x, 0.599f, 1.0e-6f);
    e.undo();
    rig.driver.drag (rig.at (0.6f, 0.2f), rig.at (0.1f, 0.2f));
    EXPECT_NEAR (e.nodes[2].x, 0.301f, 1.0e-6f);

    // Each drag was one step; undo walks them back.
    const auto steps = e.undoStack.size();
    e.undo();
    EXPECT_NEAR (e.nodes[2].x, 0.6f, 1.0e-6f);
    EXPECT_NEAR (e.nodes[1].x, 0.3f, 1.0e-6f);
    EXPECT_EQ (e.undoStack.size(), steps - 1);
}

TEST (CurveNodeMouse, DraggedNodesLandOnTheGridOfTheToolbar)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        int grid;
        bool split, snap;
        juce::ModifierKeys mods;
        float xStep, yStep;
    };
    const std::vector<Row> rows = {
        { CurveWindowRig::draw, 0, false, true, {}, 1.0f / 16.0f, 0.25f },   // GRID OFF: 16 columns, 8 value steps
        { CurveWindowRig::draw, 8, true, true, {}, 1.0f / 16.0f, 0.5f },     // the split doubles the columns only
        { CurveWindowRig::draw, 8, false, false, alt, 1.0f / 8.0f, 0.5f },   // Alt snaps with SNAP off
        { CurveWindowRig::mseg, 8, false, true, {}, 1.0f / 8.0f, 0.25f },    // unipolar: 4 steps of 0.25
        { CurveWindowRig::mseg, 24, true, true, {}, 1.0f / 48.0f, 1.0f / 12.0f },
    };
    for (const auto& row : rows)
    {
        CurveWindowRig rig (row.kind);
        auto& e = rig.editor();
        e.gridDivisions = row.grid;
        e.splitGrid = row.split;
        e.snapOn = row.snap;
        const float low = row.kind == CurveWindowRig::draw ? -1.0f : 0.0f;
        rig.load ({ { 0.0f, low }, { 0.5f, low }, { 1.0f, low } });
        const float dropX = 0.37f, dropV = row.kind == CurveWindowRig::draw ? 0.41f : 0.63f;
        // A node on the bottom edge is grabbed from just inside the area.
        rig.driver.drag (rig.at (0.5f, low) - juce::Point<int> (0, 2), rig.at (dropX, dropV), 8, row.mods);
        const auto& n = e.nodes[1];
        SCOPED_TRACE (juce::String (row.grid) + (row.split ? " split" : "") + (row.snap ? " snap" : " alt"));
        EXPECT_TRUE (onMultiple (n.x, row.xStep)) << n.x;
        EXPECT_TRUE (onMultiple (n.y, row.yStep)) << n.y;
        EXPECT_NEAR (n.x, dropX, row.xStep * 0.5f + 0.002f);
        EXPECT_NEAR (n.y, dropV, row.yStep * 0.5f + 0.01f);
    }

    // Without SNAP or Alt the node follows the mouse freely.
    CurveWindowRig rig (CurveWindowRig::draw);
    rig.load ({ { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 1.0f, 0.0f } });
    rig.driver.drag (rig.at (0.5f, 0.0f), rig.at (0.37f, 0.41f));
    EXPECT_NEAR (rig.editor().nodes[1].x, 0.37f, 0.002f);
    EXPECT_NEAR (rig.editor().nodes[1].y, 0.41f, 0.01f);
}

TEST (CurveNodeMouse, CtrlDragPullsNearbyNodesWithAFallOff)
{
    // Node 2 is dragged; 3 lies 0.175 away (weight one half), 1 and 4 lie 0.35 away (weight 0).
    for (const bool ctrlAtPress : { true, false })
    {
        CurveWindowRig rig (CurveWindowRig::mseg);
        auto& e = rig.editor();
        // On whole pixels, so that the dragged node keeps its x exactly.
        const float d = (float) (e.curveArea.getWidth() - 1);
        const float x = std::round (0.4f * d) / d;
        rig.load ({ { 0.0f, 0.2f }, { x - 0.35f, 0.2f }, { x, 0.2f }, { x + 0.175f, 0.2f }, { x + 0.35f, 0.2f }, { 1.0f, 0.2f } });
        const auto from = rig.at (x, 0.2f);
        const auto middle = rig.at (x, 0.3f);
        const auto to = rig.at (x, 0.7f);
        auto moves = straightTo (from, middle, 4, ctrlAtPress ? ctrl : juce::ModifierKeys());
        const auto rest = straightTo (middle, to, 6, ctrl);
        moves.insert (moves.end(), rest.begin(), rest.end());
        rig.driver.drag (from, moves, ctrlAtPress ? ctrl : juce::ModifierKeys());

        SCOPED_TRACE (ctrlAtPress ? "Ctrl from the press" : "Ctrl in the middle of the drag");
        const float dragged = e.nodes[2].y - 0.2f;
        EXPECT_NEAR (e.nodes[2].y, 0.7f, 0.01f);
        // Only the Ctrl part of the drag pulls the neighbour.
        const float pulled = ctrlAtPress ? dragged : e.nodes[2].y - e.pyToAmp ((float) middle.y);
        EXPECT_NEAR (e.nodes[3].y - 0.2f, 0.5f * pulled, 1.0e-4f);
        EXPECT_FLOAT_EQ (e.nodes[1].y, 0.2f);
        EXPECT_FLOAT_EQ (e.nodes[4].y, 0.2f);
        EXPECT_FLOAT_EQ (e.nodes[0].y, 0.2f);
        EXPECT_EQ (e.undoStack.size(), 1u);
        EXPECT_FALSE (e.falloffActive); // the release ends the gesture
        e.undo();
        EXPECT_FLOAT_EQ (e.nodes[3].y, 0.2f);
    }
}

TEST (CurveNodeMouse, DoubleClicksRemoveInteriorNodesAndClicksAddThem)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.1f }, { 0.3f, 0.5f }, { 0.6f, 0.3f }, { 1.0f, 0.9f } }, { 0.4f, 0.25f, -0.5f },
              { veskcurvetext::exponential, veskcurvetext::curve, veskcurvetext::hold });

    // On an end node nothing happens, and no step is left behind.
    rig.driver.doubleClick (rig.at (0.0f, 0.1f));
    rig.driver.doubleClick (rig.at (1.0f, 0.9f));
    EXPECT_EQ (e.nodes.size(), 4u);
    EXPECT_TRUE (e.undoStack.empty());

    // On node 2 the segment ending there absorbs the next: its type and bend stay.
    rig.driver.doubleClick (rig.at (0.6f, 0.3f));
    ASSERT_EQ (e.nodes.size(), 3u);
    EXPECT_EQ (e.segTypes, (std::vector<int> { veskcurvetext::exponential, veskcurvetext::curve }));
    EXPECT_EQ (e.bends, (std::vector<float> { 0.4f, 0.25f }));
    EXPECT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_EQ (e.nodes.size(), 4u);
    EXPECT_EQ (e.segTypes[2], veskcurvetext::hold);

    // A click on empty canvas adds a selected node on the grid, splitting the segment under it.
    e.undoStack.clear();
    e.snapOn = true;
    rig.driver.click (rig.at (0.8f, 0.8f));
    ASSERT_EQ (e.nodes.size(), 5u);
    EXPECT_FLOAT_EQ (e.nodes[3].x, 0.75f);
    EXPECT_FLOAT_EQ (e.nodes[3].y, 0.75f);
    EXPECT_TRUE (e.nodes[3].selected);
    EXPECT_EQ (std::count_if (e.nodes.begin(), e.nodes.end(), [] (const Node& n) { return n.selected; }), 1);
    EXPECT_EQ (e.segTypes[2], veskcurvetext::curve); // the left part: a plain curve
    EXPECT_EQ (e.bends[2], 0.0f);
    EXPECT_EQ (e.segTypes[3], veskcurvetext::hold); // the right part keeps the old segment
    EXPECT_EQ (e.undoStack.size(), 1u);

    // A double click on empty canvas adds one node and keeps it.
    rig.driver.doubleClick (rig.at (0.45f, 0.05f));
    EXPECT_EQ (e.nodes.size(), 6u);
    EXPECT_EQ (e.undoStack.size(), 2u);
}

TEST (CurveNodeMouse, BendHandlesSetTheirSegmentAndAltShiftsEveryBend)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, -0.5f }, { 0.5f, 0.5f }, { 1.0f, -0.5f } }, { 0.0f, 0.2f }, { 0, 0 });
    // The first handle sits on the chord middle (x 0.25, value 0); dragged up to 0.3 the curve passes under the mouse.
    rig.driver.drag (rig.at (0.25f, 0.0f), rig.at (0.25f, 0.3f));
    EXPECT_NEAR (e.bends[0], 0.6f, 0.02f);
    EXPECT_FLOAT_EQ (e.bends[1], 0.2f);
    EXPECT_NEAR (e.penCurve[(size_t) (e.curveWidth / 4)], 0.3f, 0.02f);

    // The second handle at chord middle 0 plus half its bend; with Alt every bend moves by the same amount.
    const float before0 = e.bends[0];
    rig.driver.drag (rig.at (0.75f, 0.1f), rig.at (0.75f, -0.1f), 8, alt);
    EXPECT_NEAR (e.bends[1], -0.2f, 0.02f);
    EXPECT_NEAR (e.bends[0] - before0, e.bends[1] - 0.2f, 1.0e-5f);
    EXPECT_EQ (e.undoStack.size(), 2u);

    // LINE and HOLD segments have no handle: a press there starts a rubber band instead.
    rig.load ({ { 0.0f, -0.5f }, { 1.0f, 0.5f } }, { 0.0f }, { veskcurvetext::line });
    rig.driver.drag (rig.at (0.5f, 0.0f), rig.at (0.5f, 0.4f));
    EXPECT_EQ (e.bends[0], 0.0f);
}

TEST (CurveNodeMouse, RubberBandSelectsAndASelectionMovesTogether)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.2f }, { 0.2f, 0.2f }, { 0.4f, 0.2f }, { 0.6f, 0.2f }, { 0.8f, 0.2f }, { 1.0f, 0.2f } });
    const auto selected = [&e] {
        std::vector<int> s;
        for (size_t i = 0; i < e.nodes.size(); ++i)
            if (e.nodes[i].selected)
                s.push_back ((int) i);
        return s;
    };
    rig.driver.drag (rig.at (0.1f, 0.4f), rig.at (0.5f, 0.05f));
    EXPECT_EQ (selected(), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE (e.undoStack.empty()); // selecting is no edit

    // Shift held during the drag adds to what was selected; without it the band replaces it.
    const auto from = rig.at (0.7f, 0.4f);
    rig.driver.drag (from, { { from + juce::Point<int> (10, 10), {} }, { rig.at (0.9f, 0.05f), shift } });
    EXPECT_EQ (selected(), (std::vector<int> { 1, 2, 4 }));
    rig.driver.drag (from, { { rig.at (0.9f, 0.05f), {} } });
    EXPECT_EQ (selected(), (std::vector<int> { 4 }));

    // Shift-click toggles one node without a step.
    rig.driver.click (rig.at (0.2f, 0.2f), shift);
    rig.driver.click (rig.at (0.6f, 0.2f), shift);
    EXPECT_EQ (selected(), (std::vector<int> { 1, 3, 4 }));
    EXPECT_TRUE (e.undoStack.empty());

    // Dragging one of three moves all three by the same amount, off the grid even with SNAP.
    e.snapOn = true;
    rig.driver.drag (rig.at (0.6f, 0.2f), rig.at (0.63f, 0.47f));
    for (int i : { 1, 3, 4 })
        EXPECT_NEAR (e.nodes[(size_t) i].y, e.nodes[3].y, 1.0e-5f) << i;
    EXPECT_FALSE (onMultiple (e.nodes[3].y, 0.25f));
    EXPECT_GT (e.nodes[3].y, 0.4f);
    EXPECT_FLOAT_EQ (e.nodes[2].y, 0.2f);
    EXPECT_NEAR (e.nodes[1].x - 0.2f, e.nodes[3].x - 0.6f, 1.0e-5f);
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Pressing an unselected node first reduces the selection to it.
    rig.driver.drag (rig.at (0.4f, 0.2f), rig.at (0.4f, 0.1f));
    EXPECT_EQ (selected(), (std::vector<int> { 2 }));
    EXPECT_NEAR (e.nodes[1].y, e.nodes[3].y, 1.0e-5f);
}

TEST (CurveNodeMouse, TheSegmentMenuSetsTheTypeOfTheSegmentUnderTheMouse)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.0f }, { 0.4f, 0.5f }, { 1.0f, 0.0f } }, { 0.0f, 0.3f }, { veskcurvetext::curve, veskcurvetext::exponential });

    // At the right end of the curve the menu offers the last segment, its type ticked.
    rig.driver.rightClick (rig.at (1.0f, 0.8f));
    ASSERT_TRUE (rig.script.menuOpen());
    const auto& items = rig.script.menus.back();
    ASSERT_EQ (items.size(), 5u);
    const char* const captions[] = { "CURVE", "LINE", "HOLD (STEP)", "EXP", "S-CURVE" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (items[(size_t) i].id, i + 1);
        EXPECT_EQ (items[(size_t) i].text, captions[i]);
        EXPECT_EQ (items[(size_t) i].ticked, i == 3);
    }
    EXPECT_TRUE (e.undoStack.empty());
    ASSERT_TRUE (rig.script.chooseId (3));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (e.segTypes, (std::vector<int> { veskcurvetext::curve, veskcurvetext::hold }));
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Left of node 1 it is the first segment; dismissing changes nothing.
    rig.driver.rightClick (rig.at (0.2f, 0.8f));
    ASSERT_TRUE (rig.script.menuOpen());
    EXPECT_TRUE (rig.script.menus.back()[0].ticked);
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (e.segTypes[0], veskcurvetext::curve);
    EXPECT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_EQ (e.segTypes[1], veskcurvetext::exponential);
}

TEST (CurveNodeMouse, MsegLoopMarkersDragSnapAndReset)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.0f }, { 0.33f, 1.0f }, { 1.0f, 0.0f } });
    e.msegLoopStart = 0.1f;
    e.msegLoopEnd = 0.5f;
    const int stripY = rig.window.getLocalPoint (&e, e.loopStrip.getCentre()).y;
    const auto marker = [&] (float x) { return juce::Point<int> (rig.at (x, 0.0f).x, stripY); };

    // Over a marker the cursor offers a sideways drag.
    rig.driver.hover (marker (0.1f));
    EXPECT_EQ (e.juce::Component::getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    rig.driver.hover (marker (0.3f));
    EXPECT_EQ (e.juce::Component::getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The start marker cannot pass the end marker.
    rig.driver.drag (marker (0.1f), marker (0.8f));
    EXPECT_FLOAT_EQ (e.msegLoopStart, 0.5f);
    // With SNAP a node within 4 pixels gives its x, else the grid does.
    e.snapOn = true;
    rig.driver.drag (marker (0.5f), marker (0.33f) + juce::Point<int> (3, 0));
    EXPECT_FLOAT_EQ (e.msegLoopStart, 0.33f);
    rig.driver.drag (marker (0.5f), marker (0.7f));
    EXPECT_FLOAT_EQ (e.msegLoopEnd, 0.75f);
    EXPECT_EQ (e.undoStack.size(), 3u);

    // A double click puts a marker back to its end of the curve, one step each.
    e.undoStack.clear();
    rig.driver.doubleClick (marker (0.75f));
    EXPECT_FLOAT_EQ (e.msegLoopEnd, 1.0f);
    rig.driver.doubleClick (marker (0.33f));
    EXPECT_FLOAT_EQ (e.msegLoopStart, 0.0f);
    EXPECT_EQ (e.undoStack.size(), 2u);
    e.undo();
    EXPECT_FLOAT_EQ (e.msegLoopStart, 0.33f);
}

TEST (CurveNodeMouse, AHarmonicDragSetsTheBarsItCrossesInsideTheArea)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    e.mode = VeskDrawEditor::harmMode;
    const float bar = 1.0f / 32.0f;
    const auto heightOf = [&] (juce::Point<int> p) {
        return (float) (e.curveArea.getBottom() - p.y) / (float) e.curveArea.getHeight();
    };
    const auto top = rig.at (2.5f * bar, 0.5f);
    rig.driver.drag (rig.at (2.5f * bar, 0.0f), top);
    EXPECT_FLOAT_EQ (e.harmonics[2], heightOf (top)); // the height from the bottom of the area
    EXPECT_EQ (e.harmonics[1], 0.0f);
    float peak = 0.0f;
    for (float v : e.penCurve)
        peak = std::max (peak, std::abs (v));
    EXPECT_NEAR (peak, 0.9f, 0.001f); // the cycle follows the bars
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Past the right edge of the area the bars stay as they were.
    const auto inside = rig.at (31.5f * bar, 0.2f);
    rig.driver.drag (inside, { { inside + juce::Point<int> (30, -40), {} } });
    EXPECT_FLOAT_EQ (e.harmonics[31], heightOf (inside));
}

TEST (CurveNodeMouse, ANodeDraggedInTheMsegWindowReachesTheSlotOnOk)
{
    vesktest::ui::PanelRig rig;
    VeskAudioProcessorEditor editor { rig.processor() };
    vesktest::ui::DesktopWindow onDesktop (editor, { 0, 0 });
    auto& p = rig.processor();
    p.setMsegModel (2, "N 0.0000,0.2000 0.5000,0.2000 1.0000,0.2000 | 0.0000 0.0000 | 1 1 | L 0.0000 1.0000");
    editor.panel().openMsegEditor (2);
    auto& window = *editor.panel().popouts.msegEditor;
    auto& e = window.content;
    vesktest::ui::PeerDriver driver (window);
    const auto pixel = [&] (float x, float v) {
        const auto area = e.curveArea;
        return window.getLocalPoint (&e, juce::Point<float> ((float) area.getX() + x * (float) (area.getWidth() - 1),
                                                             (float) area.getBottom() - v * (float) area.getHeight()))
            .roundToInt();
    };

    e.snapOn = true;
    driver.drag (pixel (0.5f, 0.2f), pixel (0.5f, 0.74f));
    e.timerCallback(); // the live tick: the slot plays the edit at once
    EXPECT_TRUE (p.getModEngine().msegs[2].text.contains ("0.5000,0.7500"));
    driver.click (driver.centreOf (e.okButton));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_FALSE (veskPopoutShowing (editor.panel().popouts.msegEditor));
    EXPECT_TRUE (p.getModEngine().msegs[2].text.contains ("0.5000,0.7500"));
}

TEST (CurveNodeMouse, NudgesMoveTheSelectionAndBrushNodesJoinTheRaster)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        std::vector<int> selected;
        float dx, dy;
        std::vector<std::pair<float, float>> after; // x, y of every node
    };
    const std::vector<Row> rows = {
        // Moving right, the rightmost selected node goes first, so the ones behind it follow;
        // interior nodes stop short of their neighbours and the end nodes move only in value.
        { CurveWindowRig::mseg, { 0, 1, 2 }, 0.5f, 0.1f, { { 0.0f, 0.6f }, { 0.75f, 0.6f }, { 0.999f, 0.6f }, { 1.0f, 0.5f } } },
        { CurveWindowRig::mseg, { 1, 2 }, -0.5f, 0.9f, { { 0.0f, 0.5f }, { 0.001f, 1.0f }, { 0.002f, 1.0f }, { 1.0f, 0.5f } } },
        // EQ bands all move, ends included, within their range and without reordering.
        { CurveWindowRig::eq, { 0, 3 }, 0.05f, 30.0f, { { 0.05f, 24.0f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 24.0f } } },
    };
    for (const auto& row : rows)
    {
        CurveWindowRig rig (row.kind);
        auto& e = rig.editor();
        rig.load ({ { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
        for (int i : row.selected)
            e.nodes[(size_t) i].selected = true;
        e.nudge (row.dx, row.dy);
        for (size_t i = 0; i < row.after.size(); ++i)
        {
            EXPECT_NEAR (e.nodes[i].x, row.after[i].first, 1.0e-6f) << (int) row.kind << " node " << i;
            EXPECT_NEAR (e.nodes[i].y, row.after[i].second, 1.0e-6f) << (int) row.kind << " node " << i;
        }
    }

    // A brush places its nodes on the curve as it is drawn now, splitting the segment under them.
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }, { 0.4f }, { veskcurvetext::exponential });
    const int n = (int) e.penCurve.size();
    e.ensureNodeAt (0.5f);
    ASSERT_EQ (e.nodes.size(), 3u);
    EXPECT_EQ (e.nodes[1].y, e.penCurve[(size_t) std::lround (0.5f * (float) (n - 1))]);
    EXPECT_EQ (e.segTypes, (std::vector<int> { veskcurvetext::curve, veskcurvetext::exponential }));
    EXPECT_EQ (e.bends, (std::vector<float> { 0.0f, 0.4f }));
    for (const float x : { 0.5f + 0.00005f, 0.00005f, 0.99995f })
        e.ensureNodeAt (x);
    EXPECT_EQ (e.nodes.size(), 3u);
}
