/*
 * Turns mouse gestures into painted cells. A gesture opens as a width drag or a stroke,
 * `continueBrushGesture` routes each move by whichever active flag is set, and `endBrushGesture`
 * clears that flag. Sweeps turn the pointer into a cell index and repaint from the last cell to
 * the current one. For node curves the cells end in `paintBrushCell`, which splices `nodes`,
 * `bends` and `segTypes` together; the EQ kind writes its samples straight into `penCurve`.
 */
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>
#include <cmath>

// Brushes paint a repeating shape into the curve cell by cell along a drag;
// Alt blends the shape onto the curve as it was when the stroke began, and a
// Shift-drag with no brush paints held steps. A Ctrl-drag sets the cell
// width first.

namespace
{
// Brush cells left of the anchor have negative indices, so -1 could not stand for "none" here.
constexpr int noCell = -1000000;
constexpr float nodeMatch = 0.0001f;

// Needs a count of at least 1. With 5 samples, x = 0.3 lands on 1.2 and gives index 1.
int nearestIndex (float x, int count) { return juce::jlimit (0, count - 1, (int) std::round (x * (float) (count - 1))); }
} // namespace

int VeskDrawEditor::brushCellCount() const
{
    const int n = gridDivisions <= 0 ? 16 : gridDivisions;
    return splitGrid && ! isEqKind() ? n * 2 : n;
}

int VeskDrawEditor::gridCellOf (float x) const
{
    const int n = brushCellCount();
    // x = 1 would fall one past the end, for example cell 16 of 16, so it is clamped into the last
    // cell.
    return juce::jlimit (0, n - 1, (int) std::floor (x * (float) n));
}

float VeskDrawEditor::nearestGridLine (float x) const
{
    const auto n = (float) brushCellCount();
    return std::round (x * n) / n;
}

bool VeskDrawEditor::brushCellSpan (int i, float& x0, float& x1) const
{
    if (brushWidth > 0.0f)
    {
        // Cells are counted from the anchor in both directions and cut at the plot's edges. With
        // anchor 0.3 and width 0.25, cell -2 becomes 0 to 0.05, while cell -3 collapses to nothing
        // and returns false, which tells the sweeps to skip it.
        x0 = std::clamp (brushAnchor + (float) i * brushWidth, 0.0f, 1.0f);
        x1 = std::clamp (brushAnchor + (float) (i + 1) * brushWidth, 0.0f, 1.0f);
        return x0 < x1;
    }
    const int n = brushCellCount();
    x0 = (float) i / (float) n;
    x1 = i == n - 1 ? 1.0f : (float) (i + 1) / (float) n;
    return true;
}

int VeskDrawEditor::brushCellAt (float x) const
{
    // `floor` rather than a cast, so positions left of the anchor go to cell -1 instead of sharing
    // cell 0. Unlike grid cells the index is not clamped; `brushCellSpan` rejects cells outside
    // the plot.
    return brushWidth > 0.0f ? (int) std::floor ((x - brushAnchor) / brushWidth) : gridCellOf (x);
}

// Gestures ---------------------------------------------------------------------

bool VeskDrawEditor::brushStrokeCanStart (const juce::ModifierKeys& mods) const
{
    if (brush == 0)
        return false;
    // The EQ brushes write samples of `penCurve`, so they need pen mode; the other kinds edit
    // nodes and need nodes mode.
    if (isEqKind())
        return mode == penMode && ! mods.isAltDown();
    return mode == nodesMode && ! (penTool && strokesBecomeNodes());
}

void VeskDrawEditor::beginBrushGesture (const juce::MouseEvent& e)
{
    const float x = pxToX (e.position.x);
    if (e.mods.isCtrlDown())
    {
        // The width is measured afresh, so a Ctrl-click without a drag clears it.
        widthDragActive = true;
        brushWidth = 0.0f;
        const bool whole = e.mods.isAltDown() && ! isEqKind();
        widthDragStart = snapOn || whole ? nearestGridLine (x) : x;
        widthDragWhole = whole;
        widthDragValue = pyToAmp (e.position.y);
        repaint();
        return;
    }
    const float anchor = snapOn ? nearestGridLine (x) : x;
    startBrushStroke (e, anchor);
}

// The order matters: the undo step is pushed before anything changes, and the blend snapshot is
// taken before the first cell is painted. Resetting `brushLastCell` makes the first sweep cover
// only the cell under the pointer instead of joining up with an earlier stroke.
void VeskDrawEditor::startBrushStroke (const juce::MouseEvent& e, float anchor)
{
    pushUndo();
    if (! isEqKind())
        deselectAllNodes();
    beginBrushBlend (e.mods);
    brushActive = true;
    brushLastCell = noCell;
    brushAnchor = anchor;
    if (isEqKind())
        paintEqBrushSweep (e.position);
    else
        paintBrushSweep (e.position);
    repaint();
}

