#include "ui/curves/VeskDrawEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
using Node = VeskDrawEditor::Node;

float peakOf (const std::vector<float>& v)
{
    float peak = 0.0f;
    for (float x : v)
        peak = std::max (peak, std::abs (x));
    return peak;
}

/** A drawn-cycle editor whose raster is `columns` wide. */
struct CurveRig
{
    explicit CurveRig (int columns = 64)
    {
        editor.curveWidth = columns;
        editor.penCurve.assign ((size_t) columns, 0.0f);
    }
    VeskDrawEditor editor;
};
} // namespace

TEST (CurveModel, NodeTextsWrittenAsTheEngineReadsThem)
{
    struct Case
    {
        const char* what;
        std::vector<Node> nodes;
        std::vector<float> bends;
        std::vector<int> types;
        const char* text;
    };
    const std::vector<Case> cases = {
        { "two flat nodes", { { 0, 1 }, { 1, 1 } }, { 0.0f }, { 1 }, "N 0.0000,1.0000 1.0000,1.0000 | 0.0000 | 1" },
        { "a tiny negative keeps its sign", { { 0, -0.00001f }, { 1, 0.5f } }, { 0.25f }, { 0 },
          "N 0.0000,-0.0000 1.0000,0.5000 | 0.2500 | 0" },
        { "empty lists end with the separators", { { 0, 0 }, { 1, 1 } }, {}, {}, "N 0.0000,0.0000 1.0000,1.0000 | |" },
        { "three segments", { { 0, 0.2f }, { 0.3f, 0.8f }, { 1, 0.1f } }, { -0.5f, 1.0f }, { 3, 4 },
          "N 0.0000,0.2000 0.3000,0.8000 1.0000,0.1000 | -0.5000 1.0000 | 3 4" },
    };
    for (const auto& c : cases)
    {
        VeskDrawEditor editor;
        editor.nodes = c.nodes;
        editor.bends = c.bends;
        editor.segTypes = c.types;
        EXPECT_EQ (editor.serializeModel(), c.text) << c.what;

        // The engine's reader takes the text back: it parses, and its nodes are the written ones.
        VeskMsegModel read;
        juce::String error;
        ASSERT_TRUE (veskcurvetext::parse (c.text, false, read, error, -1.0f)) << c.what;
        ASSERT_EQ (read.nodes.size(), c.nodes.size()) << c.what;
        for (size_t i = 0; i < c.nodes.size(); ++i)
            EXPECT_NEAR (read.nodes[i].y, c.nodes[i].y, 0.00005f) << c.what;
    }
}

TEST (CurveModel, ReadingNodeHarmonicAndPenTexts)
{
    CurveRig rig (256);
    auto& e = rig.editor;

    // Values clamped, ends forced to 0 and 1, no sorting, one bend and one CURVE added.
    ASSERT_TRUE (e.deserializeModel ("N 0.5,2 0.2,-3"));
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_EQ (e.nodes[0].x, 0.0f);
    EXPECT_EQ (e.nodes[0].y, 1.0f);
    EXPECT_EQ (e.nodes[1].x, 1.0f);
    EXPECT_EQ (e.nodes[1].y, -1.0f);
    EXPECT_EQ (e.bends, std::vector<float> { 0.0f });
    EXPECT_EQ (e.segTypes, std::vector<int> { 0 });

    // Extra bends are cut and a type out of range is held at S-CURVE.
    ASSERT_TRUE (e.deserializeModel ("N 0,0 1,0 | 0.3 0.4 0.5 | 9"));
    EXPECT_EQ (e.bends, std::vector<float> { 0.3f });
    EXPECT_EQ (e.segTypes, std::vector<int> { 4 });

    // One node: false, nothing replaced, but the mode is NODES.
    e.mode = VeskDrawEditor::harmMode;
    EXPECT_FALSE (e.deserializeModel ("N 0.5,0.5"));
    EXPECT_EQ (e.mode, VeskDrawEditor::nodesMode);
    EXPECT_EQ (e.bends, std::vector<float> { 0.3f });
    EXPECT_EQ (e.nodes[1].x, 1.0f);

    // Harmonics clamped to 0..1, the rest zero, the raster synthesised to peak 0.9.
    ASSERT_TRUE (e.deserializeModel ("H 2 0.5"));
    EXPECT_EQ (e.mode, VeskDrawEditor::harmMode);
    ASSERT_EQ (e.harmonics.size(), 32u);
    EXPECT_EQ (e.harmonics[0], 1.0f);
    EXPECT_EQ (e.harmonics[1], 0.5f);
    EXPECT_EQ (std::accumulate (e.harmonics.begin() + 2, e.harmonics.end(), 0.0f), 0.0f);
    EXPECT_NEAR (peakOf (e.penCurve), 0.9f, 1.0e-6f);
    EXPECT_TRUE (e.serializeModel().startsWith ("H 1.0000 0.5000 0.0000"));

    // The pen form switches mode and leaves the raster alone.
    const auto raster = e.penCurve;
    ASSERT_TRUE (e.deserializeModel ("  P  "));
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode);
    EXPECT_EQ (e.penCurve, raster);
    EXPECT_EQ (e.serializeModel(), "P");

    for (const char* unusable : { "", "   ", "X 0,0 1,1", "n 0,0 1,1" })
        EXPECT_FALSE (e.deserializeModel (unusable)) << unusable;
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode);
}

