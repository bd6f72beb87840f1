#include "CurveWindowRig.h"
#include "support/ui/UiFixture.h"
#include "ui/curves/CurveSimplify.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::ui::CurveWindowRig;
using Node = VeskDrawEditor::Node;

namespace
{
constexpr int line = veskcurvetext::line, hold = veskcurvetext::hold, curve = veskcurvetext::curve;

/** `count` nodes of a smooth wave, joined by LINE pieces. */
std::vector<Node> bump (int count)
{
    std::vector<Node> nodes;
    for (int i = 0; i < count; ++i)
    {
        const float x = (float) i / (float) (count - 1);
        const float pi = juce::MathConstants<float>::pi;
        nodes.push_back ({ x, 0.5f + 0.3f * std::sin (2.0f * pi * x) + 0.1f * std::sin (7.0f * pi * x), true });
    }
    return nodes;
}

void clickSimplify (CurveWindowRig& rig)
{
    rig.driver.click (rig.driver.centreOf (rig.editor().simplifyButton));
    ASSERT_TRUE (vesktest::ui::drainMessages());
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}
} // namespace

TEST (CurveSimplify, CollinearLineNodesBecomeOneLineInOneStep)
{
    CurveWindowRig rig (CurveWindowRig::mseg);
    auto& e = rig.editor();
    std::vector<Node> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.push_back ({ (float) i / 9.0f, 0.2f + 0.6f * (float) i / 9.0f, i == 4 });
    rig.load (nodes, {}, std::vector<int> (9, line));
    ASSERT_TRUE (e.simplifyButton.isEnabled());
    clickSimplify (rig);
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_EQ (e.nodes[0].x, 0.0f);
    EXPECT_EQ (e.nodes[1].x, 1.0f);
    EXPECT_FALSE (e.nodes[0].selected || e.nodes[1].selected);
    EXPECT_EQ (e.segTypes, (std::vector<int> { line }));
    EXPECT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_EQ (e.nodes.size(), 10u);

    // In the MSEG kind nodes at the loop points (within 0.002) stay, even on a straight stretch.
    e.msegLoopStart = 3.0f / 9.0f + 0.0015f;
    e.msegLoopEnd = 7.0f / 9.0f;
    e.undoStack.clear();
    clickSimplify (rig);
    ASSERT_EQ (e.nodes.size(), 4u);
    EXPECT_NEAR (e.nodes[1].x, 3.0f / 9.0f, 1.0e-6f);
    EXPECT_NEAR (e.nodes[2].x, 7.0f / 9.0f, 1.0e-6f);
    EXPECT_EQ (e.undoStack.size(), 1u);
}

TEST (CurveSimplify, StructureStaysAndANothingToRemoveTakesNoStep)
{
    struct Row
    {
        const char* what;
        std::vector<Node> nodes;
        std::vector<float> bends;
        std::vector<int> types;
        size_t nodesAfter;
    };
    const std::vector<Row> rows = {
        // A staircase of HOLD segments: every node is an end of a step.
        { "staircase", { { 0, 0.1f }, { 0.25f, 0.3f }, { 0.5f, 0.5f }, { 0.75f, 0.7f }, { 1, 0.9f } }, {}, { hold, hold, hold, hold }, 5 },
        // A spike too small for the tolerance, but turning by more than 110 degrees, keeps its tip.
        { "spike", { { 0, 0.1f }, { 0.499f, 0.1f }, { 0.5f, 0.108f }, { 0.501f, 0.1f }, { 1, 0.1f } }, {}, { line, line, line, line }, 3 },
        // Two nodes are never changed.
        { "two nodes", { { 0, 0.1f }, { 1, 0.9f } }, {}, { line }, 2 },
    };
    for (const auto& row : rows)
    {
        CurveWindowRig rig (CurveWindowRig::mseg);
        auto& e = rig.editor();
        rig.load (row.nodes, row.bends, row.types);
        clickSimplify (rig);
        EXPECT_EQ (e.nodes.size(), row.nodesAfter) << row.what;
        EXPECT_EQ (e.undoStack.size(), row.nodesAfter < row.nodes.size() ? 1u : 0u) << row.what;
        EXPECT_NEAR (e.nodes[e.nodes.size() / 2].y, row.nodes[row.nodes.size() / 2].y, 1.0e-6f) << row.what;
    }

    // A single CURVE between kept nodes comes out with exactly its bend and type.
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0, -0.5f }, { 0.3f, 0.8f }, { 0.5f, -0.6f }, { 0.7f, -0.55f }, { 1, -0.5f } }, { 0.37f, -0.21f, 0, 0 },
              { curve, curve, line, line });
    clickSimplify (rig);
    ASSERT_EQ (e.nodes.size(), 4u);
    EXPECT_EQ (e.bends[0], 0.37f);
    EXPECT_EQ (e.bends[1], -0.21f);
    EXPECT_EQ (e.segTypes[0], curve);
}

