/*
 * Folds the left half of the curve onto the right, by the form the curve has. A pen drawing is
 * mirrored column by column in the raster; bands and nodes are rebuilt as new lists, left half
 * first and then its reflection from the middle outwards, so that x keeps rising. The new lists
 * replace the old ones at the end, because the old values are read until then.
 */
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>

// MIRROR: the left half of the curve stays and its mirror image replaces the
// right half. EQ bands fold around the middle of the frequency axis, with
// shelves and filters turned into their mirror types.

namespace
{
// The shelves (1 and 2) and the LP and HP filters (3 and 4) trade places; PEAK and NOTCH are
// symmetric and stay.
int mirroredBandType (int type)
{
    switch (type)
    {
        case 1: return 2;
        case 2: return 1;
        case 3: return 4;
        case 4: return 3;
        default: return type;
    }
}

bool atCentre (float x, float within) { return std::abs (x - 0.5f) <= within; }
} // namespace

void VeskDrawEditor::mirrorCurve()
{
    pushUndo();
    // Comes before the mode test, which decides whether the raster or the nodes are folded.
    leaveHarmForPen();
    if (mode == penMode)
    {
        const int n = (int) penCurve.size();
        // Five columns copy 1 to 3 and 0 to 4, with the middle one onto itself. The source is
        // never a column already overwritten.
        for (int i = n / 2; i < n; ++i)
            penCurve[(size_t) i] = penCurve[(size_t) (n - 1 - i)];
        // This path returns without rasterize(), so it has to mark the live update itself.
        liveDirty = true;
        repaint();
        return;
    }
    if (isEqKind())
        mirrorBands();
    else
        mirrorNodes();
    deselectAllNodes();
    rasterize();
    repaint();
}

// The frequency axis is logarithmic, so 1 - x mirrors by ratio: 200 Hz at x = 1/3 gets a partner
// at 2 kHz.
void VeskDrawEditor::mirrorBands()
{
    if (nodes.empty())
        return;
    std::vector<size_t> kept;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].x <= 0.5001f)
            kept.push_back (i);

    // Counted from the middle outwards, every band but a centre one comes back as two.
    int count = 0;
    size_t firstKept = kept.size();
    for (size_t k = kept.size(); k-- > 0;)
    {
        count += atCentre (nodes[kept[k]].x, 0.0001f) ? 1 : 2;
        // Bands that no longer fit are dropped from the outside, lowest frequency first. With room
        // for 8, five bands off the centre count 2, 4, 6, 8, 10, and the fifth from the middle
        // goes.
        if (count > maxBands)
            break;
        firstKept = k;
    }
    kept.erase (kept.begin(), kept.begin() + (long) firstKept);

    std::vector<Node> newNodes;
    std::vector<int> newTypes;
    std::vector<float> newQs;
    std::vector<bool> newEnabled;
    const auto add = [&] (size_t i, float x, int type) {
        newNodes.push_back ({ x, nodes[i].y, false });
        newTypes.push_back (type);
        newQs.push_back (i < eqQs.size() ? eqQs[i] : 1.0f);
        newEnabled.push_back (i < eqEnabled.size() ? (bool) eqEnabled[i] : true);
    };
    for (const auto i : kept)
        add (i, nodes[i].x, i < eqTypes.size() ? eqTypes[i] : 0);
    // Walking back from the middle keeps the order: 0.1 and 0.3 are followed by 0.7 and 0.9. A
    // centre band is its own mirror image and is not added twice.
    for (size_t k = kept.size(); k-- > 0;)
        if (const auto i = kept[k]; ! atCentre (nodes[i].x, 0.0001f))
            add (i, 1.0f - nodes[i].x, mirroredBandType (i < eqTypes.size() ? eqTypes[i] : 0));
    nodes = std::move (newNodes);
    eqTypes = std::move (newTypes);
    eqQs = std::move (newQs);
    eqEnabled = std::move (newEnabled);
}

void VeskDrawEditor::mirrorNodes()
{
    // Brings the raster up to date, as the height at the middle may be read from it below.
    rasterize();
    syncSeg();
    std::vector<Node> half;
    std::vector<float> halfBends;
    std::vector<int> halfTypes;
    for (size_t i = 0; i < nodes.size() && (i == 0 || nodes[i].x <= 0.5001f); ++i)
    {
        if (i > 0)
        {
            // The bend and type at i - 1 belong to the segment that ends at node i.
            halfBends.push_back (i - 1 < bends.size() ? bends[i - 1] : 0.0f);
            halfTypes.push_back (i - 1 < segTypes.size() ? segTypes[i - 1] : (int) veskcurvetext::curve);
        }
        half.push_back ({ nodes[i].x, nodes[i].y, false });
    }
    if (half.empty())
        return;
    // Without a node at the middle the two halves would not meet there, so one is added at the
    // height the curve has at that point.
    if (! atCentre (half.back().x, 0.001f))
    {
        const int n = (int) penCurve.size();
        const float y = n > 0 ? penCurve[(size_t) std::min (n / 2, n - 1)] : half.back().y;
        halfBends.push_back (0.0f);
        halfTypes.push_back ((int) veskcurvetext::curve);
        half.push_back ({ 0.5f, y, false });
    }

    auto whole = half;
    // Starts one before the middle node, which both halves share.
    for (size_t k = half.size() - 1; k-- > 0;)
        whole.push_back ({ 1.0f - half[k].x, half[k].y, false });
    auto wholeBends = halfBends;
    // Segments mirror in reverse order: nodes at 0, 0.2 and 0.5 with bends a, b become five nodes
    // with bends a, b, b, a.
    wholeBends.insert (wholeBends.end(), halfBends.rbegin(), halfBends.rend());
    auto wholeTypes = halfTypes;
    wholeTypes.insert (wholeTypes.end(), halfTypes.rbegin(), halfTypes.rend());
    whole.front().x = 0.0f;
    whole.back().x = 1.0f;
    nodes = std::move (whole);
    bends = std::move (wholeBends);
    segTypes = std::move (wholeTypes);
}