void VeskDrawEditor::followWidthDrag (const juce::MouseEvent& e)
{
    const float x = pxToX (e.position.x);
    // Two pixels expressed as a share of the plot width. A narrower drag counts as no width, and
    // the cells fall back to the grid.
    const float smallest = 2.0f / (float) std::max (curveArea.getWidth(), 2);
    if (! e.mods.isCtrlDown())
    {
        // Letting go of Ctrl ends the width drag and paints from where it began.
        if (brushWidth < smallest)
            brushWidth = 0.0f;
        // Cleared before the stroke starts, so that later moves reach the `brushActive` branch of
        // `continueBrushGesture`. The blend mode comes from the modifiers held at this moment, not
        // from those at the mouse press.
        widthDragActive = false;
        startBrushStroke (e, widthDragStart);
        return;
    }
    // Read again on every move, so Alt can be pressed or released during the drag.
    widthDragWhole = e.mods.isAltDown() && ! isEqKind();
    if (widthDragWhole)
    {
        const int n = brushCellCount();
        widthDragStart = nearestGridLine (widthDragStart);
        // Rounds to whole cells but never below one. With 16 cells, a drag of 0.2 is 3.2 cells, so
        // the width becomes 3 / 16 = 0.1875.
        const int steps = std::max (1, (int) std::round (std::abs (x - widthDragStart) * (float) n));
        brushWidth = std::clamp ((float) steps / (float) n, 1.0f / (float) n, 1.0f);
    }
    else
    {
        brushWidth = std::min (1.0f, std::abs (x - widthDragStart));
    }
    widthDragValue = pyToAmp (e.position.y);
    repaint();
}

bool VeskDrawEditor::continueBrushGesture (const juce::MouseEvent& e)
{
    // The width drag is tested first, because it may turn into a stroke within this same call. A
    // false return tells the caller that no brush or step gesture is running.
    if (widthDragActive)
        followWidthDrag (e);
    else if (brushActive)
    {
        if (isEqKind())
            paintEqBrushSweep (e.position);
        else
            paintBrushSweep (e.position);
    }
    else if (stepActive)
    {
        if (isEqKind())
            paintEqStepSweep (e.position);
        else
            paintStepSweep (e.position);
    }
    else
        return false;
    repaint();
    return true;
}

bool VeskDrawEditor::endBrushGesture()
{
    if (widthDragActive)
    {
        // A Ctrl-click clears the width.
        if (brushWidth < 2.0f / (float) std::max (curveArea.getWidth(), 2))
            brushWidth = 0.0f;
        widthDragActive = false;
        repaint();
        return true;
    }
    if (! brushActive && ! stepActive)
        return false;
    if (brushActive)
    {
        brushActive = false;
        brushLastCell = noCell;
        blendMode = 0;
    }
    else
    {
        stepActive = false;
        stepLastCell = -1;
    }
    // Only finished strokes get here, since a width drag has already returned. The stroke flags
    // are cleared by this point.
    if (userGet ("simplifyAuto", 0) != 0 && ! isEqKind())
        simplifyNodes (false);
    repaint();
    return true;
}

void VeskDrawEditor::beginStepStroke (juce::Point<float> p)
{
    pushUndo();
    if (! isEqKind())
        deselectAllNodes();
    stepActive = true;
    // -1 is enough as a marker here, because `gridCellOf` never returns a negative cell.
    stepLastCell = -1;
    if (isEqKind())
        paintEqStepSweep (p);
    else
        paintStepSweep (p);
    repaint();
}

// Sweeps -----------------------------------------------------------------------

void VeskDrawEditor::beginBrushBlend (const juce::ModifierKeys& mods)
{
    blendMode = 0;
    blendSnap = {};
    if (isEqKind() || ! mods.isAltDown())
        return;
    // Mode 1 (Alt) adds the shape to the curve; mode 2 (Alt with Shift) scales the curve by it.
    blendMode = mods.isShiftDown() ? 2 : 1;
    // Every blended cell reads this copy instead of the live nodes, so sweeping over a cell twice
    // replaces the result rather than adding to it.
    blendSnap = makeNodeSnap();
    blendCells.clear();
}

