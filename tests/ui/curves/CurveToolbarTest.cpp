/*
 * Drives the curve editor's toolbar through a real pop-out window and checks what a press leaves
 * in the model. A test builds a CurveWindowRig for one curve kind, loads nodes or bands straight
 * into the editor, then clicks buttons or picks menu items by id and reads the nodes, the raster
 * in penCurve, the captions and the undo stack. Loading records no undo step, so the steps counted
 * here come from the toolbar alone. The expected results differ by kind, because the same button
 * acts on bipolar cycles, unipolar curves or EQ bands.
 */
#include "CurveWindowRig.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;
using Node = VeskDrawEditor::Node;

// The toolbar's actions, clicked in the real window.

using vesktest::ui::peakOf;

// The clicks run through a whole round of the steps, with OFF as one of them. With the split on,
// the caption shows the doubled count, so the step that reads 12 in the first row reads 24 in the
// second.
TEST (CurveToolbar, GridCyclesItsStepsAndCaptionsWithoutTouchingTheCurve)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        bool split;
        std::vector<const char*> captions; // after each click, from the default
    };
    const std::vector<Row> rows = {
        { CurveWindowRig::draw, false, { "GRID 12", "GRID 16", "GRID 24", "GRID 32", "GRID OFF", "GRID 4", "GRID 8" } },
        { CurveWindowRig::mseg, true, { "GRID 24", "GRID 32", "GRID 48", "GRID 64", "GRID OFF", "GRID 8", "GRID 16" } },
        { CurveWindowRig::eq, false, { "GRID 3 dB", "GRID 1 dB", "GRID 6 dB" } },
    };
    for (const auto& row : rows)
    {
        // A new window for each row starts the grid from its default, which the first expected
        // caption depends on.
        CurveWindowRig rig (row.kind);
        auto& e = rig.editor();
        if (row.split)
            rig.press (e.splitGridButton);
        const auto raster = e.penCurve;
        for (const char* caption : row.captions)
        {
            rig.press (e.gridButton);
            EXPECT_EQ (e.gridButton.getButtonText(), caption);
        }
        // Exact equality is meant here: the grid is a drawing aid, so neither the steps nor the
        // split may cause even a rounding change in the raster.
        EXPECT_EQ (e.penCurve, raster);
        EXPECT_TRUE (e.undoStack.empty());
    }
}

// Menu ids pick the shape: 5 gives the pulse as editable nodes, 1 gives the sine as a raster. The
// mode therefore follows the shape chosen.
TEST (CurveToolbar, SeedShapesReplaceTheCycleAsOneStep)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, 0.3f }, { 1.0f, 0.3f } });
    ASSERT_TRUE (rig.choose (e.seedButton, 5));
    // The drop from 1 to -1 takes 0.02 of the cycle rather than none, so the node positions keep
    // rising.
    const std::vector<std::pair<float, float>> pulse = { { 0.0f, 1.0f }, { 0.2f, 1.0f }, { 0.22f, -1.0f }, { 1.0f, -1.0f } };
    ASSERT_EQ (e.nodes.size(), pulse.size());
    for (size_t i = 0; i < pulse.size(); ++i)
    {
        EXPECT_FLOAT_EQ (e.nodes[i].x, pulse[i].first);
        EXPECT_FLOAT_EQ (e.nodes[i].y, pulse[i].second);
    }
    // Four nodes have three segments between them. The flat line was loaded with type 1, so zeros
    // here show that the seed replaced the types along with the nodes.
    EXPECT_EQ (e.segTypes, (std::vector<int> (3, 0)));
    EXPECT_EQ (e.mode, VeskDrawEditor::nodesMode);

    // SINE leaves an exact sine in PEN mode.
    ASSERT_TRUE (rig.choose (e.seedButton, 1));
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode);
    EXPECT_EQ (e.modeButton.getButtonText(), "PEN");
    const int n = (int) e.penCurve.size();
    EXPECT_FLOAT_EQ (e.penCurve.front(), 0.0f);
    // A quarter of the way through the columns is the crest of a single sine period. The tolerance
    // allows for the crest falling between two columns.
    EXPECT_NEAR (e.penCurve[(size_t) (n - 1) / 4], 1.0f, 1.0e-3f);
    EXPECT_NEAR (e.penCurve.back(), 0.0f, 1.0e-5f);

    // One step per seed. Undoing both must pass back through the pulse to the flat line at 0.3,
    // which also means going from PEN back to the loaded nodes.
    ASSERT_EQ (e.undoStack.size(), 2u);
    e.undo();
    e.undo();
    EXPECT_NEAR (e.penCurve[(size_t) n / 2], 0.3f, 1.0e-5f);

    // A dismissed menu does nothing.
    rig.press (e.seedButton);
    rig.script.dismissMenu();
    vesktest::ui::drainMessages();
    // The two undos above emptied the stack, so a step recorded merely by opening the menu would
    // show up here.
    EXPECT_TRUE (e.undoStack.empty());
}

