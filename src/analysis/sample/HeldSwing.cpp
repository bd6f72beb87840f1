#include "analysis/sample/HeldSwing.h"

#include "analysis/sample/PeriodicMod.h"

#include <algorithm>
#include <cmath>
#include <utility>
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

namespace
{
/** A sine of `hz` in dB over a straight line, least-squares fitted to
    `db` (values `stepSeconds` apart, the last at time 0): its sine and
    cosine weights and the share of the curve's spread about the line it
    leaves unexplained. */
struct SineInDb
{
    double sine = 0.0, cosine = 0.0, misfit = 1.0;
};

SineInDb fitSineInDb (const std::vector<double>& db, double stepSeconds, double hz)
{
    // Normal equations of db = a + b t + c sin(wt) + d cos(wt).
    const int n = (int) db.size();
    double m[4][5] {};
    const double w = 6.283185307179586 * hz;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) (i - (n - 1)) * stepSeconds;
        const double basis[4] { 1.0, t, std::sin (w * t), std::cos (w * t) };
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                m[r][c] += basis[r] * basis[c];
            m[r][4] += basis[r] * db[(size_t) i];
        }
    }
    for (int p = 0; p < 4; ++p)
    {
        int pivot = p;
        for (int r = p + 1; r < 4; ++r)
            if (std::abs (m[r][p]) > std::abs (m[pivot][p]))
                pivot = r;
        if (std::abs (m[pivot][p]) < 1.0e-12)
            return {};
        std::swap (m[p], m[pivot]);
        for (int r = 0; r < 4; ++r)
            if (r != p)
            {
                const double f = m[r][p] / m[p][p];
                for (int c = p; c < 5; ++c)
                    m[r][c] -= f * m[p][c];
            }
    }
    double x[4];
    for (int r = 0; r < 4; ++r)
        x[r] = m[r][4] / m[r][r];
    double aboutLine = 0.0, left = 0.0;
    // The line alone, for the spread the sine has to explain.
    double st = 0.0, sm = 0.0, stt = 0.0, stm = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) (i - (n - 1)) * stepSeconds;
        st += t, sm += db[(size_t) i], stt += t * t, stm += t * db[(size_t) i];
    }
    const double slope = (stm - st * sm / n) / std::max (1.0e-12, stt - st * st / n), mean = sm / n;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) (i - (n - 1)) * stepSeconds;
        const double line = mean + slope * (t - st / n);
        const double fit = x[0] + x[1] * t + x[2] * std::sin (w * t) + x[3] * std::cos (w * t);
        aboutLine += (db[(size_t) i] - line) * (db[(size_t) i] - line);
        left += (db[(size_t) i] - fit) * (db[(size_t) i] - fit);
    }
    return { x[2], x[3], aboutLine > 0.0 ? left / aboutLine : 1.0 };
}
} // namespace

std::vector<float> withoutSteadySwing (const std::vector<float>& mono, const FineLevel& level, long long from,
                                       long long to)
{
    const double rate = level.sampleRate();
    const auto step = (long long) std::llround (0.005 * rate);
    from = std::max ({ from, 0LL, to - (long long) std::llround (2.0 * rate) });
    to = std::min (to, level.size());
    if (step <= 0 || to - from < (long long) std::llround (0.5 * rate))
        return {};
    std::vector<double> db;
    std::vector<float> curve;
    for (long long at = from + step; at + step <= to; at += step)
    {
        db.push_back (20.0 * std::log10 (std::max (1.0e-9, level.span (at - step, at + step))));
        curve.push_back ((float) db.back());
    }
    const double stepSeconds = (double) step / rate;
    const auto swing = detectPeriodicMod (curve, (float) stepSeconds, 2);
    if (! swing.found || swing.rateHz < 1.5f || swing.rateHz > 15.0f || swing.depth < 1.0f)
        return {};
    // The detector's rate is read off a lag of whole steps: the sine is
    // fitted about it, and must follow the swing closely over two cycles or
    // more (a swing that peaks briefly, a wandering one, is not taken out).
    SineInDb best;
    double bestHz = 0.0;
    for (int k = -10; k <= 10; ++k)
    {
        const double hz = swing.rateHz * (1.0 + 0.01 * k);
        const auto fit = fitSineInDb (db, stepSeconds, hz);
        if (fit.misfit < best.misfit)
            best = fit, bestHz = hz;
    }
    const double depth = 2.0 * std::hypot (best.sine, best.cosine);
    if (best.misfit > 0.2 || depth < 1.0 || (double) db.size() * stepSeconds * bestHz < 2.0)
        return {};
    // The fit's time 0 is the centre of the last reading, a step before `to`.
    const double origin = (double) (from + step * (long long) db.size()) / rate;
    const double w = 6.283185307179586 * bestHz;
    // The silence a file holds off zero (an offset) is no part of the note.
    const double offset = leadingOffset (mono, rate);
    std::vector<float> steadied (mono);
    for (long long n = std::max (0LL, from); n < (long long) steadied.size(); ++n)
    {
        const double t = (double) n / rate - origin;
        const double gain = std::pow (10.0, -(best.sine * std::sin (w * t) + best.cosine * std::cos (w * t)) / 20.0);
        steadied[(size_t) n] = (float) (offset + ((double) steadied[(size_t) n] - offset) * gain);
    }
    return steadied;
}
} // namespace VeskSampleImport
