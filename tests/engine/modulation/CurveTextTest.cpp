/*
 * Covers the text form of node curves, from parsing through evaluation to filled tables. A text is
 * split by bars into nodes, one bend per segment, one type per segment and an optional loop; parse
 * fills a model, evaluate reads it at a position, and the rasterisers go from text to table in one
 * call. Parsing as an MSEG also sorts the nodes and pins the outer ones to 0 and 1, which the
 * plain node-curve mode does not.
 */
#include "engine/modulation/CurveText.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Drops the error text, for cases where only success and the model matter. With mseg false the
// nodes stay in text order.
bool parses (const char* text, VeskMsegModel& model, bool mseg = true)
{
    juce::String error;
    return veskcurvetext::parse (text, mseg, model, error);
}
} // namespace

TEST (CurveText, RefusesTextsWithoutTwoNodesAndSaysWhy)
{
    for (const char* bad : { "", "   ", "X 0,0 1,1", "N", "N 0.5,0.5", "N | 0.5 | 1", "n 0,0 1,1" })
    {
        VeskMsegModel model;
        // A value other than the default end of 1 shows that a refused text leaves the loop alone
        // too.
        model.loopEnd = 0.7f;
        juce::String error;
        EXPECT_FALSE (veskcurvetext::parse (bad, true, model, error)) << bad;
        EXPECT_TRUE (error.isNotEmpty()) << bad;
        EXPECT_TRUE (model.nodes.empty()) << "untouched";
        EXPECT_EQ (model.loopEnd, 0.7f);

        // The fill value 9 lies outside the range of a curve, so a partly written table would
        // show.
        std::array<float, 4> table { 9.0f, 9.0f, 9.0f, 9.0f };
        EXPECT_FALSE (veskRasterizeNodeModel (bad, table.data(), 4));
        EXPECT_EQ (table[2], 9.0f);
    }
}

TEST (CurveText, ReadsNodesBendsTypesAndLoop)
{
    VeskMsegModel m;
    ASSERT_TRUE (parses ("N 0.3,0.2 0.6,0.9", m));
    ASSERT_EQ (m.nodes.size(), 2u);
    // The outer nodes were written at 0.3 and 0.6 but are moved to the ends of the range; their
    // heights stay.
    EXPECT_EQ (m.nodes[0].x, 0.0f);
    EXPECT_EQ (m.nodes[1].x, 1.0f);
    EXPECT_FLOAT_EQ (m.nodes[1].y, 0.9f);
    EXPECT_EQ (m.types[0], 0);
    EXPECT_EQ (m.bends[0], 0.0f);

    // Out-of-range numbers are clamped, not refused: heights to 0..1, the bend 5 to 1, the type 9
    // to 4 and, below, the type -2 to 0.
    ASSERT_TRUE (parses ("N 0,-3   1,7 | 5 | 9", m));
    EXPECT_EQ (m.nodes[0].y, 0.0f);
    EXPECT_EQ (m.nodes[1].y, 1.0f);
    EXPECT_EQ (m.bends[0], 1.0f);
    EXPECT_EQ (m.types[0], 4);
    ASSERT_TRUE (parses ("N 0,0 1,1 | 0 | -2", m));
    EXPECT_EQ (m.types[0], 0);

    // Sorted, the nodes stand at 0, 0.2, 0.8 and 1, and the reversed loop ends are swapped. Four
    // nodes make three segments, so three bends are filled in for the empty section.
    ASSERT_TRUE (parses ("N 0.8,0.5 0.2,1 0,0 1,1 | | | L 0.7 0.2", m));
    EXPECT_EQ (m.nodes[1].x, 0.2f);
    EXPECT_EQ (m.nodes[2].x, 0.8f);
    EXPECT_FLOAT_EQ (m.loopStart, 0.2f);
    EXPECT_FLOAT_EQ (m.loopEnd, 0.7f);
    EXPECT_EQ (m.bends.size(), 3u);

    // A loop needs its L and both numbers. The model still holds 0.2..0.7 from the text above, so
    // each parse has to put back the full range.
    for (const char* loop : { "N 0,0 1,1 | 0 | 1 | L 0.4", "N 0,0 1,1 | 0 | 1 | 0.2 0.4", "N 0,0 1,1" })
    {
        ASSERT_TRUE (parses (loop, m));
        EXPECT_EQ (m.loopStart, 0.0f) << loop;
        EXPECT_EQ (m.loopEnd, 1.0f) << loop;
    }

    // The node-curve reader keeps the order of the text.
    ASSERT_TRUE (parses ("N 0.8,0.5 0.2,1 0,0 1,1", m, false));
    EXPECT_FLOAT_EQ (m.nodes[1].x, 0.2f);
    EXPECT_FLOAT_EQ (m.nodes[2].x, 0.0f);
}

