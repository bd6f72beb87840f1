#pragma once

#include <cmath>

namespace VeskSampleImport
{
/** Frequency of partial h of f0 under the stiff-string law h f0 sqrt(1 + b h²);
    the harmonic series when b is 0. */
inline double stretchedPartial (int h, double f0, double b) noexcept
{
    return b > 0.0 ? h * f0 * std::sqrt (1.0 + b * h * h) : h * f0;
}
} // namespace VeskSampleImport
