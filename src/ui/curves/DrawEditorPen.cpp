/*
 * Painted mouse columns go into penCurve, the raster with one value per pixel column, while
 * strokeBase keeps the node curve as it was at the start of the stroke. Each painted sample widens
 * the range strokeMin..strokeMax. At the end, applyPenSplice thins the samples in that range to
 * LINE nodes and joins them to the base nodes on either side. It reads the painted raster, so
 * rasterize, which refreshes that raster, has to come after it.
 */
#include "ui/curves/CurveSimplify.h"
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>
#include <cmath>

// The pen: freehand painting into the raster, and the strokes that the MSEG,
// remap and response curves fit into LINE nodes and splice into their node
// curve, replacing only the part that was drawn.

void VeskDrawEditor::penPaint (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    const int n = (int) penCurve.size();
    if (! curveArea.contains (at) || n == 0)
    {
        // Leaving the area breaks the line, so coming back in elsewhere draws no bridge from the
        // exit point.
        penLastX = -1;
        return;
    }
    const int left = curveArea.getX();
    const int i = juce::jlimit (0, n - 1, at.x - left);
    float v = pyToAmp ((float) at.y);
    if (snapOn)
        v = snapValue (v);

    int from = i, to = i;
    if (penLastX == -1 || std::abs (left + i - penLastX) <= 1)
    {
        penCurve[(size_t) i] = v;
    }
    else
    {
        // A fast move leaves no gap: the columns in between follow the straight line.
        const int j = juce::jlimit (0, n - 1, penLastX - left);
        // The line starts from the value the raster holds at the previous column and works in
        // either direction. With j = 10, start = 0, i = 14 and v = 1, column 12 gets 0.5. When
        // both columns clamp to the same one, v is stored directly, which avoids a division by
        // zero.
        const float start = penCurve[(size_t) j];
        from = std::min (i, j);
        to = std::max (i, j);
        for (int k = from; k <= to; ++k)
            penCurve[(size_t) k] = i == j ? v : start + (v - start) * (float) (k - j) / (float) (i - j);
    }
    penLastX = at.x;
    if (strokeActive)
    {
        strokeMin = std::min (strokeMin, from);
        strokeMax = std::max (strokeMax, to);
        strokePending = true;
    }
    liveDirty = true;
    repaint();
}

void VeskDrawEditor::beginPenStroke (const juce::MouseEvent& e)
{
    pushUndo();
    for (auto& n : nodes)
        n.selected = false;
    syncSeg();
    strokeBase = { nodes, bends, segTypes };
    strokeActive = true;
    strokePending = false;
    // An empty range has its minimum above its maximum. If nothing gets painted, applyPenSplice
    // sees this and puts the base curve back.
    strokeMin = 1073741824;
    strokeMax = -1;
    penLastX = e.getPosition().x;
    penPaint (e);
}

void VeskDrawEditor::finishPenStroke()
{
    if (! strokeActive)
        return;
    applyPenSplice();
    strokeActive = false;
    strokePending = false;
    rasterize();
    repaint();
    if (userGet ("simplifyAuto", 0) != 0)
        simplifyNodes (false);
}

namespace
{
constexpr int maxStrokeNodes = 64;

/** A segment whose start is kept keeps its form when its end is cut. */
bool keepsFormCutAtEnd (int type, float bend)
{
    return type != veskcurvetext::sCurve && ! (type == veskcurvetext::exponential && bend < 0.0f);
}

/** A segment whose end is kept keeps its form when its start is cut. */
bool keepsFormCutAtStart (int type, float bend)
{
    return type != veskcurvetext::sCurve && ! (type == veskcurvetext::exponential && bend >= 0.0f);
}
} // namespace

