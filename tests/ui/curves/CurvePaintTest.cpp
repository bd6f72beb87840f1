/*
 * Drives the curve editor inside a real window, renders it to an image and compares pixels and
 * readout text with expected values. The paint tests take one pixel expected to be clear of lines
 * as the background, then walk along a row or column, or probe single points, for pixels that
 * differ from it. The readout tests hover or press at curve positions, which rig.at turns into
 * pointer positions, and then read readoutText(). Each table row builds its own CurveWindowRig, so
 * mode, grid setting and window size do not carry over from one case to the next.
 */
#include "CurveWindowRig.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;

// What the curve editor paints, read from a render of the real window content.

namespace
{
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

/** Runs of ink (pixels away from the background by more than the tolerance) along a line of pixels. */
int inkRuns (const juce::Image& image, juce::Point<int> from, juce::Point<int> step, int count, juce::Colour background)
{
    // A run is counted on the step from background to ink, so a line several pixels wide counts
    // once and two lines that touch count as one. Since inside starts false, ink under the very
    // first pixel also counts: ink, ink, background, ink gives 2.
    int runs = 0;
    bool inside = false;
    for (int i = 0; i < count; ++i)
    {
        const auto at = from + step * i;
        const bool ink = ! vesktest::ui::coloursNear (image.getPixelAt (at.x, at.y), background, 6);
        runs += ink && ! inside ? 1 : 0;
        inside = ink;
    }
    return runs;
}

/** Makes the curve area's pixel span D = W - 1 a multiple of 8, so that round positions land on whole pixels. */
void alignCurveArea (CurveWindowRig& rig)
{
    auto& e = rig.editor();
    // A width of 606 has a span of 605; 605 % 8 is 5, so extra is 3 and the span becomes 608. The
    // outer % 8 turns the 8 of an already aligned span into 0.
    const int extra = (8 - (e.curveArea.getWidth() - 1) % 8) % 8;
    rig.window.setSize (rig.window.getWidth() + extra, rig.window.getHeight());
    e.resized();
    // Widening the window by extra works only while the curve area grows pixel for pixel with it,
    // which this checks. A failed ASSERT returns from this helper alone; the calling test carries
    // on.
    ASSERT_EQ ((e.curveArea.getWidth() - 1) % 8, 0);
}

// curveArea is in editor coordinates while the driver takes points of the window, so a pixel
// position derived from curveArea has to be converted before a hover.
juce::Point<int> windowPoint (CurveWindowRig& rig, juce::Point<int> editorPoint)
{
    return rig.window.getLocalPoint (&rig.editor(), editorPoint);
}
} // namespace

TEST (CurvePaint, TheGridDrawsItsColumnAndRowLinesPerKind)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        bool split;
        int columns, rows;
        const char* snapshot;
    };
    const std::vector<Row> rows = {
        { CurveWindowRig::mseg, false, 7, 3, "mseg-grid8" },
        { CurveWindowRig::mseg, true, 15, 3, "mseg-grid8-split" },
        { CurveWindowRig::draw, false, 7, 3, "draw-grid8" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.snapshot);
        CurveWindowRig rig (row.kind);
        auto& e = rig.editor();
        if (row.split)
            rig.press (e.splitGridButton);
        // The curve lies flat on the lowest value of its kind, so its ink stays away from the
        // probed row and inside the bottom 20 pixels that the vertical probe leaves out.
        const float low = row.kind == CurveWindowRig::draw ? -1.0f : 0.0f;
        rig.load ({ { 0.0f, low }, { 1.0f, low } });
        const auto image = vesktest::ui::renderComponent (e);
        vesktest::ui::writeSnapshot (image, "CurvePaint", row.snapshot);

        const auto area = e.curveArea;
        const int L = area.getX(), T = area.getY(), W = area.getWidth(), H = area.getHeight();
        // Between the lines: an eighth of the way down, and half a column in from the left.
        const int y = T + (H - 1) / 8, x = L + (W - 1) / 32;
        // (W - 1) / 32 is half a column when the grid is split into 16 and a quarter of one when
        // it has 8, so the same x is clear of column lines in both cases. Eight columns have 7
        // inner lines, sixteen have 15.
        const auto face = image.getPixelAt (x, y);
        EXPECT_EQ (inkRuns (image, { L + 40, y }, { 1, 0 }, W - 80, face), row.columns);
        // The row lines, and in the drawn cycle the zero line beside the middle one.
        const int rowRuns = inkRuns (image, { x, T + 20 }, { 0, 1 }, H - 40, face);
        // Where the zero line touches the middle row line the two form one run and the count is 3;
        // with background between them it is 4.
        if (row.kind == CurveWindowRig::draw)
            EXPECT_TRUE (rowRuns == 3 || rowRuns == 4) << rowRuns;
        else
            EXPECT_EQ (rowRuns, row.rows);
    }

    // GRID OFF draws no lines.
    CurveWindowRig rig (CurveWindowRig::mseg);
    for (int i = 0; i < 5; ++i)
        rig.press (rig.editor().gridButton);
    ASSERT_EQ (rig.editor().gridButton.getButtonText(), "GRID OFF");
    rig.load ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    const auto image = vesktest::ui::renderComponent (rig.editor());
    const auto area = rig.editor().curveArea;
    const int y = area.getY() + area.getHeight() / 8;
    // The reference is the first pixel of the probed row. If that pixel were itself on a line, the
    // background after it would count as ink, so a column line gives a non-zero count either way.
    EXPECT_EQ (inkRuns (image, { area.getX() + 40, y }, { 1, 0 }, area.getWidth() - 80, image.getPixelAt (area.getX() + 40, y)), 0);
}

