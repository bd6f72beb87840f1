#include "CurveWindowRig.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::ui::CurveWindowRig;

namespace
{
float xOf (float hz) { return std::log (hz / 20.0f) / std::log (1000.0f); }
float hzOf (float x) { return 20.0f * std::pow (1000.0f, x); }

const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

enum BandType { peak, lowShelf, highShelf, lowPass, highPass, notch };
} // namespace

TEST (CurveEqMouse, ADraggedBandSnapsToTheDecadeFrequenciesAndTheGainGrid)
{
    struct Row
    {
        float toHz, toDb;
        int gridDb;
        float hz, db;
    };
    const std::vector<Row> rows = {
        { 70.0f, 7.0f, 6, 50.0f, 6.0f },      // ln(70/50) is below ln(100/70)
        { 160.0f, -10.0f, 6, 200.0f, -12.0f }, // ln(200/160) is below ln(160/100)
        { 3000.0f, 7.4f, 1, 2000.0f, 7.0f },
        { 13000.0f, -2.6f, 3, 10000.0f, -3.0f },
    };
    for (const auto& row : rows)
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        e.snapOn = true;
        e.eqGridDb = row.gridDb;
        rig.loadBands ({ { xOf (1000.0f), 0.0f, peak, 1.0f } });
        rig.driver.drag (rig.at (xOf (1000.0f), 0.0f), rig.at (xOf (row.toHz), row.toDb));
        SCOPED_TRACE (row.toHz);
        EXPECT_NEAR (hzOf (e.nodes[0].x), row.hz, row.hz * 1.0e-4f);
        EXPECT_FLOAT_EQ (e.nodes[0].y, row.db);
        EXPECT_EQ (e.undoStack.size(), 1u);
    }

    // Halfway between two candidates (as near as a float holds it) the lower one wins.
    EXPECT_EQ (VeskDrawEditor::snapBandFrequency (std::sqrt (5000.0f)), 50.0f);
    EXPECT_EQ (VeskDrawEditor::snapBandFrequency (std::sqrt (20000.0f)), 100.0f);
    EXPECT_EQ (VeskDrawEditor::snapBandFrequency (std::sqrt (20000.0f) * 1.001f), 200.0f);
    EXPECT_EQ (VeskDrawEditor::snapBandFrequency (5.0f), 20.0f);
    EXPECT_EQ (VeskDrawEditor::snapBandFrequency (30000.0f), 20000.0f);

    // Without SNAP the band follows the mouse.
    CurveWindowRig rig (CurveWindowRig::eq);
    rig.loadBands ({ { xOf (1000.0f), 0.0f, peak, 1.0f } });
    rig.driver.drag (rig.at (xOf (1000.0f), 0.0f), rig.at (xOf (70.0f), 7.0f));
    EXPECT_NEAR (hzOf (rig.editor().nodes[0].x), 70.0f, 1.0f);
    EXPECT_NEAR (rig.editor().nodes[0].y, 7.0f, 0.2f);
}

TEST (CurveEqMouse, ABandDraggedPastItsNeighbourSwapsPlacesAndStaysInHand)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { xOf (100.0f), 3.0f, lowShelf, 2.0f }, { xOf (1000.0f), -3.0f, peak, 1.0f } });
    e.eqEnabled[0] = false;
    // Past the neighbour and on: the later moves still carry the same band.
    const auto from = rig.at (xOf (100.0f), 3.0f);
    rig.driver.drag (from, { { rig.at (xOf (2000.0f), 3.0f), {} }, { rig.at (xOf (5000.0f), 9.0f), {} } });
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_NEAR (hzOf (e.nodes[0].x), 1000.0f, 1.0f);
    EXPECT_FLOAT_EQ (e.nodes[0].y, -3.0f);
    EXPECT_NEAR (hzOf (e.nodes[1].x), 5000.0f, 50.0f);
    EXPECT_NEAR (e.nodes[1].y, 9.0f, 0.2f);
    EXPECT_EQ (e.eqTypes, (std::vector<int> { peak, lowShelf }));
    EXPECT_EQ (e.eqQs, (std::vector<float> { 1.0f, 2.0f }));
    EXPECT_EQ (e.eqEnabled, (std::vector<bool> { true, false })); // the POST panel's switch goes with its band
    EXPECT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_EQ (e.eqTypes[0], lowShelf);
}