void VeskDrawEditor::paintBrushSweep (juce::Point<float> p)
{
    const float x = pxToX (p.x), value = pyToAmp (p.y);
    const float lo = valueLow(), hi = valueHigh();
    const bool blending = blendMode != 0 && blendSnap.xs.size() >= 2;
    float amount = 0.0f;
    // In mode 1 the amount is the pointer's signed distance from the original curve at x. In mode
    // 2 it is the pointer's height as a share of the range: a value of 0.5 between -1 and 1 gives
    // 0.75.
    if (blending)
        amount = blendMode == 1 ? value - veskbrush::evalSnap (blendSnap, x) : std::clamp ((value - lo) / (hi - lo), 0.0f, 1.0f);

    const int c = brushCellAt (x);
    if (brushLastCell == noCell)
        brushLastCell = c;
    // A fast drag can jump several cells between two events, so the whole stretch is painted.
    // Going from cell 3 to cell 7 paints 3 to 7, all at the current value, including cell 3 again.
    for (int i = std::min (c, brushLastCell); i <= std::max (c, brushLastCell); ++i)
    {
        float x0 = 0.0f, x1 = 0.0f;
        if (! brushCellSpan (i, x0, x1))
            continue;
        if (blending)
            paintBlendCell (x0, x1, amount);
        else
            paintBrushShape (brush, x0, x1, value, lo);
    }
    brushLastCell = c;
    rasterize();
}

void VeskDrawEditor::paintEqBrushSweep (juce::Point<float> p)
{
    const int count = (int) penCurve.size();
    if (count == 0)
        return;
    const float x = pxToX (p.x), value = pyToAmp (p.y);
    const int c = brushCellAt (x);
    if (brushLastCell == noCell)
        brushLastCell = c;
    for (int i = std::min (c, brushLastCell); i <= std::max (c, brushLastCell); ++i)
    {
        float x0 = 0.0f, x1 = 0.0f;
        if (brushCellSpan (i, x0, x1))
            paintEqBrushCell (nearestIndex (x0, count), nearestIndex (x1, count), brush, value);
    }
    brushLastCell = c;
    liveDirty = true;
}

void VeskDrawEditor::paintStepSweep (juce::Point<float> p)
{
    const float value = pyToAmp (p.y);
    const int c = gridCellOf (pxToX (p.x));
    const int n = brushCellCount();
    if (stepLastCell < 0)
        stepLastCell = c;
    for (int i = std::min (c, stepLastCell); i <= std::max (c, stepLastCell); ++i)
    {
        const float xe = i == n - 1 ? 1.0f : (float) (i + 1) / (float) n;
        const int count = (int) penCurve.size();
        // The height at the step's right end must stay what it was, or the curve after the cell
        // would move. The raster gives an approximate value, and an existing node at that place
        // overrides it with the exact one.
        float after = count == 0 ? 0.0f : penCurve[(size_t) nearestIndex (xe, count)];
        for (const auto& node : nodes)
            if (std::abs (node.x - xe) <= nodeMatch)
            {
                after = node.y;
                break;
            }
        paintBrushCell ({ { (float) i / (float) n, value, (int) veskcurvetext::hold }, { xe, after, 0 } });
    }
    stepLastCell = c;
    rasterize();
}

void VeskDrawEditor::paintEqStepSweep (juce::Point<float> p)
{
    const int count = (int) penCurve.size();
    const float value = std::clamp (pyToAmp (p.y), valueLow(), valueHigh());
    const int c = gridCellOf (pxToX (p.x));
    const int n = brushCellCount();
    if (stepLastCell < 0)
        stepLastCell = c;
    if (count > 0)
        for (int i = std::min (c, stepLastCell); i <= std::max (c, stepLastCell); ++i)
        {
            const int s0 = nearestIndex ((float) i / (float) n, count);
            const int s1 = (int) std::round ((float) (i + 1) / (float) n * (float) (count - 1));
            // The end sample is left to the next cell so that neighbours do not overwrite each
            // other. With 16 cells and 513 samples, cell 0 writes 0 to 31; the last cell has no
            // neighbour and writes its end sample, 512, separately below.
            for (int s = s0; s < std::min (count, s1); ++s)
                penCurve[(size_t) s] = value;
            if (i == n - 1 && s1 >= 0 && s1 < count)
                penCurve[(size_t) s1] = value;
        }
    stepLastCell = c;
    liveDirty = true;
}

// Cells ------------------------------------------------------------------------