// Each block builds its own rig, so no kind or model carries over from one operation to the next.
TEST (CurveToolbar, InvertReverseAndNormByKind)
{
    // INVERT: the unipolar kinds turn upside down, the bipolar ones change sign; bends always flip.
    for (const auto kind : { CurveWindowRig::mseg, CurveWindowRig::draw })
    {
        CurveWindowRig rig (kind);
        auto& e = rig.editor();
        rig.load ({ { 0.0f, 0.0f }, { 0.5f, 0.2f }, { 1.0f, 0.0f } }, { 0.3f, 0.0f }, { 0, 1 });
        rig.press (e.invertButton);
        // For a height of 0.2 the unipolar kind gives 1 - 0.2 = 0.8, while the bipolar kind gives
        // -0.2.
        EXPECT_FLOAT_EQ (e.nodes[1].y, kind == CurveWindowRig::mseg ? 0.8f : -0.2f);
        EXPECT_FLOAT_EQ (e.bends[0], -0.3f);
        e.undo();
        EXPECT_FLOAT_EQ (e.nodes[1].y, 0.2f);
    }

    // REVERSE of a node curve whose first node is off 0 still spans 0..1, bends kept.
    {
        CurveWindowRig rig (CurveWindowRig::mseg);
        auto& e = rig.editor();
        // Mirroring the positions gives 0, 0.7 and 0.99. The last one has to be pulled out to 1,
        // or the curve would end short of its range.
        rig.load ({ { 0.01f, 0.1f }, { 0.3f, 0.9f }, { 1.0f, 0.4f } }, { 0.25f, 0.0f }, { 0, 2 });
        rig.press (e.reverseButton);
        ASSERT_EQ (e.nodes.size(), 3u);
        EXPECT_EQ (e.nodes.front().x, 0.0f);
        EXPECT_EQ (e.nodes.back().x, 1.0f);
        EXPECT_FLOAT_EQ (e.nodes[1].x, 0.7f);
        EXPECT_FLOAT_EQ (e.nodes.front().y, 0.4f);
        EXPECT_EQ (e.segTypes, (std::vector<int> { 2, 0 }));
        // Bends and segment types belong to the gaps between nodes, so they are reversed as lists
        // of two. The bend of 0.25 moves to the second gap with its sign unchanged.
        EXPECT_EQ (e.bends, (std::vector<float> { 0.0f, 0.25f }));
    }

    // REVERSE of EQ bands flips the frequency axis and turns shelves and filters round.
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        rig.loadBands ({ { 0.1f, 4.0f, 1, 0.7f }, { 0.5f, -2.0f, 0, 2.0f }, { 0.7f, 0.0f, 3, 0.9f } });
        rig.press (e.reverseButton);
        ASSERT_EQ (e.nodes.size(), 3u);
        // The bands come back in rising x, so the lists run backwards: the band at 0.7 is now
        // first at 0.3. On the way type 3 becomes 4 and type 1 becomes 2, while type 0 stays as it
        // is.
        EXPECT_EQ (e.eqTypes, (std::vector<int> { 4, 0, 2 }));
        EXPECT_NEAR (e.nodes[2].x, 0.9f, 1.0e-6f);
        // Gain and Q travel with their band: the one loaded first, at 0.1, is now last with its 4
        // dB and its Q of 0.7.
        EXPECT_FLOAT_EQ (e.nodes[2].y, 4.0f);
        EXPECT_FLOAT_EQ (e.eqQs[2], 0.7f);
        EXPECT_FLOAT_EQ (e.eqQs[1], 2.0f);
    }

    // NORM removes the mean and peaks at 0.9; a flat line goes to 0.
    {
        CurveWindowRig rig (CurveWindowRig::draw);
        auto& e = rig.editor();
        // Once the mean is taken off, a flat line has a peak of zero, so there is nothing to scale
        // up to 0.9 and the result has to stay at 0.
        rig.load ({ { 0.0f, 0.25f }, { 1.0f, 0.25f } });
        rig.press (e.normButton);
        EXPECT_EQ (e.nodes[0].y, 0.0f);
        EXPECT_EQ (e.nodes[1].y, 0.0f);
        EXPECT_LT (peakOf (e.penCurve), 1.0e-6f);

        rig.load ({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } });
        rig.press (e.normButton);
        // Mean 0.25, peak distance 0.25 from it: gain 3.6.
        EXPECT_NEAR (e.nodes[0].y, -0.9f, 0.01f);
        EXPECT_NEAR (e.nodes[1].y, 0.9f, 0.01f);
    }
}