TEST (CurveSimplify, LightKeepsMoreNodesThanStrongAndEachStaysWithinItsTolerance)
{
    struct Row
    {
        int strength;
        float tolerance;
    };
    std::vector<size_t> counts;
    for (const auto& row : std::vector<Row> { { 0, 0.003f }, { 1, 0.01f }, { 2, 0.03f } })
    {
        CurveWindowRig rig (CurveWindowRig::mseg);
        auto& e = rig.editor();
        e.userSet ("simplifyStrength", row.strength);
        rig.load (bump (80), {}, std::vector<int> (79, line));
        const auto before = e.penCurve;
        clickSimplify (rig);
        counts.push_back (e.nodes.size());
        EXPECT_LT (e.nodes.size(), 80u);
        // The fitted CURVE segments follow the arc within the tolerance (plus the sampling between nodes).
        EXPECT_LE (largestDifference (before, e.penCurve), row.tolerance * 1.5f) << row.strength;
        EXPECT_TRUE (std::find (e.segTypes.begin(), e.segTypes.end(), curve) != e.segTypes.end() || row.strength == 0);
    }
    EXPECT_GT (counts[0], counts[2]);
    EXPECT_GE (counts[0], counts[1]);
    EXPECT_GE (counts[1], counts[2]);
}

TEST (CurveSimplify, OnlyNodeCurvesAreSimplified)
{
    // The EQ bands and a drawn cycle in PEN or HARM mode are not node curves to reduce.
    for (const auto& [kind, mode] : std::vector<std::pair<CurveWindowRig::Kind, int>> {
             { CurveWindowRig::eq, VeskDrawEditor::nodesMode },
             { CurveWindowRig::draw, VeskDrawEditor::penMode },
             { CurveWindowRig::draw, VeskDrawEditor::harmMode } })
    {
        CurveWindowRig rig (kind);
        auto& e = rig.editor();
        rig.load (bump (20), {}, std::vector<int> (19, line));
        e.mode = mode;
        e.simplifyNodes (true);
        EXPECT_EQ (e.nodes.size(), 20u) << (int) kind << " " << mode;
        EXPECT_TRUE (e.undoStack.empty());
    }
}

TEST (CurveSimplify, TheLineReductionKeepsAPointOnlyBeyondEpsilon)
{
    using vesksimplify::Pt;
    EXPECT_EQ (vesksimplify::rdpIndices ({}, 0.1f), std::vector<int> {});
    EXPECT_EQ (vesksimplify::rdpIndices ({ { 0, 0 }, { 1, 1 } }, 0.1f), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (vesksimplify::rdpIndices ({ { 0, 0 }, { 0.5f, 0.75f }, { 1, 1 } }, 0.25f), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (vesksimplify::rdpIndices ({ { 0, 0 }, { 0.5f, 0.76f }, { 1, 1 } }, 0.25f), (std::vector<int> { 0, 1, 2 }));
    // The deviation is vertical, and equal x at the ends measures from the first point.
    EXPECT_EQ (vesksimplify::rdpIndices ({ { 0, 0 }, { 0.9f, 0.1f }, { 1, 10 } }, 0.5f), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (vesksimplify::rdpIndices ({ { 0.5f, 0 }, { 0.5f, 0.3f }, { 0.5f, 0 } }, 0.2f), (std::vector<int> { 0, 1, 2 }));
}
