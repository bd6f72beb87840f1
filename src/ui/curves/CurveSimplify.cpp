/*
 * Thins a curve's nodes while holding its shape. `reduce` cuts the curve at the nodes flagged in
 * its mask, such as the one `structuralNodes` builds, and hands each stretch with inner nodes to
 * `reduceRun`. That samples the stretch densely, takes candidates from `rdpIndices` and merges
 * neighbours for as long as `fitSegment` reports an error within tolerance. The functions share no
 * state and leave their input unchanged, so the result depends on the arguments alone.
 */
#include "ui/curves/CurveSimplify.h"
#include "engine/modulation/CurveText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesksimplify
{
// Splits stretches from an explicit stack instead of recursing, so a long input cannot exhaust the
// call stack. Points are flagged first and collected at the end, which gives ascending order
// whatever order the stretches were handled in.
std::vector<int> rdpIndices (const std::vector<Pt>& p, float epsilon)
{
    const int n = (int) p.size();
    std::vector<int> result;
    if (n <= 2)
    {
        for (int i = 0; i < n; ++i)
            result.push_back (i);
        return result;
    }
    std::vector<char> kept ((size_t) n, 0);
    kept[0] = kept[(size_t) n - 1] = 1;
    std::vector<std::pair<int, int>> work { { 0, n - 1 } };
    while (! work.empty())
    {
        const auto [i, j] = work.back();
        work.pop_back();
        if (j - i <= 1)
            continue;
        int worst = -1;
        // Starts below any real distance, so the first inner point always sets `worst`, even when
        // it lies exactly on the chord.
        float largest = -1.0f;
        for (int k = i + 1; k < j; ++k)
        {
            const auto& a = p[(size_t) i];
            const auto& b = p[(size_t) j];
            const auto& q = p[(size_t) k];
            // The distance is vertical, not perpendicular: with a at (0, 0), b at (1, 1) and q at
            // (0.5, 0.9) it is 0.4. A chord with no width has no slope, so the distance is then
            // taken from a's height.
            const float d = b.x > a.x ? std::abs (q.y - (a.y + (q.x - a.x) / (b.x - a.x) * (b.y - a.y))) : std::abs (q.y - a.y);
            if (d > largest)
            {
                largest = d;
                worst = k;
            }
        }
        if (largest > epsilon)
        {
            kept[(size_t) worst] = 1;
            work.push_back ({ i, worst });
            work.push_back ({ worst, j });
        }
    }
    for (int i = 0; i < n; ++i)
        if (kept[(size_t) i])
            result.push_back (i);
    return result;
}

Fit fitSegment (const std::vector<Pt>& q, int a, int b)
{
    // Neighbouring points have nothing between them to miss, so the default fit with zero error
    // and no bend is exact.
    if (b <= a + 1)
        return {};
    const auto& pa = q[(size_t) a];
    const auto& pb = q[(size_t) b];
    if (pb.x <= pa.x)
    {
        float error = 0.0f;
        for (int k = a + 1; k < b; ++k)
            error = std::max (error, std::abs (q[(size_t) k].y - pa.y));
        return { error, 0.0f };
    }
    float lineError = 0.0f;
    double sgg = 0.0, sgr = 0.0;
    for (int k = a + 1; k < b; ++k)
    {
        const float u = (q[(size_t) k].x - pa.x) / (pb.x - pa.x);
        const float r = q[(size_t) k].y - (pa.y + (pb.y - pa.y) * u);
        // A bend adds bend · 2u(1 - u) to the straight line, so the least-squares bend is the sum
        // of g · r over the sum of g². A single residual of 0.25 at u = 0.5 has g = 0.5 and gives
        // 0.125 / 0.25 = 0.5.
        const float g = 2.0f * u * (1.0f - u);
        lineError = std::max (lineError, std::abs (r));
        sgg += (double) g * g;
        sgr += (double) g * r;
    }
    if (sgg < 1.0e-12)
        return { lineError, 0.0f };
    // Once clamped, the bend may fit worse than the straight line, so its error is measured again
    // below and the line wins a tie.
    const float bend = std::clamp ((float) (sgr / sgg), -1.0f, 1.0f);
    float curveError = 0.0f;
    for (int k = a + 1; k < b; ++k)
    {
        const float u = (q[(size_t) k].x - pa.x) / (pb.x - pa.x);
        const float r = q[(size_t) k].y - (pa.y + (pb.y - pa.y) * u);
        curveError = std::max (curveError, std::abs (r - bend * 2.0f * u * (1.0f - u)));
    }
    if (curveError < lineError)
        return { curveError, bend };
    return { lineError, 0.0f };
}

std::vector<bool> structuralNodes (const Model& m, float span)
{
    const int n = (int) m.points.size();
    std::vector<bool> kept ((size_t) n, false);
    if (n == 0)
        return kept;
    kept.front() = kept.back() = true;
    // Also bounded by the number of types, because the model may carry fewer types than segments.
    for (int k = 0; k + 1 < n && k < (int) m.types.size(); ++k)
        if (m.types[(size_t) k] == veskcurvetext::hold)
            kept[(size_t) k] = kept[(size_t) k + 1] = true;
    const float s = span > 0.0f ? span : 1.0f;
    constexpr double corner = 110.0 * 3.14159265358979323846 / 180.0;
    for (int j = 1; j + 1 < n; ++j)
    {
        const auto& a = m.points[(size_t) j - 1];
        const auto& b = m.points[(size_t) j];
        const auto& c = m.points[(size_t) j + 1];
        // A spike from (0.4, 0) to (0.5, 1) and back to (0.6, 0) with span 1 has directions (0.3,
        // 1) and (0.3, -1). Their cosine is about -0.83, a turn of about 147 degrees, so the node
        // is kept.
        const double ix = 3.0 * (b.x - a.x), iy = (b.y - a.y) / s;
        const double ox = 3.0 * (c.x - b.x), oy = (c.y - b.y) / s;
        const double li = std::hypot (ix, iy), lo = std::hypot (ox, oy);
        // Coincident nodes have no direction to compare and would divide by zero.
        if (li < 1.0e-9 || lo < 1.0e-9)
            continue;
        // Rounding can push the quotient just past ±1, where `acos` returns NaN.
        const double cosine = std::clamp ((ix * ox + iy * oy) / (li * lo), -1.0, 1.0);
        if (std::acos (cosine) > corner)
            kept[(size_t) j] = true;
    }
    return kept;
}

namespace
{
constexpr int samplesPerSegment = 24;

/** Appends the refit of one run between kept nodes A and B. */
void reduceRun (const Model& in, int a, int b, float tolerance, Model& out)
{
    std::vector<Pt> dense;
    // Holds the source node index of each dense point, or -1 for a sample taken inside a segment.
    std::vector<int> origin;
    for (int k = a; k < b; ++k)
    {
        const auto& p0 = in.points[(size_t) k];
        const auto& p1 = in.points[(size_t) k + 1];
        dense.push_back (p0);
        origin.push_back (k);
        // The chord between its two ends already describes a LINE exactly, so it needs no samples.
        if (in.types[(size_t) k] == veskcurvetext::line)
            continue;
        for (int s = 1; s < samplesPerSegment; ++s)
        {
            const float u = (float) s / (float) samplesPerSegment;
            dense.push_back ({ p0.x + (p1.x - p0.x) * u,
                               veskcurvetext::segmentValue (in.types[(size_t) k], p0.y, p1.y, in.bends[(size_t) k], u) });
            origin.push_back (-1);
        }
    }
    dense.push_back (in.points[(size_t) b]);
    origin.push_back (b);

    auto keep = rdpIndices (dense, std::max (tolerance, 0.0f));
    // Removes, one at a time, the kept point whose neighbours one segment joins best.
    while (keep.size() > 2)
    {
        int chosen = -1;
        float smallest = 0.0f;
        for (size_t m = 1; m + 1 < keep.size(); ++m)
        {
            // The error is measured against all dense points in the gap, not just the kept ones,
            // so repeated removals cannot add up to a drift beyond the tolerance.
            const float error = fitSegment (dense, keep[m - 1], keep[m + 1]).error;
            if (error <= tolerance && (chosen < 0 || error <= smallest))
            {
                chosen = (int) m;
                smallest = error;
            }
        }
        if (chosen < 0)
            break;
        keep.erase (keep.begin() + chosen);
    }

    for (size_t m = 0; m + 1 < keep.size(); ++m)
    {
        const int from = keep[m], to = keep[m + 1];
        // Both ends are source nodes that were neighbours, so the old segment is copied unchanged:
        // origins 4 and 5 take bend and type 4.
        if (origin[(size_t) from] >= 0 && origin[(size_t) to] == origin[(size_t) from] + 1)
        {
            out.bends.push_back (in.bends[(size_t) origin[(size_t) from]]);
            out.types.push_back (in.types[(size_t) origin[(size_t) from]]);
        }
        else
        {
            const auto fit = fitSegment (dense, from, to);
            const bool curved = std::abs (fit.bend) >= 0.003f;
            out.bends.push_back (curved ? fit.bend : 0.0f);
            out.types.push_back (curved ? (int) veskcurvetext::curve : (int) veskcurvetext::line);
        }
        // Only the far end is added, because the near end is already the last point in `out`.
        out.points.push_back (dense[(size_t) to]);
    }
}
} // namespace

Model reduce (const Model& curve, const std::vector<bool>& kept, float tolerance)
{
    Model in = curve;
    const int n = (int) in.points.size();
    if (n == 0)
        return in;
    // Pads missing bends and types, so `reduceRun` can index every segment without checking.
    in.bends.resize ((size_t) std::max (0, n - 1), 0.0f);
    in.types.resize ((size_t) std::max (0, n - 1), (int) veskcurvetext::curve);

    Model out;
    out.points.push_back (in.points.front());
    int a = 0;
    for (int b = 1; b < n; ++b)
    {
        // The last node always closes a run, and a mask shorter than the curve counts as not kept.
        if (b != n - 1 && ! ((size_t) b < kept.size() && kept[(size_t) b]))
            continue;
        if (b == a + 1)
        {
            out.bends.push_back (in.bends[(size_t) a]);
            out.types.push_back (in.types[(size_t) a]);
            out.points.push_back (in.points[(size_t) b]);
        }
        else
        {
            reduceRun (in, a, b, tolerance, out);
        }
        a = b;
    }
    out.points.front().x = 0.0f;
    out.points.back().x = 1.0f;
    return out;
}
} // namespace vesksimplify