TEST (CurveText, SegmentShapes)
{
    // For EXP the exponent is 1 + 4 * |bend|: bend 0.5 gives 0.5^3 = 0.125, and a negative bend
    // mirrors it to 1 - 0.125 = 0.875.
    struct Case { const char* text; float t, expected; };
    const Case cases[] = {
        { "N 0,0 1,1 | 0 | 0", 0.25f, 0.25f },      // CURVE with bend 0 is a line
        { "N 0,0 1,1 | 0 | 1", 0.25f, 0.25f },
        { "N 0,0 1,1 | 0.5 | 0", 0.5f, 0.75f },     // the bend lifts the control point
        { "N 0,0 1,1 | 0.5 | 3", 0.5f, 0.125f },    // EXP, exponent 3
        { "N 0,0 1,1 | -0.5 | 3", 0.5f, 0.875f },
        { "N 0,0.2 0.5,0.8 1,0 | 0 0 | 2 1", 0.5f, 0.2f }, // HOLD up to and including its end
        { "N 0,0.2 0.5,0.8 1,0 | 0 0 | 2 1", 0.75f, 0.4f },
        { "N 0,0 1,1 | 0 | 4", 0.5f, 0.5f },
        { "N 0,0 1,1 | 1 | 0", 0.5f, 1.0f },        // clamped to 0..1
    };
    for (const auto& c : cases)
    {
        VeskMsegModel m;
        ASSERT_TRUE (parses (c.text, m, false)) << c.text;
        EXPECT_NEAR (veskcurvetext::evaluate (m, c.t), c.expected, 1e-6f) << c.text << " at " << c.t;
    }
}

TEST (CurveText, Rasterisers)
{
    std::array<float, 2> two {};
    // The first point is read at 0 and the last at 1, so two points give just the end heights.
    ASSERT_TRUE (veskRasterizeNodeModel ("N 0,0.25 1,0.75 | 0 | 1", two.data(), 2));
    EXPECT_FLOAT_EQ (two[0], 0.25f);
    EXPECT_FLOAT_EQ (two[1], 0.75f);

    std::vector<float> mseg (2048, 5.0f);
    float start = -1.0f, end = -1.0f;
    // Unlike the node-curve rasteriser, this one overwrites the table on a bad text: all zeros,
    // with the loop over the full range.
    veskRasterizeMsegString ("garbage", mseg.data(), 2048, start, end);
    EXPECT_EQ (*std::max_element (mseg.begin(), mseg.end()), 0.0f);
    EXPECT_EQ (start, 0.0f);
    EXPECT_EQ (end, 1.0f);

    veskRasterizeMsegString ("N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.2500 0.5000", mseg.data(), 2048, start, end);
    EXPECT_FLOAT_EQ (mseg[2047], 1.0f);
    // Point i is read at i / 2047, not i / 2048, or the last point would fall short of the end.
    EXPECT_NEAR (mseg[1023], 1023.0f / 2047.0f, 1e-6f);
    EXPECT_EQ (start, 0.25f);
    EXPECT_EQ (end, 0.5f);
}