TEST (CurveModel, MsegTextsRoundTripThroughTheEngineReader)
{
    VeskDrawEditor editor;
    editor.msegKind = true;
    editor.resetMseg();
    EXPECT_EQ (editor.serializeMsegModel(), VeskDrawEditor::defaultMsegText);
    EXPECT_EQ (editor.msegLoopStart, 0.1f);
    EXPECT_EQ (editor.msegLoopEnd, 0.5f);

    // What the engine reads back, loaded again, writes the same text.
    VeskMsegModel read;
    ASSERT_TRUE (veskParseMsegModel (editor.serializeMsegModel(), read));
    VeskDrawEditor again;
    again.msegKind = true;
    again.loadMsegModel (read);
    EXPECT_EQ (again.serializeMsegModel(), VeskDrawEditor::defaultMsegText);

    struct Case
    {
        const char* text;
        float firstY, lastY, loopStart, loopEnd;
    };
    for (const auto& c : std::vector<Case> { { "N 0.7,0.5 0.2,0.1", 0.1f, 0.5f, 0.0f, 1.0f },
                                             { "N 0.7,0.5 0.2,0.1 | | | L 0.8 0.3", 0.1f, 0.5f, 0.3f, 0.8f },
                                             { "N 0.7,0.5 0.2,0.1 | | | L 0.4", 0.1f, 0.5f, 0.0f, 1.0f } })
    {
        VeskMsegModel m;
        ASSERT_TRUE (veskParseMsegModel (c.text, m)) << c.text;
        EXPECT_EQ (m.nodes.front().x, 0.0f);
        EXPECT_EQ (m.nodes.front().y, c.firstY) << c.text;
        EXPECT_EQ (m.nodes.back().y, c.lastY) << c.text;
        EXPECT_EQ (m.loopStart, c.loopStart) << c.text;
        EXPECT_EQ (m.loopEnd, c.loopEnd) << c.text;
    }
}

TEST (CurveModel, TheEditorRasterMatchesTheEngineRasterOfItsText)
{
    // A response curve (0..1) with every segment type: the engine draws the
    // written text exactly as the editor draws its nodes.
    CurveRig rig (97);
    auto& e = rig.editor;
    e.responseKind = true;
    e.remapKind = true;
    e.nodes = { { 0, 0.1f }, { 0.2f, 0.9f }, { 0.35f, 0.3f }, { 0.5f, 0.6f }, { 0.8f, 0.2f }, { 1, 0.7f } };
    e.bends = { 0.5f, -0.25f, 0.75f, -0.5f, 0.0f };
    e.segTypes = { 0, 1, 2, 3, 4 };
    e.rasterize();

    std::vector<float> engine (97);
    ASSERT_TRUE (veskRasterizeNodeModel (e.serializeModel(), engine.data(), 97));
    for (size_t i = 0; i < engine.size(); ++i)
        EXPECT_NEAR (engine[i], e.penCurve[i], 1.0e-6f) << i;
}

