/*
 * Checks that EQ models keep their meaning on the way into VeskDrawEditor and out again as text. A
 * VeskEqModel enters through loadEqModel, which fills either nodes, with x on a 0..1 logarithmic
 * frequency axis, or the drawn curve in penCurve. EqRig::handedBack then serializes the editor and
 * parses the text into a fresh model, so comparisons cover the reader as well as the writer. The
 * rig sets the editor's kind and raster width before a test loads anything.
 */
#include "engine/post/EqModel.h"
#include "ui/curves/VeskDrawEditor.h"

#include <gtest/gtest.h>

namespace
{
using veskpost::VeskEqModel;
using veskpost::VeskEqNode;

/** An EQ-kind editor with a raster `columns` wide. */
struct EqRig
{
    explicit EqRig (int columns = 128)
    {
        editor.eqKind = true;
        editor.curveWidth = columns;
        // One sample per column, flat at 0 dB, so the raster's size agrees with curveWidth from
        // the start.
        editor.penCurve.assign ((size_t) columns, 0.0f);
    }

    /** The text the editor hands back, read as the post EQ reads it. */
    VeskEqModel handedBack() const
    {
        VeskEqModel model;
        veskpost::veskParseEqModel (editor.serializeEqModel(), model);
        return model;
    }

    VeskDrawEditor editor;
};

VeskEqModel bandsModel (std::vector<VeskEqNode> bands)
{
    VeskEqModel model;
    model.nodes = std::move (bands);
    return model;
}
} // namespace

TEST (CurveEq, BandsPassThroughTheEditorWithinTheAxisAndGainRange)
{
    struct Case
    {
        const char* what;
        VeskEqNode in;
        // The node's expected place and gain inside the editor; a negative x skips the place
        // check, as real places lie in 0..1.
        float x, y;
        VeskEqNode out;
    };
    // Bands are given as type, Hz, dB, Q and enabled. A node's x is ln(hz / 20) / ln(1000), so
    // 1000 Hz lies at ln 50 / ln 1000 = 0.5663, while 10 Hz would come out negative and is held at
    // 0, which reads back as 20 Hz.
    const std::vector<Case> cases = {
        { "10 Hz sits at the left end", { 0, 10.0f, 3.0f, 1.0f, true }, 0.0f, 3.0f, { 0, 20.0f, 3.0f, 1.0f, true } },
        { "22 kHz sits at the right end", { 4, 22000.0f, 0.0f, 0.7f, true }, 1.0f, 0.0f, { 4, 20000.0f, 0.0f, 0.7f, true } },
        { "+30 dB is held at +24", { 1, 1000.0f, 30.0f, 2.0f, true }, 0.5663233f, 24.0f, { 1, 1000.0f, 24.0f, 2.0f, true } },
        { "-30 dB is held at -24", { 2, 5000.0f, -30.0f, 0.5f, true }, -1.0f, -24.0f, { 2, 5000.0f, -24.0f, 0.5f, true } },
        { "a disabled band stays disabled", { 5, 300.0f, -6.0f, 4.0f, false }, -1.0f, -6.0f, { 5, 300.0f, -6.0f, 4.0f, false } },
    };
    for (const auto& c : cases)
    {
        EqRig rig;
        rig.editor.loadEqModel (bandsModel ({ c.in }));
        ASSERT_EQ (rig.editor.nodes.size(), 1u) << c.what;
        if (c.x >= 0.0f)
            EXPECT_NEAR (rig.editor.nodes[0].x, c.x, 1.0e-5f) << c.what;
        EXPECT_EQ (rig.editor.nodes[0].y, c.y) << c.what;

        const auto back = rig.handedBack();
        // Mode 0 is the form made of bands; mode 1 is the drawn curve.
        EXPECT_EQ (back.mode, 0) << c.what;
        ASSERT_EQ (back.nodes.size(), 1u) << c.what;
        EXPECT_EQ (back.nodes[0].type, c.out.type) << c.what;
        // The frequency is rebuilt from a logarithmic place and gets 0.01 Hz of room, while gain
        // and Q must return exactly.
        EXPECT_NEAR (back.nodes[0].freq, c.out.freq, 0.01f) << c.what;
        EXPECT_EQ (back.nodes[0].gain, c.out.gain) << c.what;
        EXPECT_EQ (back.nodes[0].q, c.out.q) << c.what;
        EXPECT_EQ (back.nodes[0].enabled, c.out.enabled) << c.what;
    }
}