TEST (CurveEqMouse, AltDragAndTheWheelSetQWithinItsRange)
{
    struct Row
    {
        float q;
        int pixelsUp;
        float expected;
    };
    for (const auto& row : std::vector<Row> { { 1.0f, 100, 4.0f }, { 2.0f, -50, 1.0f }, { 20.0f, 100, 30.0f }, { 0.2f, -100, 0.1f } })
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        auto& e = rig.editor();
        rig.loadBands ({ { xOf (1000.0f), 0.0f, peak, row.q } });
        const auto from = rig.at (xOf (1000.0f), 0.0f);
        rig.driver.drag (from, from - juce::Point<int> (0, row.pixelsUp), 10, alt);
        EXPECT_NEAR (e.eqQs[0], row.expected, row.expected * 1.0e-4f) << row.q << " " << row.pixelsUp;
        EXPECT_FLOAT_EQ (e.nodes[0].y, 0.0f); // the gain stays
        EXPECT_NEAR (e.nodes[0].x, xOf (1000.0f), 0.002f);
        EXPECT_EQ (e.undoStack.size(), 1u);
    }

    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { xOf (1000.0f), 0.0f, peak, 2.0f }, { xOf (5000.0f), 0.0f, peak, 30.0f } });
    rig.driver.wheel (rig.at (xOf (1000.0f), 0.0f), 2.0f);
    EXPECT_NEAR (e.eqQs[0], 4.0f, 1.0e-4f);
    // At the top of the range a wheel step leaves Q at 30 and still takes a step.
    rig.driver.wheel (rig.at (xOf (5000.0f), 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (e.eqQs[1], 30.0f);
    EXPECT_EQ (e.undoStack.size(), 2u);
    // Away from a band, or with Ctrl (the window's zoom), the wheel leaves the bands alone.
    rig.driver.wheel (rig.at (xOf (300.0f), 12.0f), 1.0f);
    EXPECT_TRUE (e.getTransform().isIdentity());
    rig.driver.wheel (rig.at (xOf (1000.0f), 0.0f), 1.0f, ctrl);
    EXPECT_NEAR (e.eqQs[0], 4.0f, 1.0e-4f);
    EXPECT_EQ (e.undoStack.size(), 2u);
    EXPECT_FALSE (e.getTransform().isIdentity()); // the window zoomed instead
}

TEST (CurveEqMouse, DoubleClicksAddAndRemoveBandsWithinOneToSixteen)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { xOf (1000.0f), 0.0f, notch, 3.0f } });

    // The last band stays.
    rig.driver.doubleClick (rig.at (xOf (1000.0f), 0.0f));
    EXPECT_EQ (e.nodes.size(), 1u);
    EXPECT_TRUE (e.undoStack.empty());

    // A click on empty canvas only clears the selection; a double click left of every band adds one first.
    e.nodes[0].selected = true;
    rig.driver.click (rig.at (xOf (40.0f), 6.0f));
    EXPECT_EQ (e.nodes.size(), 1u);
    EXPECT_FALSE (e.nodes[0].selected);
    rig.driver.doubleClick (rig.at (xOf (40.0f), 6.0f));
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_NEAR (hzOf (e.nodes[0].x), 40.0f, 1.0f);
    EXPECT_NEAR (e.nodes[0].y, 6.0f, 0.2f);
    EXPECT_EQ (e.eqTypes, (std::vector<int> { peak, notch }));
    EXPECT_EQ (e.eqQs, (std::vector<float> { 1.0f, 3.0f }));
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Up to 16 bands; the 17th double click adds nothing.
    for (int i = 0; e.nodes.size() < 16; ++i)
        rig.driver.doubleClick (rig.at (0.05f + 0.06f * (float) i, -12.0f));
    ASSERT_EQ (e.nodes.size(), 16u);
    const auto steps = e.undoStack.size();
    rig.driver.doubleClick (rig.at (0.97f, 18.0f));
    EXPECT_EQ (e.nodes.size(), 16u);
    EXPECT_EQ (e.undoStack.size(), steps);
    for (size_t i = 1; i < e.nodes.size(); ++i)
        EXPECT_LE (e.nodes[i - 1].x, e.nodes[i].x);

    // A double click on a band removes it with its type and Q.
    rig.driver.doubleClick (rig.at (e.nodes[0].x, e.nodes[0].y));
    EXPECT_EQ (e.nodes.size(), 15u);
    EXPECT_EQ (e.eqTypes.size(), 15u);
    EXPECT_EQ (e.eqQs.size(), 15u);
    EXPECT_NEAR (hzOf (e.nodes[0].x), 40.0f, 1.0f);
}

