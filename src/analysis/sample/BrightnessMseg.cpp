/*
 * Measures how far a brightness curve strays from the fitted filter envelope and, when it strays
 * enough, turns it into breakpoint text. The curve is smoothed, compared with the envelope model
 * and counted for reversals; past those gates it becomes a list of timed points, which is thinned
 * and printed. A result with `ok` false can still carry the misfit, levels and turns, since they
 * are stored before the gate that reads them.
 */
#include "analysis/sample/BrightnessMseg.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace VeskSampleImport
{
namespace
{
juce::String fixed4 (float v)
{
    // Adding 0 turns a negative zero, which std::clamp lets through, into a plain one, so it is
    // not printed as "-0.0000".
    char text[32];
    std::snprintf (text, sizeof (text), "%.4f", (double) (v + 0.0f));
    return text;
}

/** The filter envelope's level (0..1) t seconds after the onset. */
float envelopeModel (const Info& info, float t)
{
    const float attack = info.filterAttack, decay = info.filterDecay;
    if (t <= 0.0f)
        return 0.0f;
    if (t < attack)
        return (float) stageRise (info.filterCurveKind[0], info.filterCurveBend[0], t / std::max (attack, 1.0e-4f));
    if (t < attack + decay)
    {
        // Falls from 1 towards the sustain: with sustain 0.4 and a stage value of 0.5 the level is
        // 1 + 0.5 * (0.4 - 1) = 0.7.
        const double x = (t - attack) / std::max (decay, 1.0e-4f);
        return (float) (1.0 + stageRise (info.filterCurveKind[1], info.filterCurveBend[1], x) * (info.filterSustain - 1.0));
    }
    return info.filterSustain;
}

/** Five-frame median of the curve over first..last, ends repeated. */
std::vector<float> medianSmoothed (const std::vector<float>& curve, int first, int last)
{
    const int n = last - first;
    std::vector<float> smoothed ((size_t) n + 1);
    for (int j = 0; j <= n; ++j)
    {
        std::array<float, 5> window {};
        for (int d = -2; d <= 2; ++d)
            window[(size_t) (d + 2)] = curve[(size_t) std::clamp (first + j + d, first, last)];
        // Only the middle element has to be in its sorted place; a spike one or two frames wide
        // never reaches it.
        std::nth_element (window.begin(), window.begin() + 2, window.end());
        smoothed[(size_t) j] = window[2];
    }
    return smoothed;
}

/** Direction reversals larger than the hysteresis `h`. */
int countTurns (const std::vector<float>& s, float h)
{
    int direction = 0, turns = 0;
    float extreme = s.front();
    for (float v : s)
    {
        // The first departure from the starting value sets the direction without counting as a
        // turn. With h = 0.1, the values 0, 0.5, 0.3, 0.6 rise, turn at 0.3 (under 0.5 - 0.1) and
        // turn again at 0.6 (over 0.3 + 0.1), giving 2.
        if (direction == 0)
        {
            if (v > s.front() + h)
                direction = 1;
            else if (v < s.front() - h)
                direction = -1;
            extreme = v;
        }
        else if (direction > 0)
        {
            extreme = std::max (extreme, v);
            if (v < extreme - h)
            {
                ++turns;
                direction = -1;
                extreme = v;
            }
        }
        else
        {
            extreme = std::min (extreme, v);
            if (v > extreme + h)
            {
                ++turns;
                direction = 1;
                extreme = v;
            }
        }
    }
    return turns;
}

/** Ramer-Douglas-Peucker on vertical distance: which points stay. */
std::vector<char> simplify (const std::vector<MsegPoint>& p, float epsilon)
{
    std::vector<char> keep (p.size(), 0);
    keep.front() = keep.back() = 1;
    // Spans still to be checked, as index pairs whose ends are already kept; `p` must not be
    // empty.
    std::vector<std::pair<size_t, size_t>> stack { { 0, p.size() - 1 } };
    while (! stack.empty())
    {
        const auto [i, k] = stack.back();
        stack.pop_back();
        if (k <= i + 1)
            continue;
        const float slope = (p[k].y - p[i].y) / std::max (p[k].x - p[i].x, 1.0e-6f);
        size_t worst = i + 1;
        float largest = -1.0f;
        for (size_t m = i + 1; m < k; ++m)
        {
            const float d = std::abs (p[m].y - (p[i].y + slope * (p[m].x - p[i].x)));
            if (d > largest)
            {
                largest = d;
                worst = m;
            }
        }
        // The worst point stays and splits the span in two; otherwise everything between i and k
        // is dropped.
        if (largest > epsilon)
        {
            keep[worst] = 1;
            stack.push_back ({ i, worst });
            stack.push_back ({ worst, k });
        }
    }
    return keep;
}
} // namespace

juce::String msegTextOf (const std::vector<MsegPoint>& points)
{
    // Each segment has one bend and one type, so both lists are one shorter than the nodes. Points
    // (0, 0) and (1, 1) give "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.0000 1.0000".
    juce::StringArray nodes, bends, types;
    for (const auto& p : points)
        nodes.add (fixed4 (p.x) + "," + fixed4 (std::clamp (p.y, 0.0f, 1.0f)));
    for (size_t s = 1; s < points.size(); ++s)
    {
        bends.add ("0.0000");
        types.add ("1");
    }
    return "N " + nodes.joinIntoString (" ") + " | " + bends.joinIntoString (" ") + " | " + types.joinIntoString (" ")
           + " | L 0.0000 1.0000";
}

BrightMsegFit fitBrightnessMseg (const std::vector<float>& curve, const Envelopes& envelopes, int first, int last,
                                 double onsetSeconds, const Info& info, float lo, float hi)
{
    BrightMsegFit fit;
    const int n = last - first;
    // The bounds on first and last keep every later index inside the curve, and the minimum of hi
    // - lo keeps the division by `span` away from zero.
    if (n <= 10 || hi - lo < 0.05f || first < 0 || last >= (int) curve.size() || envelopes.sampleRate <= 0.0)
        return fit;

    const auto sr = (float) envelopes.sampleRate;
    const auto t0 = (float) onsetSeconds;
    const auto hop = (float) envelopes.hop, halfWindow = (float) envelopes.fftSize / 2.0f;
    // A frame is timed at the middle of its analysis window, counted from the onset, so early
    // frames can be negative; the envelope model gives 0 there.
    const auto frameTime = [&] (int frame) { return ((float) frame * hop + halfWindow) / sr - t0; };

    const auto median = medianSmoothed (curve, first, last);
    std::vector<float> s ((size_t) n + 1);
    s[0] = (2.0f * median[0] + median[1]) / 3.0f;
    for (int j = 1; j <= n; ++j)
        s[(size_t) j] = (median[(size_t) j - 1] + median[(size_t) j] + median[(size_t) std::min (j + 1, n)]) / 3.0f;

    const float span = hi - lo;
    double squares = 0.0;
    for (int j = 0; j <= n; ++j)
    {
        const float d = s[(size_t) j] - (lo + envelopeModel (info, frameTime (first + j)) * span);
        squares += (double) d * d;
    }
    fit.envelopeMisfit = (float) std::sqrt (squares / (n + 1)) / span;

    const auto [lowest, highest] = std::minmax_element (s.begin(), s.end());
    fit.minLevel = *lowest;
    fit.maxLevel = *highest;
    const float range = fit.maxLevel - fit.minLevel;
    fit.turns = countTurns (s, 0.12f * range);

    // The envelope is good enough up to a misfit of 18 % of lo..hi. The minimum range also
    // protects the division in `level`.
    if (span < 0.08f || fit.envelopeMisfit <= 0.18f || fit.turns < 2 || range < 0.06f)
        return fit;

    const float duration = std::clamp (frameTime (last), 0.2f, 20.0f);
    const auto level = [&] (float v) { return (v - fit.minLevel) / range; };
    std::vector<MsegPoint> points { { 0.0f, level (s[0]) } };
    const float firstTime = frameTime (first);
    for (int j = 0; j <= n; ++j)
    {
        // Frames before the onset collapse to 0 and are skipped below, as the list already starts
        // with a point there.
        const float x = std::max ((float) j * hop / sr + firstTime, 0.0f);
        if (x >= duration)
            break;
        if (x > points.back().x + 1.0e-4f)
            points.push_back ({ x, level (s[(size_t) j]) });
    }
    // Holds the last level up to `duration`, so that the shape's x ends at 1 after the scaling.
    if (points.back().x < duration - 1.0e-4f)
        points.push_back ({ duration, points.back().y });
    if (points.size() < 4)
        return fit;

    std::vector<char> keep;
    // Loosens the tolerance by 1.4 each round (0.05, 0.07, 0.098...) until 20 points or fewer
    // remain. It gives up at about 0.74, so a longer shape is still possible.
    for (float epsilon = 0.05f;; )
    {
        keep = simplify (points, epsilon);
        const auto kept = std::count (keep.begin(), keep.end(), 1);
        if (kept <= 20 || epsilon * 1.4f >= 0.8f)
            break;
        epsilon *= 1.4f;
    }
    std::vector<MsegPoint> shape;
    for (size_t m = 0; m < points.size(); ++m)
        if (keep[m] != 0)
            shape.push_back ({ points[m].x / duration, points[m].y });
    // The two ends are always kept, so fewer than three points means a single straight line.
    if (shape.size() < 3)
        return fit;

    fit.ok = true;
    fit.text = msegTextOf (shape);
    fit.duration = duration;
    fit.pointCount = (int) shape.size();
    return fit;
}
} // namespace VeskSampleImport
