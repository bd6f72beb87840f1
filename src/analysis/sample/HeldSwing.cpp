#include "analysis/sample/HeldSwing.h"

#include "analysis/sample/PeriodicMod.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
namespace
{
/** The level over the last whole cycles before `to` of a steady swing at
    `slowestHz` to 15 Hz read over `from`..`to`; 0 where there is none. */
double swingLevelOver (const FineLevel& level, long long from, long long to, float slowestHz)
{
    const double rate = level.sampleRate();
    const auto step = (long long) std::llround (0.005 * rate);
    if (step <= 0 || to - from < (long long) std::llround (0.5 * rate) || to > level.size())
        return 0.0;
    // The level in dB every 5 ms, each over 10 ms: past the beats of the
    // partials, well inside one cycle of the swing.
    std::vector<float> curve;
    for (long long at = from + step; at + step <= to; at += step)
        curve.push_back ((float) (20.0 * std::log10 (std::max (1.0e-9, level.span (at - step, at + step)))));
    const auto swing = detectPeriodicMod (curve, (float) ((double) step / rate));
    if (! swing.found || swing.rateHz < slowestHz || swing.rateHz > 15.0f || swing.depth < 0.5f)
        return 0.0;
    // Where the level stands over each whole cycle back from `to`: a steady
    // level stands the same over each, the swing averaged out.
    const auto cycle = (long long) std::llround (rate / swing.rateHz);
    const int cycles = (int) ((to - from) / cycle);
    if (cycles < 2)
        return 0.0;
    double sumT = 0.0, sumDb = 0.0, sumTT = 0.0, sumTDb = 0.0;
    for (int k = 0; k < cycles; ++k)
    {
        const double t = -(k + 0.5) * (double) cycle / rate;
        const double db = 20.0 * std::log10 (std::max (1.0e-9, level.span (to - (k + 1) * cycle, to - k * cycle)));
        sumT += t, sumDb += db, sumTT += t * t, sumTDb += t * db;
    }
    const double n = cycles, spread = sumTT - sumT * sumT / n;
    const double slope = spread > 0.0 ? (sumTDb - sumT * sumDb / n) / spread : 0.0;
    const double fallDb = -slope * (double) (cycles * cycle) / rate;
    if (fallDb >= 1.0 || fallDb >= 0.5 * swing.depth)
        return 0.0;
    return level.span (to - std::min (cycles, 2) * cycle, to);
}
} // namespace

double steadySwingLevel (const FineLevel& level, long long from, long long to)
{
    const double rate = level.sampleRate();
    const auto seconds = [rate] (double s) { return (long long) std::llround (s * rate); };
    from = std::max (from, 0LL);
    if (const double held = swingLevelOver (level, std::max (from, to - seconds (1.0)), to, 2.5f); held > 0.0)
        return held;
    // A bow's or a voice's level wanders slower, two or three times a
    // second, and a second holds too few of its cycles to show them: a
    // longer hold is read over up to two seconds for it.
    if (to - from <= seconds (1.0))
        return 0.0;
    return swingLevelOver (level, std::max (from, to - seconds (2.0)), to, 1.5f);
}
} // namespace VeskSampleImport