// The cycle is converted at every switch, so the saw passes from nodes to a raster, then to
// partials, and back to nodes.
TEST (CurveToolbar, TheModeButtonCyclesNodesPenAndHarmonics)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    ASSERT_TRUE (rig.choose (e.seedButton, 2)); // SAW, in NODES mode
    rig.press (e.modeButton);
    EXPECT_EQ (e.modeButton.getButtonText(), "PEN");
    rig.press (e.modeButton);
    EXPECT_EQ (e.modeButton.getButtonText(), "HARM");
    // A saw's partials fall as 1/k.
    EXPECT_FLOAT_EQ (e.harmonics[0], 1.0f);
    // Index k holds partial k + 1, so index 1 is expected near 1/2 and index 3 near 1/4.
    EXPECT_NEAR (e.harmonics[1], 0.5f, 0.02f);
    EXPECT_NEAR (e.harmonics[3], 0.25f, 0.02f);

    rig.press (e.modeButton);
    EXPECT_EQ (e.modeButton.getButtonText(), "NODES");
    // Coming back from HARM does not restore the nodes of the seed. It lays nine new ones at steps
    // of 1/8, joined by eight segments with no bend.
    ASSERT_EQ (e.nodes.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (e.nodes[i].x, (float) i * 0.125f);
    EXPECT_EQ (e.bends, (std::vector<float> (8, 0.0f)));
    // One step for the seed and one for each of the three mode switches.
    EXPECT_EQ (e.undoStack.size(), 4u);

    // In the MSEG kind the button switches the pen tool with no step.
    CurveWindowRig mseg (CurveWindowRig::mseg);
    mseg.press (mseg.editor().modeButton);
    EXPECT_TRUE (mseg.editor().penTool);
    EXPECT_EQ (mseg.editor().modeButton.getButtonText(), "PEN");
    EXPECT_EQ (mseg.editor().mode, VeskDrawEditor::nodesMode);
    EXPECT_TRUE (mseg.editor().undoStack.empty());
}