void VeskDrawEditor::paintBrushShape (int shape, float x0, float x1, float value, float lo)
{
    const float mid = x0 + 0.5f * (x1 - x0);
    constexpr int sCurve = veskcurvetext::sCurve, line = veskcurvetext::line, hold = veskcurvetext::hold;
    // Each entry's type describes the segment that follows it, so the last entry's 0 is never
    // used. Shapes 3 and 4 stop one `edge` short of x1 and hold there, because the cell's final
    // node must sit at x1 itself.
    std::vector<BrushPoint> run;
    switch (shape)
    {
        case 1: run = { { x0, lo, sCurve }, { mid, value, sCurve }, { x1, lo, 0 } }; break;
        case 2: run = { { x0, lo, line }, { mid, value, line }, { x1, lo, 0 } }; break;
        case 3: run = { { x0, lo, line }, { x1 - veskbrush::edge, value, hold }, { x1, lo, 0 } }; break;
        case 4: run = { { x0, value, line }, { x1 - veskbrush::edge, lo, hold }, { x1, lo, 0 } }; break;
        case 5: run = { { x0, value, hold }, { mid, lo, hold }, { x1, lo, 0 } }; break;
        case 6: run = { { x0, value, hold }, { x0 + 0.25f * (x1 - x0), lo, hold }, { x1, lo, 0 } }; break;
        // An unknown shape leaves the curve untouched.
        default: return;
    }
    paintBrushCell (run);
}

void VeskDrawEditor::paintBlendCell (float x0, float x1, float amount)
{
    const float width = x1 - x0;
    // Written as a negation so that a NaN width is rejected too.
    if (! (width > 0.0f))
        return;
    const float plotWidth = (float) std::max (curveArea.getWidth(), 2);
    const float lo = valueLow(), hi = valueHigh();

    std::vector<float> xs;
    // About one sample every four pixels: a cell of 0.25 on an 800 pixel plot gets 50.
    const int m = std::clamp ((int) std::ceil (plotWidth * width * 0.25f), 12, 128);
    for (int j = 0; j <= m; ++j)
        xs.push_back (x0 + (float) j * width / (float) m);
    // Adds samples on the brush's own jumps, which the even spacing could otherwise straddle and
    // turn into slopes.
    if (brush == 3)
        xs.push_back (x1 - veskbrush::edge);
    else if (brush == 5 || brush == 6)
    {
        const float at = x0 + (brush == 5 ? 0.5f : 0.25f) * width;
        xs.push_back (at - veskbrush::edge);
        xs.push_back (at);
    }
    // Steps and near-vertical edges of the curve keep their corners.
    for (size_t k = 0; k + 1 < blendSnap.xs.size(); ++k)
    {
        const float a = blendSnap.xs[k], b = blendSnap.xs[k + 1];
        if (k < blendSnap.types.size() && blendSnap.types[k] == veskcurvetext::hold)
        {
            xs.push_back (a);
            xs.push_back (b - veskbrush::edge);
            xs.push_back (b + veskbrush::edge);
        }
        else if (b - a <= 3.0f / 2048.0f)
        {
            xs.push_back (a);
            xs.push_back (b);
        }
    }
    // The curve's corners were gathered without regard to the cell, so outside ones are moved onto
    // its ends, where the thinning below merges them.
    for (auto& x : xs)
        x = std::clamp (x, x0, x1);
    std::sort (xs.begin(), xs.end());
    constexpr float closest = 1.0f / 8192.0f;
    std::vector<float> kept;
    for (float x : xs)
        if (kept.empty() || x - kept.back() >= closest)
            kept.push_back (x);
    kept.front() = x0;
    // Drops points crowding the right end before the last one is set to x1, so the final two stay
    // at least `closest` apart unless only the ends remain.
    while (kept.size() >= 2 && x1 - kept[kept.size() - 2] < closest)
        kept.erase (kept.end() - 2);
    if (kept.size() < 2)
        kept.push_back (x1);
    kept.back() = x1;

    std::vector<veskbrush::Pt> blended;
    for (float x : kept)
    {
        const float y = veskbrush::evalSnap (blendSnap, x);
        // The small offset puts a sample at a jump just beyond it even if rounding left it
        // slightly short. At x1, u is therefore a little above 1.
        const float u = std::max (0.0f, (x - x0) / width + 0.00001f);
        const float s = veskbrush::blendShape (brush, u);
        // Mode 2 leaves y alone where s is 1 and pulls it towards zero elsewhere: y = 0.8, amount
        // 0.75 and s = 0.5 give 0.8 · (1 - 0.375) = 0.5. Mode 1 adds: y = 0.25, amount 0.4 and s =
        // 0.5 give 0.45.
        const float out = blendMode == 2 ? y * (1.0f - amount * (1.0f - s)) : y + s * amount;
        blended.push_back ({ x, std::clamp (out, lo, hi) });
    }
    if (blended.size() < 2)
        return;

    // Tells whether a cell already painted in this stroke ends, or starts, at the given position.
    const auto touches = [this] (float at, bool atEnd) {
        for (const auto& cell : blendCells)
            if (std::abs ((atEnd ? cell.second : cell.first) - at) <= nodeMatch)
                return true;
        return false;
    };
    // A guard is requested only where the cell borders curve this stroke has not painted, and not
    // at the plot's own ends.
    const bool guardLeft = x0 > 1.0f / 1024.0f && ! touches (x0, true);
    const bool guardRight = x1 < 1.0f - 1.0f / 1024.0f && ! touches (x1, false);
    const auto run = veskbrush::guardedCell (blended, makeNodeSnap(), guardLeft, guardRight, plotWidth);
    std::vector<BrushPoint> points;
    for (const auto& p : run)
        points.push_back ({ p.x, p.y, p.type });
    paintBrushCell (points);

    // Sweeps repaint cells, so a span already listed is not stored a second time.
    const bool known = std::any_of (blendCells.begin(), blendCells.end(), [x0, x1] (const auto& cell) {
        return std::abs (cell.first - x0) <= nodeMatch && std::abs (cell.second - x1) <= nodeMatch;
    });
    if (! known)
        blendCells.push_back ({ x0, x1 });
}

