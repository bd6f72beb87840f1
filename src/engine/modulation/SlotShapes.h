#pragma once

#include "engine/modulation/SlotRunState.h"

namespace tarvol
{
/** LFO shapes in the order of the SHAPE choice. */
namespace lfoshape
{
constexpr int sine = 0, tri = 1, saw = 2, square = 3, steppy = 4, curvy = 5, brown = 6, perlin = 7, lorenz = 8,
              rossler = 9;
inline bool isRandom (int shape) noexcept { return shape >= steppy && shape <= perlin; }
} // namespace lfoshape

struct Derivative
{
    double dx = 0.0, dy = 0.0, dz = 0.0;
};

Derivative lorenzDeriv (double x, double y, double z) noexcept;

/** One fourth-order Runge-Kutta step of size h of the Lorenz (or Rossler)
    system; a state that stops being finite restarts from (0.1, 0, 0). */
void attractorStep (double& x, double& y, double& z, bool lorenz, double h) noexcept;
Derivative rosslerDeriv (double x, double y, double z) noexcept;

/** A shape's value (-1..1) at a phase. `integrate` picks the per-sample state
    set and lets the attractors advance by one step for `rateHz`. */
float evalShapeOrRandom (veskmod::SlotRunState& run, int shape, double phase, float stepSeconds, bool integrate,
                         float rateHz) noexcept;

/** The second random value becomes the first and a new second one is drawn
    (a bounded random walk for "Brown RND"). */
void advanceRandomOnWrap (veskmod::SlotRunState& run, int shape) noexcept;
} // namespace tarvol