// Covers both paths of the spectral menu: on a raster in PEN mode, and directly on the partials in
// HARM mode.
TEST (CurveToolbar, SpectralToolsReshapeTheCycle)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    ASSERT_TRUE (rig.choose (e.seedButton, 1));
    // A copy, because the tool overwrites penCurve and the result is compared with the curve it
    // started from.
    const auto sine = e.penCurve;
    // ODD of a sine keeps the sine, scaled to peak 0.9.
    ASSERT_TRUE (rig.choose (e.specButton, 3));
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode);
    EXPECT_NEAR (peakOf (e.penCurve), 0.9f, 0.005f);
    // Every 37th column is enough to compare the whole shape, and the column is printed when one
    // fails.
    for (size_t i = 0; i < sine.size(); i += 37)
        EXPECT_NEAR (e.penCurve[i], 0.9f * sine[i], 0.01f) << i;
    // EVEN of a sine leaves nothing but the floor: no NaN, no blow-up.
    ASSERT_TRUE (rig.choose (e.specButton, 4));
    // The sine's only partial is odd, so almost nothing is left to normalise. Dividing by that
    // tiny peak is where a non-finite value would come from.
    for (float v : e.penCurve)
        ASSERT_TRUE (std::isfinite (v));

    // In HARM mode the partials themselves are filtered and rescaled.
    CurveWindowRig harm (CurveWindowRig::draw);
    auto& h = harm.editor();
    ASSERT_TRUE (harm.choose (h.seedButton, 2));
    harm.press (h.modeButton);
    harm.press (h.modeButton);
    ASSERT_EQ (h.mode, VeskDrawEditor::harmMode);
    ASSERT_TRUE (harm.choose (h.specButton, 3));
    EXPECT_EQ (h.mode, VeskDrawEditor::harmMode);
    // The first partial is odd and already the largest, so it stays at 1. The second is removed
    // exactly, and the third keeps the saw's 1/3.
    EXPECT_FLOAT_EQ (h.harmonics[0], 1.0f);
    EXPECT_EQ (h.harmonics[1], 0.0f);
    EXPECT_NEAR (h.harmonics[2], 1.0f / 3.0f, 0.02f);
}

// The first half works on one triangle in PEN mode, and the CLEAR checks then open a window for
// the MSEG and response kinds.
TEST (CurveToolbar, SmoothSimplifyStrengthAndClear)
{
    CurveWindowRig rig (CurveWindowRig::draw);
    auto& e = rig.editor();
    rig.load ({ { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -1.0f } });
    rig.press (e.modeButton);
    const auto sharp = e.penCurve;
    // The triangle peaks at the middle of the cycle. An average over neighbours must lower that
    // point, while the two end columns have to stay exactly where they were.
    const size_t top = sharp.size() / 2;
    rig.press (e.smoothButton);
    EXPECT_LT (e.penCurve[top], sharp[top]);
    EXPECT_EQ (e.penCurve.front(), sharp.front());
    EXPECT_EQ (e.penCurve.back(), sharp.back());

    // The strength menu stores the setting and leaves the curve.
    rig.driver.rightClick (rig.driver.centreOf (e.simplifyButton));
    ASSERT_TRUE (rig.script.chooseId (3));
    vesktest::ui::drainMessages();
    // Menu ids start at 1 and the stored strength at 0, so id 3 is stored as 2. That differs from
    // the default of 1 passed here, which proves the value was really written.
    EXPECT_EQ (e.userGet ("simplifyStrength", 1), 2);
    rig.driver.rightClick (rig.driver.centreOf (e.simplifyButton));
    // Opening the menu again shows the stored choice: strength 2 is the entry at index 2.
    EXPECT_TRUE (rig.script.menus.back()[2].ticked);
    // Closes the menu before the next button is pressed.
    rig.script.dismissMenu();

    // CLEAR by kind.
    rig.press (e.clearButton);
    EXPECT_LT (peakOf (e.penCurve), 1.0e-6f);
    CurveWindowRig mseg (CurveWindowRig::mseg);
    mseg.load ({ { 0.0f, 0.9f }, { 1.0f, 0.9f } });
    EXPECT_EQ (mseg.editor().clearButton.getButtonText(), "RESET");
    mseg.press (mseg.editor().clearButton);
    EXPECT_EQ (mseg.editor().serializeMsegModel(), VeskDrawEditor::defaultMsegText);
    CurveWindowRig response (CurveWindowRig::response);
    // A falling curve, so LINEAR has to change both ends to reach the diagonal from 0 to 1.
    response.load ({ { 0.0f, 0.9f }, { 1.0f, 0.1f } });
    EXPECT_EQ (response.editor().clearButton.getButtonText(), "LINEAR");
    response.press (response.editor().clearButton);
    EXPECT_FLOAT_EQ (response.editor().nodes[0].y, 0.0f);
    EXPECT_FLOAT_EQ (response.editor().nodes[1].y, 1.0f);
}