TEST (CurveEq, SeveralBandsKeepTheirOrderAndSwitches)
{
    EqRig rig;
    // The one disabled band sits between two enabled ones, so a switch that lands on a neighbour
    // changes the pattern.
    rig.editor.loadEqModel (bandsModel ({ { 1, 80.0f, 4.0f, 0.7f, true },
                                          { 0, 900.0f, -3.0f, 2.0f, false },
                                          { 2, 8000.0f, 2.0f, 0.7f, true } }));
    const auto back = rig.handedBack();
    ASSERT_EQ (back.nodes.size(), 3u);
    EXPECT_EQ ((std::vector<bool> { back.nodes[0].enabled, back.nodes[1].enabled, back.nodes[2].enabled }),
               (std::vector<bool> { true, false, true }));
    EXPECT_NEAR (back.nodes[1].freq, 900.0f, 0.01f);
}

TEST (CurveEq, AnEmptyModelOpensWithOnePeakAt1kHz)
{
    EqRig rig;
    // The editor fills in a band of its own here; at 0 dB a peak leaves the response flat, so
    // opening an empty EQ does not change the sound.
    rig.editor.loadEqModel (VeskEqModel {});
    EXPECT_EQ (rig.editor.mode, VeskDrawEditor::nodesMode);
    const auto back = rig.handedBack();
    ASSERT_EQ (back.nodes.size(), 1u);
    EXPECT_EQ (back.nodes[0].type, 0);
    EXPECT_NEAR (back.nodes[0].freq, 1000.0f, 0.01f);
    EXPECT_EQ (back.nodes[0].gain, 0.0f);
    EXPECT_EQ (back.nodes[0].q, 1.0f);
    EXPECT_TRUE (back.nodes[0].enabled);
}

TEST (CurveEq, DrawnCurves)
{
    // A pen curve flat at +6 dB is written as 256 values of 6.0000.
    EqRig rig;
    rig.editor.mode = VeskDrawEditor::penMode;
    rig.editor.penCurve.assign (128, 6.0f);
    const auto text = rig.editor.serializeEqModel();
    EXPECT_TRUE (text.startsWith ("E 1"));
    const auto drawn = text.fromFirstOccurrenceOf ("| P", false, false);
    juce::StringArray values;
    values.addTokens (drawn, " ", "");
    // addTokens yields an empty token for a leading or doubled space, which would raise the count.
    values.removeEmptyStrings();
    EXPECT_EQ (values.size(), 256);
    for (const auto& v : values)
        ASSERT_EQ (v, "6.0000");

    // A drawn model loaded into two columns takes its values at 20 Hz and 20 kHz.
    VeskEqModel model;
    model.mode = 1;
    // A ramp, so the two columns show which points were taken: -12 dB at k 0 and -12 + 12.75 =
    // 0.75 dB at k 255.
    for (int k = 0; k < VeskEqModel::penPoints; ++k)
        model.pen[(size_t) k] = -12.0f + 0.05f * (float) k;
    EqRig two (2);
    two.editor.loadEqModel (model);
    EXPECT_EQ (two.editor.mode, VeskDrawEditor::penMode);
    ASSERT_EQ (two.editor.penCurve.size(), 2u);
    EXPECT_NEAR (two.editor.penCurve[0], -12.0f, 1.0e-4f);
    EXPECT_NEAR (two.editor.penCurve[1], -12.0f + 0.05f * 255.0f, 1.0e-3f);
}

TEST (CurveEq, TheNodesRasterIsTheOwnersResponse)
{
    EqRig rig (16);
    rig.editor.penCurve.assign (16, 3.0f);
    rig.editor.loadEqModel (bandsModel ({ { 0, 1000.0f, 6.0f, 1.0f, true } }));
    EXPECT_EQ (rig.editor.penCurve, std::vector<float> (16, 3.0f)); // no response callback: left as it was

    std::vector<float> asked;
    // The first column answers 40 dB to show the hold at +24, the others answer the band's own
    // gain to show that values in range pass unchanged.
    rig.editor.renderEqResponse = [&] (const VeskEqModel& m, const float* hz, float* out, int count) {
        asked.assign (hz, hz + count);
        for (int i = 0; i < count; ++i)
            out[i] = i == 0 ? 40.0f : m.nodes[0].gain;
    };
    // Setting the callback does not redraw by itself, so the raster is asked for here. Its 16
    // frequencies include both ends of the axis.
    rig.editor.rasterize();
    ASSERT_EQ (asked.size(), 16u);
    EXPECT_NEAR (asked.front(), 20.0f, 1.0e-3f);
    EXPECT_NEAR (asked.back(), 20000.0f, 0.1f);
    EXPECT_EQ (rig.editor.penCurve[0], 24.0f);
    EXPECT_EQ (rig.editor.penCurve[5], 6.0f);
}
