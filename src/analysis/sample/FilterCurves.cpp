/*
 * Scales the brightness curve between its floor and its smoothed top, then fits the frames from
 * the top on as the decay and those leading up to it as the attack. Both fits start from the
 * stages already in `info`, so these must be read first; a failed fit leaves its stage as it was.
 */
#include "analysis/sample/FilterCurves.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>

namespace VeskSampleImport
{
void fitFilterCurves (const std::vector<float>& curve, int first, int last, float hopSeconds, Info& info,
                      const std::vector<float>& rms)
{
    const int n = std::min ((int) curve.size(), (int) rms.size()) - 1;
    if (n < 0)
        return;
    const int s = std::clamp (first, 0, n);
    const int e = std::clamp (last, s, n);
    if (e - s < 12)
        return;

    const float loudest = *std::max_element (rms.begin() + s, rms.begin() + e + 1);
    // Frames before the level first reaches 35 % of its peak set neither floor nor top.
    int o = s;
    while (o < e && rms[(size_t) o] < 0.35f * loudest)
        ++o;

    const float cmin = *std::min_element (curve.begin() + o, curve.begin() + e + 1);
    float cmax = cmin;
    // The top is the highest three-frame mean, so one bright frame cannot stretch the range alone;
    // single frames may then read above 1.
    for (int k = o; k <= e; ++k)
    {
        const int a = std::max (k - 1, o), b = std::min (k + 1, e);
        float sum = 0.0f;
        for (int i = a; i <= b; ++i)
            sum += curve[(size_t) i];
        cmax = std::max (cmax, sum / (float) (b - a + 1));
    }
    const float range = cmax - cmin;
    if (range < 0.02f)
        return;
    const auto level = [&] (int frame) { return (curve[(size_t) frame] - cmin) / range; };
    const auto limited = [&] (int frame) { return std::clamp (level (frame), -0.3f, 1.5f); };

    int p = o;
    while (p <= e && level (p) < 0.95f)
        ++p;
    if (p > e)
        p = o;

    std::vector<float> times, values;
    for (int k = 0; k <= e - p; ++k)
    {
        times.push_back ((float) k * hopSeconds);
        values.push_back (limited (p + k));
    }
    int h = 0;
    while (h <= e - p && level (p + h) >= 0.95f)
        ++h;
    const bool plateauEnds = h <= e - p;
    // A plateau of h frames spans h - 1 hops: at 0.01 s a hop, 12 frames give 0.11 s.
    const float hold = (float) std::max (h - 1, 0) * hopSeconds;
    if (hold >= 0.1f && plateauEnds)
        info.filterHold = hold;
    const auto decay = fitStageCurve (times, values, 1.0f, info.filterSustain, info.filterDecay, 1.5f * hopSeconds,
                                      plateauEnds ? hold : 0.0f);
    if (decay.ok)
    {
        info.filterCurveKind[1] = decay.type;
        info.filterCurveBend[1] = decay.bend;
        info.filterDecay = decay.time;
    }

    if (info.filterAttack < 0.12f)
        return;
    times.clear();
    values.clear();
    // Up to six frames ahead of the note enter as zero, whatever the curve reads there: s = 10
    // starts at frame 4, s = 2 at frame 0.
    for (int frame = std::max (s, 6) - 6, k = 0; frame <= p; ++frame, ++k)
    {
        times.push_back ((float) k * hopSeconds);
        values.push_back (frame < s ? 0.0f : limited (frame));
    }
    const auto attack = fitStageCurve (times, values, 0.0f, 1.0f, info.filterAttack, 0.5f * info.filterAttack, 0.0f);
    if (attack.ok)
    {
        info.filterCurveKind[0] = attack.type;
        info.filterCurveBend[0] = attack.bend;
        info.filterAttack = attack.time;
    }
}
} // namespace VeskSampleImport