// What lies right of the middle is thrown away and rebuilt from the left half, for EQ bands and
// for node curves alike.
TEST (CurveMirror, TheLeftHalfIsFoldedOntoTheRight)
{
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        // The band at 0.7 is dropped. Those at 0.4 and 0.2 gain partners at 0.6 and 0.8, which
        // makes four.
        rig.loadBands ({ { 0.2f, 3.0f, 1, 0.7f }, { 0.4f, -2.0f, 0, 1.5f }, { 0.7f, 6.0f, 0, 1.0f } });
        rig.press (e.mirrorButton);
        ASSERT_EQ (e.nodes.size(), 4u);
        // The partner of the type 1 band becomes type 2, the same exchange REVERSE makes, while
        // type 0 mirrors as itself.
        EXPECT_EQ (e.eqTypes, (std::vector<int> { 1, 0, 0, 2 }));
        const float xs[] = { 0.2f, 0.4f, 0.6f, 0.8f };
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (e.nodes[i].x, xs[i], 1.0e-6f);
        EXPECT_FLOAT_EQ (e.nodes[2].y, -2.0f);
        EXPECT_FLOAT_EQ (e.eqQs[2], 1.5f);
        e.undo();
        EXPECT_EQ (e.nodes.size(), 3u);
    }
    {
        // Twelve bands below the middle: the eight nearest it come back as sixteen.
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        std::vector<std::array<float, 4>> bands;
        // The positions run from 0.02 to 0.46 in steps of 0.04, so mirroring all twelve would give
        // 24 bands.
        for (int i = 0; i < 12; ++i)
            bands.push_back ({ 0.02f + 0.04f * (float) i, 0.0f, 0.0f, 1.0f });
        rig.loadBands (bands);
        rig.press (e.mirrorButton);
        ASSERT_EQ (e.nodes.size(), 16u);
        // The eight nearest the middle start at i = 4, which is 0.02 + 0.16 = 0.18, and its
        // partner lies at 0.82.
        EXPECT_NEAR (e.nodes.front().x, 0.18f, 1.0e-5f);
        EXPECT_NEAR (e.nodes.back().x, 0.82f, 1.0e-5f);
    }
    {
        // A node curve without a node at the middle gets one there at its height.
        CurveWindowRig rig (CurveWindowRig::mseg);
        auto& e = rig.editor();
        rig.load ({ { 0.0f, 0.0f }, { 0.25f, 1.0f }, { 1.0f, 0.0f } });
        // Read before the press, since mirroring redraws the raster this height comes from.
        const float middle = e.penCurve[e.penCurve.size() / 2];
        rig.press (e.mirrorButton);
        ASSERT_EQ (e.nodes.size(), 5u);
        EXPECT_FLOAT_EQ (e.nodes[2].x, 0.5f);
        EXPECT_FLOAT_EQ (e.nodes[2].y, middle);
        EXPECT_FLOAT_EQ (e.nodes[3].x, 0.75f);
        // The uncut first segment and its mirror image keep type 1. The segment cut at the middle,
        // and the image of what remains of it, get type 0.
        EXPECT_EQ (e.segTypes, (std::vector<int> { 1, 0, 0, 1 }));
        for (size_t i = 0; i < e.penCurve.size(); i += 23)
            EXPECT_NEAR (e.penCurve[i], e.penCurve[e.penCurve.size() - 1 - i], 0.01f) << i;
    }
}