TEST (CurvePaint, TheEqGridHasItsDecadeAndDecibelLinesAndNodesShowWhereTheBandsAre)
{
    CurveWindowRig rig (CurveWindowRig::eq);
    auto& e = rig.editor();
    rig.loadBands ({ { 0.5f, 12.0f, 0, 1.0f } });
    const auto image = vesktest::ui::renderComponent (e);
    vesktest::ui::writeSnapshot (image, "CurvePaint", "eq-grid");
    const auto area = e.curveArea;
    const int L = area.getX(), W = area.getWidth();
    const float D = (float) (W - 1);
    // Frequency runs logarithmically over the three decades from 20 Hz to 20 kHz: 200 Hz gives log
    // 10 / log 1000, a third of the span. The cast drops the fraction, so a line painted one pixel
    // further right would be missed.
    const auto column = [&] (float hz) { return L + (int) (D * std::log (hz / 20.0f) / std::log (1000.0f)); };
    // 21 dB lies between the gain lines at 18 and 24, and 1400 Hz between the frequency lines at
    // 1000 and 2000, so the crossing of the two serves as background.
    const int freeY = (int) e.ampToPy (21.0f);
    const auto face = image.getPixelAt (column (1400.0f), freeY);
    for (const float hz : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
        EXPECT_FALSE (vesktest::ui::coloursNear (image.getPixelAt (column (hz), freeY), face, 6)) << hz;
    EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (column (1400.0f) + 3, freeY), face, 2));
    // Gain lines at the 6 dB grid and the scale at 0, 12 and 24 dB.
    const int freeX = column (1400.0f);
    for (const float db : { -24.0f, -18.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 18.0f, 24.0f })
        EXPECT_FALSE (vesktest::ui::coloursNear (image.getPixelAt (freeX, (int) e.ampToPy (db)), face, 4)) << db;
    EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (freeX, (int) e.ampToPy (21.0f)), face, 2));
    // The band's node is drawn in the accent at its place.
    const auto node = image.getPixelAt ((int) e.xToPx (0.5f), (int) e.ampToPy (12.0f));
    EXPECT_TRUE (vesktest::ui::coloursNear (node.withAlpha ((juce::uint8) 0xFF), e.accent, 40));
}

TEST (CurvePaint, TheRemapTimeViewCountsItsClockInTheReadoutAndInBarLines)
{
    const auto timeCfg = [] (bool sync, int num, float rate, int source) {
        veskremaptime::Cfg c;
        c.timeOn = true;
        c.sync = sync;
        c.num = num;
        c.rate = rate;
        c.sourceSlot = source;
        return c;
    };
    struct Row
    {
        veskremaptime::Cfg cfg;
        const char* readout;
        int columnRuns;
    };
    // The pointer sits at half the width, so T is half the length: 12 bars of 4 beats are 48
    // beats, read as 24.00, and need 11 inner bar lines. Unsynced, a rate of 2 reads as 1.00 s.
    // With a source slot of 3 the place is a percentage of the source, although sync is on. The
    // last 50% is the height.
    const std::vector<Row> rows = {
        { timeCfg (true, 2, 2.0f, -1), "T 4.00 beats   50%", 7 },
        { timeCfg (false, 1, 2.0f, -1), "T 1.00 s   50%", 7 },
        { timeCfg (true, 1, 2.0f, 3), "SRC 50%   50%", 7 },
        { timeCfg (true, 8, 2.0f, -1), "T 16.00 beats   50%", 7 }, // 8 bars exactly: still the grid
        { timeCfg (true, 12, 2.0f, -1), "T 24.00 beats   50%", 11 }, // one line per bar instead
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.readout);
        CurveWindowRig rig (CurveWindowRig::remap);
        auto& e = rig.editor();
        e.openRemap ({}, false, "REMAP", e.accent, row.cfg);
        // Aligning follows openRemap so that it measures the curve area as it stands for this
        // configuration, and comes before any pointer position is worked out.
        alignCurveArea (rig);
        ASSERT_TRUE (e.remapTimeView);
        rig.driver.hover (rig.at (0.5f, 0.5f));
        EXPECT_EQ (e.readoutText(), row.readout);

        rig.driver.hover ({ 2, 2 }); // off the canvas for the render
        const auto image = vesktest::ui::renderComponent (e);
        if (row.columnRuns == 11)
            vesktest::ui::writeSnapshot (image, "CurvePaint", "remap-time-12-bars");
        const auto area = e.curveArea;
        const int L = area.getX(), T = area.getY(), W = area.getWidth(), H = area.getHeight();
        const int y = T + (H - 1) / 8;
        const auto face = image.getPixelAt (L + (W - 1) / 32, y);
        EXPECT_EQ (inkRuns (image, { L + 40, y }, { 1, 0 }, W - 80, face), row.columnRuns);
        e.cancel();
    }
}

