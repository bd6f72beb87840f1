#pragma once

#include <cmath>

namespace tarvol
{
/** A one-pole coefficient 1 - exp(-step / tau), recomputed only when the time
    constant or the step differs from the ones it was made for. Fresh: -1, -1, 0. */
struct SmoothingCache
{
    float tau = -1.0f, step = -1.0f, coefficient = 0.0f;

    float get (float timeConstant, float stepSeconds) noexcept
    {
        if (tau != timeConstant || step != stepSeconds)
        {
            tau = timeConstant;
            step = stepSeconds;
            coefficient = (float) (1.0 - std::exp (-(double) stepSeconds / (double) timeConstant));
        }
        return coefficient;
    }
};
} // namespace tarvol
