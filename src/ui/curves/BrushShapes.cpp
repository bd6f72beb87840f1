/*
 * Computes brush shapes, reads snapshot curves and builds the run of points that replaces part of
 * a curve. guardedCell uses evalSnap for the guard points beside the cell and for samples along
 * bent segments, which would change shape if they were simply cut. The searches expect node x
 * values in ascending order.
 */
#include "ui/curves/BrushShapes.h"
#include "engine/modulation/CurveText.h"

#include <algorithm>
#include <cmath>

namespace veskbrush
{
float evalSnap (const Snap& snap, float x)
{
    const int n = (int) snap.xs.size();
    if (n < 2)
        return 0.0f;
    // Starting from the last segment makes an x past the end read the last node. Otherwise the
    // first segment whose right end reaches x is used: with nodes at 0, 0.5, 0.5 and 1, x = 0.5
    // reads the end of the first segment.
    int k = n - 2;
    for (int s = 0; s <= n - 2; ++s)
        if (snap.xs[(size_t) s + 1] >= x)
        {
            k = s;
            break;
        }
    const float x0 = snap.xs[(size_t) k], x1 = snap.xs[(size_t) k + 1];
    // A segment of no width gives t = 0 instead of a division by zero.
    const float t = x1 > x0 ? std::clamp ((x - x0) / (x1 - x0), 0.0f, 1.0f) : 0.0f;
    const float bend = (size_t) k < snap.bends.size() ? snap.bends[(size_t) k] : 0.0f;
    const int type = (size_t) k < snap.types.size() ? snap.types[(size_t) k] : (int) veskcurvetext::curve;
    return veskcurvetext::segmentValue (type, snap.ys[(size_t) k], snap.ys[(size_t) k + 1], bend, t);
}

float blendShape (int brush, float u)
{
    const float v = std::min (u, 1.0f);
    switch (brush)
    {
        case 2: return 1.0f - std::abs (2.0f * v - 1.0f);
        case 3: return u < 1.0f ? u : 0.0f;
        case 4: return 1.0f - v;
        case 5: return v < 0.5f ? 1.0f : 0.0f;
        case 6: return v < 0.25f ? 1.0f : 0.0f;
        default:
        {
            // Folds the cell into a rise and a fall, then smooths each with a polynomial that is
            // flat at both ends. At u = 0.25, k is 0.5 and the result 0.5; at u = 0.5 the peak is
            // 1.
            const float k = v < 0.5f ? 2.0f * v : 2.0f - 2.0f * v;
            return k * k * k * (k * (6.0f * k - 15.0f) + 10.0f);
        }
    }
}

float eqShape (int brush, float u)
{
    if (brush == 1)
        return std::sin (3.14159265f * u);
    return blendShape (brush, u);
}

namespace
{
/** Segments that a straight guard re-lays exactly. */
bool straight (const Snap& s, int k)
{
    const int type = (size_t) k < s.types.size() ? s.types[(size_t) k] : 0;
    const float bend = (size_t) k < s.bends.size() ? s.bends[(size_t) k] : 0.0f;
    return type == veskcurvetext::line || type == veskcurvetext::hold
           || (type == veskcurvetext::curve && std::abs (bend) <= 0.000001f);
}

int followingType (const Snap& s, int k)
{
    // A cut hold must stay a hold, or its flat part would slope towards the next point.
    return (size_t) k < s.types.size() && s.types[(size_t) k] == veskcurvetext::hold ? (int) veskcurvetext::hold
                                                                                       : (int) veskcurvetext::line;
}

/** About one point every six pixels strictly inside a..b, on the snapshot curve. */
void sampleSpan (std::vector<TPt>& run, const Snap& s, float a, float b, float plotWidth)
{
    // With a plot width of 600, a span of 0.125 gives 12.5, so 13 parts and 12 inner points. A
    // result of 1 adds none, and the cap of 24 allows at most 23.
    const int c = std::clamp ((int) std::ceil (std::max (plotWidth, 2.0f) * (b - a) / 6.0f), 1, 24);
    for (int i = 1; i < c; ++i)
    {
        const float x = a + (float) i * (b - a) / (float) c;
        run.push_back ({ x, evalSnap (s, x), (int) veskcurvetext::line });
    }
}
} // namespace

std::vector<TPt> guardedCell (const std::vector<Pt>& blended, const Snap& now, bool guardLeft, bool guardRight,
                              float plotWidth)
{
    std::vector<TPt> run;
    if (blended.empty())
        return run;
    const int n = (int) now.xs.size();
    if (n < 2)
    {
        for (const auto& p : blended)
            run.push_back ({ p.x, p.y, (int) veskcurvetext::line });
        // The last point starts no segment within the run, so its type is 0, as at the other ends
        // below.
        run.back().type = 0;
        return run;
    }

    if (guardLeft)
    {
        // The run starts at the left node of the segment that holds xL. With nodes at 0, 0.5 and 1
        // and a first blended x of 0.75, that is the node at 0.5. The step from the old curve to
        // the blend is then confined to the width of edge.
        const float xL = blended.front().x - edge;
        int k = n - 2;
        for (int s = 0; s <= n - 2; ++s)
            if (now.xs[(size_t) s + 1] >= xL - 0.000001f)
            {
                k = s;
                break;
            }
        run.push_back ({ now.xs[(size_t) k], now.ys[(size_t) k], followingType (now, k) });
        if (! straight (now, k))
            sampleSpan (run, now, now.xs[(size_t) k], xL, plotWidth);
        run.push_back ({ xL, evalSnap (now, xL), (int) veskcurvetext::line });
    }
    for (const auto& p : blended)
        run.push_back ({ p.x, p.y, (int) veskcurvetext::line });

    if (guardRight)
    {
        const float xR = blended.back().x + edge;
        // Mirrors the left search: walks back to the segment that starts at or before xR, so a
        // guard lying on a node takes the segment to its right. The run then ends on that
        // segment's right node.
        int k = n - 2;
        while (k > 0 && now.xs[(size_t) k] > xR + 0.000001f)
            --k;
        run.push_back ({ xR, evalSnap (now, xR), followingType (now, k) });
        if (! straight (now, k))
            sampleSpan (run, now, xR, now.xs[(size_t) k + 1], plotWidth);
        run.push_back ({ now.xs[(size_t) k + 1], now.ys[(size_t) k + 1], 0 });
    }
    else
    {
        run.back().type = 0;
    }
    return run;
}
} // namespace veskbrush