TEST (CurvePaint, TheReadoutNamesThePlaceInTheUnitsOfTheKind)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        float x, v;
        const char* text;
    };
    // The EQ texts follow from 20 * 1000^x Hz: x = 0.5 gives 632 Hz and x = 0.75 gives 3557 Hz,
    // shown as 3.56 kHz.
    const std::vector<Row> rows = {
        { CurveWindowRig::draw, 0.5f, 0.0f, "X 180\xc2\xb0   Y 0.00" },
        { CurveWindowRig::eq, 0.5f, 3.0f, "632 Hz   +3.0 dB" },
        { CurveWindowRig::eq, 0.75f, -6.0f, "3.56 kHz   -6.0 dB" },
        { CurveWindowRig::mseg, 0.25f, 0.5f, "X 0.25   Y 0.50" },
        { CurveWindowRig::response, 0.5f, 0.25f, "TURN 50%   0.25" },
    };
    for (const auto& row : rows)
    {
        CurveWindowRig rig (row.kind);
        alignCurveArea (rig);
        // The only band goes to x = 0.1, away from the hovered places at 0.5 and 0.75, because a
        // band under the mouse replaces the plain place readout with its own.
        if (row.kind == CurveWindowRig::eq)
            rig.loadBands ({ { 0.1f, 0.0f, 0, 1.0f } });
        rig.driver.hover (rig.at (row.x, row.v));
        EXPECT_EQ (rig.editor().readoutText(), juce::String (juce::CharPointer_UTF8 (row.text)));
    }

    // A band under the mouse is read out in full.
    {
        CurveWindowRig rig (CurveWindowRig::eq);
        const float x = std::log (100.0f) / std::log (1000.0f); // 2 kHz
        rig.loadBands ({ { x, -4.5f, 0, 0.71f } });
        rig.driver.hover (rig.at (x, -4.5f));
        EXPECT_EQ (rig.editor().readoutText(), "PEAK  2.00 kHz  -4.5 dB  Q 0.71");

        // A gain shift not yet moved.
        rig.driver.pressAt (rig.at (0.8f, 10.0f), alt);
        // The press lands at x = 0.8, clear of the band at 2/3, so Alt starts a shift instead of
        // acting on the node. It is read before any movement, hence zero.
        EXPECT_EQ (rig.editor().readoutText(), "SHIFT +0.0 dB");
        rig.driver.releaseAt (rig.at (0.8f, 10.0f));
    }
    // HARM mode: the bar under the mouse and its height.
    {
        CurveWindowRig rig (CurveWindowRig::draw);
        auto& e = rig.editor();
        rig.press (e.modeButton);
        rig.press (e.modeButton);
        ASSERT_EQ (e.mode, VeskDrawEditor::harmMode);
        // Two pixels in from the left edge falls within the first bar.
        rig.driver.hover (windowPoint (rig, { e.curveArea.getX() + 2, e.curveArea.getY() }));
        EXPECT_EQ (e.readoutText(), "H1   1.00");
    }
    // The width being dragged, and the brush named while it paints.
    {
        CurveWindowRig rig (CurveWindowRig::draw);
        auto& e = rig.editor();
        alignCurveArea (rig);
        rig.press (e.splitGridButton);
        ASSERT_TRUE (rig.choose (e.brushButton, 2));
        const auto ctrlAlt = ctrl.withFlags (juce::ModifierKeys::altModifier);
        rig.driver.pressAt (rig.at (0.25f, 0.0f), ctrlAlt);
        rig.driver.moveHeldTo (rig.at (0.5f, 0.5f));
        // The split grid has 16 columns, so the drag from 0.25 to 0.5 spans 0.25 * 16 = 4 of them;
        // the vertical part of the drag does not enter the number. Ctrl with Alt sets the width,
        // while Alt alone, below, paints.
        EXPECT_EQ (e.readoutText(), "BRUSH WIDTH 4/16 GRID");
        const auto image = vesktest::ui::renderComponent (e);
        vesktest::ui::writeSnapshot (image, "CurvePaint", "draw-brush-width");
        rig.driver.releaseAt (rig.at (0.5f, 0.5f));

        rig.driver.pressAt (rig.at (0.5f, 0.0f), alt);
        EXPECT_TRUE (e.readoutText().startsWith ("BRUSH ADD SINE  X 180")) << e.readoutText();
        rig.driver.releaseAt (rig.at (0.5f, 0.0f));
    }
}