// Builds the new curve in three runs: base nodes left of the stroke, fitted nodes, base nodes
// right of it. There must be one bend and one type fewer than nodes, so each join between runs
// adds exactly one of both.
void VeskDrawEditor::applyPenSplice()
{
    const auto& base = strokeBase;
    const int m = (int) base.nodes.size();
    const int n = (int) penCurve.size();
    liveDirty = true;
    if (strokeMin > strokeMax || n < 3 || m < 2)
    {
        nodes = base.nodes;
        bends = base.bends;
        segTypes = base.segTypes;
        syncSeg();
        return;
    }

    const float low = valueLow(), high = valueHigh();
    std::vector<float> b (base.bends);
    std::vector<int> t (base.segTypes);
    b.resize ((size_t) m - 1, 0.0f);
    t.resize ((size_t) m - 1, (int) veskcurvetext::curve);
    const auto& P = base.nodes;

    // The stroked samples with one sample of margin on each side.
    const int last = n - 1;
    const int i0 = std::min (strokeMin, last), i1 = std::max (std::min (strokeMax, last), 0);
    int start = std::max (i0 - 1, 0), end = std::min (i1 + 1, last);
    // The small offset puts a base node that lies on a margin sample inside the replaced span, so
    // no two nodes share that x. With last = 200 and a stroke over 50..100, start is 49, end is
    // 101, xs is 0.24475 and xe is 0.50525. At a border the bound passes 0 or 1, so the end node
    // is replaced too.
    const double xs = start == 0 ? -0.00025 : (double) start / last - 0.00025;
    const double xe = end < last ? (double) end / last + 0.00025 : 1.00025;

    int L = -1;
    if (P[0].x <= xs)
    {
        L = 0;
        while (L + 1 < m && P[(size_t) L + 1].x <= xs)
            ++L;
        // Segment L is read below, so L stops at the second last node; R is kept at 1 or more for
        // the sake of segment R - 1.
        L = std::min (L, m - 2);
    }
    int R = m;
    for (int k = 0; k < m; ++k)
        if (P[(size_t) k].x >= xe)
        {
            R = k;
            break;
        }
    R = std::max (R, 1);

    // Segments whose shape a cut would change are rebuilt from the raster of the old curve instead.
    const bool leftReplaced = L >= 0 && ! keepsFormCutAtEnd (t[(size_t) L], b[(size_t) L]);
    const bool rightReplaced = R < m && ! keepsFormCutAtStart (t[(size_t) R - 1], b[(size_t) R - 1]);
    // Sampling begins at the first column strictly right of node L, because the node itself goes
    // into dense and x must keep rising.
    if (leftReplaced)
        start = std::min (start, (int) std::floor (P[(size_t) L].x * last) + 1);
    if (rightReplaced)
        end = std::max (end, (int) std::ceil (P[(size_t) R].x * last) - 1);
    start = std::max (start, 0);
    end = std::min (end, last);

    std::vector<vesksimplify::Pt> dense;
    if (leftReplaced)
        dense.push_back ({ P[(size_t) L].x, P[(size_t) L].y });
    for (int i = start; i <= end; ++i)
        dense.push_back ({ i == 0 ? 0.0f : (i >= last ? 1.0f : (float) i / (float) last), penCurve[(size_t) i] });
    if (rightReplaced)
        dense.push_back ({ P[(size_t) R].x, P[(size_t) R].y });

    std::vector<vesksimplify::Pt> fresh;
    if (dense.size() <= 2)
    {
        fresh = dense;
    }
    else
    {
        // A stroke that would need too many nodes is fitted more loosely rather than refused.
        float tolerance = std::max ((high - low) * 0.005f, 0.0f);
        // The tolerance starts at 0.5 percent of the value range, 0.01 for -1..1, and grows by a
        // quarter per retry. If 64 points are still exceeded after the last retry, just the two
        // ends are kept.
        auto keep = vesksimplify::rdpIndices (dense, tolerance);
        for (int retry = 0; (int) keep.size() > maxStrokeNodes && retry < 400; ++retry)
        {
            tolerance = tolerance <= 0.000001f ? 0.0001f : tolerance * 1.25f;
            keep = vesksimplify::rdpIndices (dense, tolerance);
        }
        if ((int) keep.size() > maxStrokeNodes)
            keep = { 0, (int) dense.size() - 1 };
        for (int k : keep)
            fresh.push_back (dense[(size_t) k]);
    }

    std::vector<Node> outNodes;
    std::vector<float> outBends;
    std::vector<int> outTypes;
    // A replaced node L or R is already the first or last fitted point, so the copy from the base
    // leaves it out.
    const int lastLeft = L < 0 ? -1 : (leftReplaced ? L - 1 : L);
    const int firstRight = R >= m ? m : (rightReplaced ? R + 1 : R);

    for (int k = 0; k <= lastLeft; ++k)
    {
        outNodes.push_back ({ P[(size_t) k].x, P[(size_t) k].y, false });
        if (k < lastLeft)
        {
            outBends.push_back (b[(size_t) k]);
            outTypes.push_back (t[(size_t) k]);
        }
    }
    if (lastLeft >= 0 && ! fresh.empty())
    {
        if (leftReplaced)
        {
            // Segment L - 1 ends at node L, which has not moved, so it carries over whole.
            outBends.push_back (b[(size_t) L - 1]);
            outTypes.push_back (t[(size_t) L - 1]);
        }
        else
        {
            // A CURVE cut at fraction f keeps its form with its bend scaled by f squared.
            const float width = P[(size_t) L + 1].x - P[(size_t) L].x;
            const float f = width > 0.0f ? juce::jlimit (0.0f, 1.0f, (fresh.front().x - P[(size_t) L].x) / width) : 1.0f;
            // A CURVE bend of 0.8 cut at half its width becomes 0.8 * 0.25 = 0.2.
            outBends.push_back (t[(size_t) L] == veskcurvetext::curve ? b[(size_t) L] * f * f : b[(size_t) L]);
            outTypes.push_back (t[(size_t) L]);
        }
    }
    for (size_t k = 0; k < fresh.size(); ++k)
    {
        outNodes.push_back ({ fresh[k].x, fresh[k].y, false });
        if (k + 1 < fresh.size())
        {
            outBends.push_back (0.0f);
            outTypes.push_back ((int) veskcurvetext::line);
        }
    }
    if (firstRight < m && ! fresh.empty())
    {
        if (rightReplaced)
        {
            outBends.push_back (b[(size_t) R]);
            outTypes.push_back (t[(size_t) R]);
        }
        else
        {
            const float width = P[(size_t) R].x - P[(size_t) R - 1].x;
            const float f = width > 0.0f ? juce::jlimit (0.0f, 1.0f, (fresh.back().x - P[(size_t) R - 1].x) / width) : 0.0f;
            const int type = t[(size_t) R - 1];
            // The part that remains is 1 - f wide, so a cut at f = 0.75 turns a CURVE bend of 0.8
            // into 0.05.
            outBends.push_back (type == veskcurvetext::curve ? b[(size_t) R - 1] * (1.0f - f) * (1.0f - f) : b[(size_t) R - 1]);
            outTypes.push_back (type);
        }
        for (int k = firstRight; k < m; ++k)
        {
            outNodes.push_back ({ P[(size_t) k].x, P[(size_t) k].y, false });
            if (k + 1 < m)
            {
                outBends.push_back (b[(size_t) k]);
                outTypes.push_back (t[(size_t) k]);
            }
        }
    }
    if (outNodes.size() < 2)
    {
        nodes = base.nodes;
        bends = base.bends;
        segTypes = base.segTypes;
        syncSeg();
        return;
    }
    // The outer nodes are pinned to the borders, even where the base curve stopped short of them.
    outNodes.front().x = 0.0f;
    outNodes.back().x = 1.0f;
    for (auto& node : outNodes)
        node.y = juce::jlimit (low, high, node.y);
    nodes = std::move (outNodes);
    bends = std::move (outBends);
    segTypes = std::move (outTypes);
    syncSeg();
}