TEST (CurveModel, SegmentShapes)
{
    CurveRig rig (101);
    auto& e = rig.editor;

    // CURVE with bend 1 between two nodes at 0 peaks at 0.5 in the middle; bend 0 is a line.
    e.nodes = { { 0, 0 }, { 1, 0 } };
    e.bends = { 1.0f };
    e.segTypes = { 0 };
    e.rasterize();
    EXPECT_NEAR (e.penCurve[50], 0.5f, 1.0e-6f);
    EXPECT_NEAR (peakOf (e.penCurve), 0.5f, 1.0e-6f);
    e.nodes = { { 0, -1 }, { 1, 1 } };
    e.bends = { 0.0f };
    e.rasterize();
    EXPECT_NEAR (e.penCurve[25], -0.5f, 1.0e-6f);

    // EXP with bend -0.5 rises fast first: steepness 3.
    e.nodes = { { 0, 0 }, { 1, 1 } };
    e.bends = { -0.5f };
    e.segTypes = { 3 };
    e.rasterize();
    EXPECT_NEAR (e.penCurve[25], 1.0f - std::pow (0.75f, 3.0f), 1.0e-5f);

    // Two columns hold the values at t 0 and 1: a final HOLD keeps its start value.
    CurveRig two (2);
    two.editor.nodes = { { 0, 0.2f }, { 0.5f, 0.6f }, { 1, -0.4f } };
    two.editor.bends = { 0.0f, 0.0f };
    two.editor.segTypes = { 1, 2 };
    two.editor.rasterize();
    EXPECT_EQ (two.editor.penCurve, (std::vector<float> { 0.2f, 0.6f }));

    // A single node leaves the raster as it was; a missing type is padded with CURVE.
    two.editor.nodes.resize (1);
    two.editor.penCurve = { 0.7f, 0.7f };
    two.editor.rasterize();
    EXPECT_EQ (two.editor.penCurve, (std::vector<float> { 0.7f, 0.7f }));
    two.editor.nodes = { { 0, 0 }, { 1, 0 } };
    two.editor.bends = { 0.5f };
    two.editor.segTypes.clear();
    two.editor.rasterize();
    EXPECT_EQ (two.editor.segTypes, std::vector<int> { 0 });
}

TEST (CurveModel, BuildCycleRemovesTheMeanAndPeaksAtNinetyPercent)
{
    std::vector<float> cycle (VeskDrawEditor::cycleLength);
    const auto build = [&] (std::vector<float> raster) {
        VeskDrawEditor e;
        e.penCurve = std::move (raster);
        e.buildCycle (cycle.data());
    };

    build (std::vector<float> (300, 0.6f));
    EXPECT_EQ (cycle, std::vector<float> (VeskDrawEditor::cycleLength, 0.0f));

    std::vector<float> square (200, 1.0f);
    std::fill (square.begin() + 100, square.end(), -1.0f);
    build (square);
    EXPECT_NEAR (cycle.front(), 0.9f, 1.0e-6f);
    EXPECT_NEAR (cycle.back(), -0.9f, 1.0e-6f);
    EXPECT_NEAR (cycle[500], 0.9f, 1.0e-6f);
    EXPECT_NEAR (cycle[1600], -0.9f, 1.0e-6f);

    // Any uneven curve: no offset, peak exactly 0.9.
    std::vector<float> uneven (173);
    for (size_t i = 0; i < uneven.size(); ++i)
        uneven[i] = 0.3f + 0.5f * std::sin ((float) i * 0.11f) * std::sin ((float) i * 0.023f);
    build (uneven);
    const double mean = std::accumulate (cycle.begin(), cycle.end(), 0.0) / cycle.size();
    EXPECT_NEAR (mean, 0.0, 1.0e-6);
    EXPECT_NEAR (peakOf (cycle), 0.9f, 1.0e-6f);
}

TEST (CurveModel, ResamplingKeepsTheShape)
{
    VeskDrawEditor e;
    e.resampleCurveToWidth (5);
    EXPECT_EQ (e.penCurve, std::vector<float> (5, 0.0f));
    e.penCurve = { 0.25f };
    e.resampleCurveToWidth (3);
    EXPECT_EQ (e.penCurve, std::vector<float> (3, 0.25f));
    e.penCurve = { 0.0f, 1.0f };
    e.resampleCurveToWidth (5);
    EXPECT_EQ (e.penCurve, (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }));
    e.resampleCurveToWidth (2);
    EXPECT_EQ (e.penCurve, (std::vector<float> { 0.0f, 1.0f }));
}
