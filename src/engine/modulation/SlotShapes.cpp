/*
 * Computes the LFO shapes from a phase, and the random and chaotic ones also from the slot's run
 * state. evalShapeOrRandom moves between the two stored random values as the phase runs from 0 to
 * 1; advanceRandomOnWrap then shifts them along, so it belongs at the phase wrap, where the old
 * end value becomes the new start.
 */
#include "engine/modulation/SlotShapes.h"

#include <algorithm>
#include <cmath>

namespace tarvol
{
namespace
{
float fade (float t) noexcept { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

/** One step of the slot's attractor. */
void integrateAttractor (veskmod::SlotRunState& run, bool lorenz, double h) noexcept
{
    attractorStep (run.chaosX, run.chaosY, run.chaosZ, lorenz, h);
}
} // namespace

void attractorStep (double& x, double& y, double& z, bool lorenz, double h) noexcept
{
    const auto deriv = [lorenz] (double a, double b, double c) { return lorenz ? lorenzDeriv (a, b, c) : rosslerDeriv (a, b, c); };
    const auto k1 = deriv (x, y, z);
    const auto k2 = deriv (x + 0.5 * h * k1.dx, y + 0.5 * h * k1.dy, z + 0.5 * h * k1.dz);
    const auto k3 = deriv (x + 0.5 * h * k2.dx, y + 0.5 * h * k2.dy, z + 0.5 * h * k2.dz);
    const auto k4 = deriv (x + h * k3.dx, y + h * k3.dy, z + h * k3.dz);
    x += h / 6.0 * (k1.dx + 2.0 * k2.dx + 2.0 * k3.dx + k4.dx);
    y += h / 6.0 * (k1.dy + 2.0 * k2.dy + 2.0 * k3.dy + k4.dy);
    z += h / 6.0 * (k1.dz + 2.0 * k2.dz + 2.0 * k3.dz + k4.dz);

    if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (z))
    {
        // The restart point needs a nonzero x: from the origin the Lorenz derivatives are all zero
        // and the state would never move.
        x = 0.1;
        y = z = 0.0;
    }
}

Derivative lorenzDeriv (double x, double y, double z) noexcept
{
    return { 10.0 * (y - x), x * (28.0 - z) - y, x * y - (8.0 / 3.0) * z };
}

Derivative rosslerDeriv (double x, double y, double z) noexcept
{
    return { -y - z, x + 0.2 * y, 0.2 + z * (x - 5.7) };
}

float evalShapeOrRandom (veskmod::SlotRunState& run, int shape, double phase, float stepSeconds, bool integrate,
                         float rateHz) noexcept
{
    const float p = (float) phase;
    const float a = run.randomNow, b = run.randomNext;

    switch (shape)
    {
        case lfoshape::sine: return std::sin (6.2831855f * p);
        case lfoshape::tri: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        case lfoshape::saw: return 2.0f * p - 1.0f;
        case lfoshape::square: return p < 0.5f ? 1.0f : -1.0f;
        case lfoshape::steppy:
        {
            // Each state set has its own smoother, so a block-start reading doesn't disturb the
            // per-sample one, and their different step lengths don't force the cached coefficient
            // to be recomputed at each switch.
            const int set = integrate ? veskmod::SlotRunState::sampleSet : veskmod::SlotRunState::blockSet;
            auto& out = run.stepped[(size_t) set];
            out += (a - out) * run.steppedCache[(size_t) set].get (0.0015f, stepSeconds);
            return out;
        }
        case lfoshape::curvy: return a + (b - a) * p * p * (3.0f - 2.0f * p);
        case lfoshape::brown: return a + (b - a) * p;
        case lfoshape::perlin:
        {
            const float d = b - a;
            const float q = 2.0f * p - std::floor (2.0f * p);
            // The second layer runs at twice the phase rate and half the weight, and 1.5 is the
            // sum of the weights. The value starts at a and ends at b, so it joins up across a
            // wrap.
            return ((fade (q) * d + a) * 0.5f + fade (p) * d + a) / 1.5f;
        }
        case lfoshape::lorenz:
        case lfoshape::rossler:
        {
            const bool lorenz = shape == lfoshape::lorenz;
            // A reading without integrate leaves the attractor where it is. The step grows with
            // the rate up to 0.02, reached at 2 Hz; a negative rate gives a step of 0.
            if (integrate)
                integrateAttractor (run, lorenz, std::min (0.02, std::max ((double) rateHz, 0.0) * 0.01));
            return (float) std::clamp (run.chaosX / (lorenz ? 20.0 : 12.0), -1.0, 1.0);
        }
        default: return std::sin (6.2831855f * p);
    }
}

void advanceRandomOnWrap (veskmod::SlotRunState& run, int shape) noexcept
{
    run.randomNow = run.randomNext;
    float r = veskmod::drawBipolar (run.random);
    if (shape == lfoshape::brown)
    {
        // The walk starts from the old second value, so this must run before randomNext is
        // overwritten. Overshoot is reflected: 0.9 with r = 0.8 gives 1.18, which becomes 0.82.
        r = run.randomNext + 0.35f * r;
        if (r > 1.0f)
            r = 2.0f - r;
        else if (r < -1.0f)
            r = -2.0f - r;
    }
    run.randomNext = r;
}
} // namespace tarvol
