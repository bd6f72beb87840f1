/*
 * Evaluates the curve shapes of envelope stages and estimates stage times, levels and shapes from
 * measured level curves. `stageRise` is the shared model: `stageFall` mirrors it, and
 * `fitStageCurve` scores its candidates through it by exhaustive search. `fitAdsr` instead reads
 * its four values from threshold crossings on the levels `stageLevels` gives, and
 * `AttackRiseEstimator` times a smoothed rise and takes the analysis window's own smear out of it.
 * Apart from the estimator's members, nothing is kept between calls.
 */
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
// Progress 0..1 through a stage at position `x`, flat outside it. The early return at 1 lets a
// hold, which is 0 throughout, jump to its target at the end.
double stageRise (int type, float bend, double x)
{
    x = std::clamp (x, 0.0, 1.0);
    if (x >= 1.0)
        return 1.0;
    switch (type)
    {
        case stageHold:
            return 0.0;
        case stagePower:
        {
            // The exponent runs from 1 to 5 as the bend goes from 0 to ±1. At x = 0.5, bend 0.5
            // gives q = 3 and 0.125 (late rise), bend -0.5 gives 0.875 (early rise).
            const double q = 1.0 + 4.0 * std::abs ((double) bend);
            return bend >= 0.0f ? std::pow (x, q) : 1.0 - std::pow (1.0 - x, q);
        }
        case stageSCurve:
            return x * x * x * (x * (6.0 * x - 15.0) + 10.0);
        default:
            return x;
    }
}

double stageFall (int type, float bend, double x)
{
    return 1.0 - stageRise (type, bend, x);
}

std::array<Cand, 22> fallShapes()
{
    std::array<Cand, 22> shapes {};
    shapes[0] = { stageLinear, 0.0f };
    shapes[1] = { stageSCurve, 0.0f };
    for (int k = 1; k <= 10; ++k)
    {
        // Pairs of opposite bends fill indices 2..21 after the two fixed shapes, so the array's
        // size must follow this loop's count.
        shapes[(size_t) (2 * k)] = { stagePower, 0.1f * (float) k };
        shapes[(size_t) (2 * k + 1)] = { stagePower, -0.1f * (float) k };
    }
    return shapes;
}

// Needs 0 <= a <= b < curve.size(). The top is the 90th percentile, so a few stray peaks do not
// set it. For a = 0, b = 70 it is sorted entry 63, and the tail starts at frame 60.
StageLevels stageLevels (const std::vector<float>& curve, int a, int b)
{
    std::vector<float> sorted (curve.begin() + a, curve.begin() + b + 1);
    std::sort (sorted.begin(), sorted.end());
    const int m = (int) sorted.size();
    int k = (b - a) / 7;
    if (k < 2)
        k = 1;
    return { sorted.front(), sorted[(size_t) std::clamp ((int) std::lround (0.9 * (m - 1)), 0, m - 1)], std::max (b - k, a) };
}

void fitAdsr (const std::vector<float>& curve, int first, int last, float hopSeconds, float& attack, float& decay,
              float& sustain, float& release)
{
    attack = decay = release = 0.001f;
    sustain = 0.0f;
    if (curve.empty())
        return;

    const int n = (int) curve.size() - 1;
    const int a = std::clamp (first, 0, n);
    const int b = std::clamp (last, a, n);

    const auto [floor, top, tailStart] = stageLevels (curve, a, b);
    // Keeps a flat curve from dividing by zero in the sustain.
    const double range = std::max (top - floor, 1e-6);

    int attackEnd = a;
    for (int i = a; i <= b; ++i)
        if (curve[(size_t) i] >= floor + 0.7 * range)
        {
            attackEnd = i;
            break;
        }
    attack = std::clamp ((float) (attackEnd - a) * hopSeconds, 0.001f, 30.0f);

    double tail = 0.0;
    for (int i = tailStart; i <= b; ++i)
        tail += curve[(size_t) i];
    tail /= (double) (b - tailStart + 1);
    sustain = (float) std::clamp ((tail - floor) / range, 0.0, 1.0);

    int decayEnd = attackEnd;
    // The decay ends at the first frame within a tenth of the way from tail to top. If none gets
    // there, `decayEnd` stays at `attackEnd` and the decay falls to its 1 ms minimum.
    for (int i = attackEnd; i <= b; ++i)
        if (curve[(size_t) i] <= tail + 0.1 * (top - tail))
        {
            decayEnd = i;
            break;
        }
    decay = std::clamp ((float) (decayEnd - attackEnd) * hopSeconds, 0.001f, 30.0f);
    release = std::clamp (decay, 0.001f, 0.3f);
}

double AttackRiseEstimator::windowSmear (int windowLength, double sampleRate)
{
    return 0.8 * (double) windowLength / sampleRate;
}

double AttackRiseEstimator::mean5 (int i) const
{
    // Clipped to `first` so that frames before it do not pull the mean down; the divisor shrinks
    // with the clipped span.
    const int from = std::max (i - 2, first);
    const int to = std::min ({ i + 2, last, (int) rms.size() - 1 });
    if (to < from)
        return 0.0;
    double sum = 0.0;
    for (int k = from; k <= to; ++k)
        sum += rms[(size_t) k];
    return sum / (double) (to - from + 1);
}

