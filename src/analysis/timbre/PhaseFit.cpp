/*
 * Measures how closely harmonic phases follow a parabola in the harmonic number. Each coefficient
 * is a circular mean, so angles on either side of ±π average correctly. The order matters:
 * curvature comes first, is removed to find the slope, and both are removed to find the offset.
 * What is left over gives the two error figures, scaled to 0..1.
 */
#include "analysis/timbre/PhaseFit.h"

#include <algorithm>
#include <cmath>

namespace VeskAnalysis
{
namespace
{
constexpr double pi = 3.14159265358979323846;

/** Accumulates weighted unit vectors; the angle of their sum is a circular mean. */
struct CircularMean
{
    double s = 0.0, c = 0.0, weight = 0.0;
    void add (double angle, double w) noexcept
    {
        s += w * std::sin (angle);
        c += w * std::cos (angle);
        weight += w;
    }
    double angle() const noexcept { return std::atan2 (s, c); }
};
} // namespace

double wrapPhase (double angle) noexcept
{
    if (! std::isfinite (angle))
        return 0.0;
    // fmod keeps the sign of its input, so a negative remainder needs one more turn: -4 becomes
    // -0.858, then 5.425, and returns 2.283.
    angle = std::fmod (angle + pi, 2.0 * pi);
    if (angle < 0.0)
        angle += 2.0 * pi;
    return angle - pi;
}

PhaseFit fitPhase (const HarmonicArray& phase, const HarmonicArray& reference, const HarmonicArray& magnitude,
                   int count, int step)
{
    PhaseFit fit;
    const int h = std::clamp (count, 0, 256);
    const int s = std::max (1, step);
    // A second difference spans 2s harmonics, so step 1 needs at least 3 of them and step 2 at
    // least 5.
    if (2 * s >= h)
        return fit;

    HarmonicArray delta {};
    for (int k = 1; k <= h; ++k)
        delta[(size_t) k] = wrapPhase (phase[(size_t) k] - reference[(size_t) k]);
    const auto m = [&] (int k) { return magnitude[(size_t) k]; };
    const auto d = [&] (int k) { return delta[(size_t) k]; };

    // Curvature from the second differences.
    CircularMean second;
    for (int k = 1; k + 2 * s <= h; ++k)
    {
        // The weakest of the three sets the weight, since the phase of a nearly silent harmonic
        // means little.
        const double g = std::min ({ m (k), m (k + s), m (k + 2 * s) });
        if (g > 1.0e-4)
            second.add (d (k + 2 * s) - 2.0 * d (k + s) + d (k), g);
    }
    if (second.weight < 1.0e-9)
        return fit;
    // The term a·k² has the constant second difference 2·a·s², whatever the offset and slope are.
    const double a = second.angle() / (2.0 * s * s);

    CircularMean first;
    for (int k = 1; k <= h - s; ++k)
    {
        const double g = std::min (m (k), m (k + s));
        if (g > 1.0e-4)
            first.add ((d (k + s) - d (k)) - a * ((double) (k + s) * (k + s) - (double) k * k), g);
    }
    const double b = first.weight > 1.0e-9 ? first.angle() / s : 0.0;

    CircularMean constant;
    for (int k = 1; k <= h; ++k)
        if (m (k) > 1.0e-4)
            constant.add (d (k) - b * k - a * (double) k * k, m (k));
    const double c = constant.angle();

    double errorSum = 0.0, weightSum = 0.0;
    for (int k = 1; k <= h; ++k)
    {
        const double e = wrapPhase (d (k) - c - b * k - a * (double) k * k);
        errorSum += m (k) * e * e;
        weightSum += m (k);
    }
    double bendSum = 0.0, bendWeight = 0.0;
    for (int k = 1; k + 2 * s <= h; ++k)
    {
        const double g = std::min ({ m (k), m (k + s), m (k + 2 * s) });
        if (g <= 1.0e-4)
            continue;
        bendSum += g * std::abs (wrapPhase (d (k + 2 * s) - 2.0 * d (k + s) + d (k) - 2.0 * a * s * s));
        bendWeight += g;
    }

    fit.quadratic = a;
    fit.linear = b;
    fit.offset = c;
    // Phases spread evenly over the circle have a mean square of π²/3, so unrelated phases score
    // about 1 and an exact fit 0.
    fit.residual = weightSum > 1.0e-9 ? std::clamp ((errorSum / weightSum) / (pi * pi / 3.0), 0.0, 1.0) : 0.0;
    fit.weight = weightSum;
    fit.curvature = bendWeight > 1.0e-9 ? std::clamp ((bendSum / bendWeight) / (pi / 2.0), 0.0, 1.0) : 0.0;
    fit.valid = true;
    return fit;
}
} // namespace VeskAnalysis
