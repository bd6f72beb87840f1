#pragma once

#include <cmath>

namespace VeskSampleImport
{
/** A Hann window's weight at `u`, the fraction of its length (0..1). */
inline double hannWeight (double u)
{
    return 0.5 - 0.5 * std::cos (6.283185307179586 * u);
}

/** The share of a Hann window's whole weight that lies before `u`, the
    fraction of its length (0..1). */
inline double hannShareBefore (double u)
{
    const double at = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    return at - std::sin (6.283185307179586 * at) / 6.283185307179586;
}

/** The weight of sample `i` of an `n`-sample Hann window sampled at the
    middle of each sample, so the window's sum is exactly n / 2. */
inline double hannMidpointWeight (int i, int n)
{
    return hannWeight ((i + 0.5) / n);
}
} // namespace VeskSampleImport