float AttackRiseEstimator::attackTime (double peak, int lastFrame) const
{
    // A note already at 60% of its peak in its first frames has no rise to time.
    if (mean5 (first) >= 0.6 * peak)
        return 0.003f;

    int riseFrames = 0;
    if (first <= lastFrame)
    {
        int start = -1;
        int end = lastFrame;
        for (int i = first; i <= lastFrame; ++i)
        {
            const double level = mean5 (i);
            if (start < 0 && level >= 0.1 * peak)
                start = i;
            if (level >= 0.9 * peak)
            {
                end = i;
                break;
            }
        }
        // No frame reached a tenth of the peak: the whole stretch counts as the rise.
        if (start < 0)
            start = first;
        riseFrames = std::max (end - start, 0);
    }

    const double rise = riseFrames * (double) hopSeconds;
    // Rise and smear are taken to add as squares, and a straight attack spends 0.8 of its length
    // between 10% and 90%. A rise of 0.05 s with 0.03 s smear leaves 0.04 s, so a 0.05 s attack; a
    // rise shorter than the smear gives the minimum.
    const double attack = std::sqrt (std::max (rise * rise - smear * smear, 0.0)) / 0.8;
    return (float) std::clamp (attack, 0.001, 30.0);
}

namespace
{
/** The candidate shapes, in the order a tie is settled. */
std::vector<Cand> stageCandidates (bool weighted)
{
    std::vector<Cand> candidates;
    for (int k = 1; k <= 10; ++k)
    {
        if (weighted)
        {
            candidates.push_back ({ stagePower, (float) ((2 * k - 1) / 20.0) });
            candidates.push_back ({ stagePower, (float) ((2 * k) / 20.0) });
        }
        else
        {
            candidates.push_back ({ stagePower, (float) (k / 10.0) });
            candidates.push_back ({ stagePower, (float) (-k / 10.0) });
        }
    }
    candidates.push_back ({ stageSCurve, 0.0f });
    candidates.push_back ({ stageHold, 0.0f });
    return candidates;
}

// Holds references to the caller's vectors, so it must not outlive them.
struct StagePoints
{
    const std::vector<float>& times;
    const std::vector<float>& values;
    std::vector<double> weights;
    double y0, y1, normaliser;

    /** Weighted squared misfit of one shape, stage time and start shift. */
    double error (const Cand& shape, double stageTime, double shift) const
    {
        double sum = 0.0;
        for (size_t i = 0; i < weights.size(); ++i)
        {
            // Points before the shifted start are compared with `y0`, those past the stage's end
            // with `y1`.
            const double x = ((double) times[i] - shift) / stageTime;
            const double model = y0 + stageRise (shape.type, shape.bend, x) * (y1 - y0);
            const double diff = model - (double) values[i];
            sum += weights[i] * diff * diff;
        }
        return sum / normaliser;
    }
};
} // namespace

StageFit fitStageCurve (const std::vector<float>& times, const std::vector<float>& values, float y0, float y1, float T,
                        float shiftRange, float holdTime)
{
    StageFit fit;
    fit.time = T;
    const size_t count = std::min (times.size(), values.size());
    // Written as negated comparisons so that NaN is turned away too; the result then keeps `T` as
    // its time.
    if (count < 8 || ! (T >= 0.12f) || ! (std::abs (y1 - y0) >= 0.35f))
        return fit;

    const bool weighted = holdTime >= 0.1f && holdTime < 0.97f * T;
    const auto candidates = stageCandidates (weighted);

    StagePoints points { times, values, std::vector<double> (count, 1.0), y0, y1, 0.0 };
    int inside = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = times[i];
        if (t >= -shiftRange && t <= 1.5f * T)
            ++inside;
        // Points in the held part count threefold, so a shape that leaves `y0` early costs more.
        if (weighted && t >= 0.0f && t <= holdTime)
            points.weights[i] = 3.0;
    }
    points.normaliser = (double) std::max (inside, 8);

    const double step = weighted ? 0.05 : 0.1;
    const int steps = weighted ? 20 : 10;
    fit.linearError = 1e30;
    fit.curveError = 1e30;
    Cand best;
    double bestTime = T;
    double holdError = 1e30;
    double holdTimeFound = T;

    for (int j = -steps; j <= steps; ++j)
    {
        // Both grids span half to twice `T`. Beyond `T` = 60 s every time is skipped, both errors
        // stay at 1e30 and the acceptance test below fails.
        const double stageTime = (double) T * std::pow (2.0, j * step);
        if (stageTime < 0.02 || stageTime > 30.0)
            continue;
        for (int k = -6; k <= 6; ++k)
        {
            const double shift = k * (double) shiftRange / 6.0;
            fit.linearError = std::min (fit.linearError, points.error ({ stageLinear, 0.0f }, stageTime, shift));
            for (const auto& candidate : candidates)
            {
                const double error = points.error (candidate, stageTime, shift);
                // The strict comparison lets the earliest candidate win a tie.
                if (error < fit.curveError)
                {
                    fit.curveError = error;
                    best = candidate;
                    bestTime = stageTime;
                }
                if (candidate.type == stageHold && error < holdError)
                {
                    holdError = error;
                    holdTimeFound = stageTime;
                }
            }
        }
    }

    const double allowed = weighted ? 0.6 : 0.45;
    // A curve is accepted only where a line misses clearly (0.001225 is 0.035 squared) and the
    // curve cuts that error to under 0.45, or 0.6 when weighted.
    if (! (fit.linearError > 0.001225 && fit.curveError < allowed * fit.linearError))
        return fit;

    fit.ok = true;
    fit.type = best.type;
    fit.bend = best.bend;
    double time = bestTime;
    // A power bend of 0.9 or more (exponent 4.6 up) is close to a hold, so the hold is taken, with
    // its own best time, if its error is at most 1.6 times as large. `curveError` still reports
    // the power shape's.
    if (best.type == stagePower && best.bend >= 0.9f && holdError <= 1.6 * fit.curveError)
    {
        fit.type = stageHold;
        fit.bend = 0.0f;
        time = holdTimeFound;
    }
    fit.time = (float) std::clamp (time, 0.001, 30.0);
    return fit;
}
} // namespace VeskSampleImport