void VeskDrawEditor::paintEqBrushCell (int i0, int i1, int shape, float amplitude)
{
    const int count = (int) penCurve.size();
    if (count == 0)
        return;
    i0 = juce::jlimit (0, count - 1, i0);
    i1 = juce::jlimit (0, count - 1, i1);
    const int lower = std::min (i0, i1), higher = std::max (i0, i1);
    // A cell of one or two samples divides by 1, which avoids 0 / 0. For samples 10 to 14 the span
    // is 4, and sample 12 gets u = 0.5.
    const int span = higher - lower < 2 ? 1 : higher - lower;
    for (int i = lower; i <= higher; ++i)
    {
        const float u = (float) (i - lower) / (float) span;
        penCurve[(size_t) i] = std::clamp (veskbrush::eqShape (shape, u) * amplitude, valueLow(), valueHigh());
    }
}

// Replaces everything between the run's first and last x, keeping one segment fewer than nodes.
// With e = 2, j = 5 and a run of three points, four nodes and three segments go, and three nodes
// and two segments come in.
void VeskDrawEditor::paintBrushCell (const std::vector<BrushPoint>& run)
{
    if (run.size() < 2)
        return;
    syncSeg();
    ensureNodeAt (run.front().x);
    ensureNodeAt (run.back().x);
    const auto find = [this] (float x) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::abs (nodes[i].x - x) <= nodeMatch)
                return (int) i;
        return -1;
    };
    const int e = find (run.front().x), j = find (run.back().x);
    // Nothing has been erased yet, so giving up here cannot leave the three arrays out of step.
    if (e < 0 || j < 0 || e >= j)
        return;
    nodes.erase (nodes.begin() + e, nodes.begin() + j + 1);
    bends.erase (bends.begin() + std::min (e, (int) bends.size()), bends.begin() + std::min (j, (int) bends.size()));
    segTypes.erase (segTypes.begin() + std::min (e, (int) segTypes.size()),
                    segTypes.begin() + std::min (j, (int) segTypes.size()));

    std::vector<Node> runNodes;
    std::vector<int> runTypes;
    for (size_t k = 0; k < run.size(); ++k)
    {
        runNodes.push_back ({ run[k].x, run[k].y, false });
        if (k + 1 < run.size())
            runTypes.push_back (run[k].type);
    }
    nodes.insert (nodes.begin() + e, runNodes.begin(), runNodes.end());
    const auto at = (long) std::min (e, (int) bends.size());
    bends.insert (bends.begin() + at, run.size() - 1, 0.0f);
    segTypes.insert (segTypes.begin() + std::min ((long) segTypes.size(), at), runTypes.begin(), runTypes.end());
}

veskbrush::Snap VeskDrawEditor::makeNodeSnap()
{
    syncSeg();
    veskbrush::Snap snap;
    for (const auto& n : nodes)
    {
        snap.xs.push_back (n.x);
        snap.ys.push_back (n.y);
    }
    snap.bends = bends;
    // The empty case is separate because size() - 1 would wrap round to a huge unsigned number.
    snap.bends.resize (nodes.empty() ? 0 : nodes.size() - 1, 0.0f);
    snap.types = segTypes;
    snap.types.resize (snap.bends.size(), 0);
    return snap;
}