TEST (CurveEqMouse, TheGainShiftMovesPeakAndShelfBandsOnlyAndPinsThemAt24)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { 0.1f, 0.0f, peak, 1.0f }, { 0.2f, 6.0f, lowShelf, 1.0f }, { 0.3f, -6.0f, highShelf, 1.0f },
                     { 0.5f, 3.0f, lowPass, 1.0f }, { 0.7f, -3.0f, highPass, 1.0f }, { 0.9f, 0.0f, notch, 1.0f } });
    // Alt over empty canvas shows where the shift would start; over a band it does not.
    const auto cursorAt = [&] (juce::Point<int> p) {
        rig.driver.hover (p, alt);
        return e.juce::Component::getMouseCursor();
    };
    const auto from = rig.at (0.4f, -6.0f);
    EXPECT_EQ (cursorAt (from), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (cursorAt (rig.at (0.5f, 3.0f)), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Alt on empty canvas from -6 dB to the top (+24): a shift of +30 dB.
    rig.driver.drag (from, { { rig.at (0.4f, 10.0f), alt }, { rig.at (0.4f, 24.0f) - juce::Point<int> (0, 20), alt } }, alt);
    std::vector<float> gains;
    for (const auto& band : e.nodes)
        gains.push_back (band.y);
    EXPECT_EQ (gains, (std::vector<float> { 24.0f, 24.0f, 24.0f, 3.0f, -3.0f, 0.0f }));
    EXPECT_FALSE (e.gainShiftActive);
    EXPECT_EQ (e.undoStack.size(), 1u);
    e.undo();
    EXPECT_FLOAT_EQ (e.nodes[2].y, -6.0f);

    // With SNAP the shift goes in whole grid steps: less than half a step changes nothing.
    e.snapOn = true;
    rig.driver.drag (from, { { rig.at (0.4f, -4.0f), alt } }, alt);
    EXPECT_FLOAT_EQ (e.nodes[1].y, 6.0f);
    rig.driver.drag (from, { { rig.at (0.4f, -2.0f), alt } }, alt);
    EXPECT_FLOAT_EQ (e.nodes[1].y, 12.0f);
    EXPECT_FLOAT_EQ (e.nodes[0].y, 6.0f);
    EXPECT_FLOAT_EQ (e.nodes[3].y, 3.0f);

    // In PEN mode every sample of the drawn curve moves.
    e.snapOn = false;
    e.mode = VeskDrawEditor::penMode;
    for (size_t i = 0; i < e.penCurve.size(); ++i)
        e.penCurve[i] = i % 2 == 0 ? -20.0f : 10.0f;
    const auto base = e.penCurve;
    const auto onBand = rig.at (e.nodes[1].x, e.nodes[1].y); // a band under the mouse does not matter in PEN
    rig.driver.drag (onBand, { { onBand - juce::Point<int> (0, 40), alt } }, alt);
    const float shift = e.penCurve[0] - base[0];
    EXPECT_GT (shift, 3.0f);
    for (size_t i = 0; i < e.penCurve.size(); ++i)
        ASSERT_NEAR (e.penCurve[i], std::min (24.0f, base[i] + shift), 1.0e-4f) << i;
}

TEST (CurveEqMouse, TheBandTypeMenuSetsTheTypeOfTheBandUnderTheMouse)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { xOf (100.0f), 0.0f, peak, 1.0f }, { xOf (1000.0f), 6.0f, highShelf, 1.0f } });
    rig.driver.rightClick (rig.at (xOf (1000.0f), 6.0f));
    ASSERT_TRUE (rig.script.menuOpen());
    const auto& items = rig.script.menus.back();
    ASSERT_EQ (items.size(), 6u);
    const char* const captions[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (items[(size_t) i].id, i + 1);
        EXPECT_EQ (items[(size_t) i].text, captions[i]);
        EXPECT_EQ (items[(size_t) i].ticked, i == highShelf);
    }
    // Choosing the present type still takes a step.
    ASSERT_TRUE (rig.script.chooseId (3));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (e.undoStack.size(), 1u);

    rig.driver.rightClick (rig.at (xOf (1000.0f), 6.0f));
    ASSERT_TRUE (rig.script.chooseId (4));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (e.eqTypes, (std::vector<int> { peak, lowPass }));
    EXPECT_EQ (e.undoStack.size(), 2u);

    // Away from a band no menu opens.
    const auto shown = rig.script.menus.size();
    rig.driver.rightClick (rig.at (xOf (5000.0f), -12.0f));
    EXPECT_EQ (rig.script.menus.size(), shown);
}
