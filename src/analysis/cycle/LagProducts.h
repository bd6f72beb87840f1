#pragma once

namespace VeskSampleImport
{
enum class LagSums
{
    cheaper,   // whichever of the two the cost estimate expects to be faster
    direct,    // each lag's sum on its own
    transform, // all lags at once from the power spectrum
};

/** The cross terms Σ x[j] x[j + lag] over j = 0 .. n - lag - 1 for every lag
    minLag..maxLag (0 <= minLag <= maxLag < n), into out[lag - minLag]. The
    transform zero-pads x to a power of two of at least n + maxLag points, so
    no product wraps round, and runs in double precision: its sums agree with
    the direct ones to rounding, a few parts in 10^15 of Σ x². Past 2^30
    points the sums are always direct. The transform allocates its working
    buffer, and the tables of each transform size are built on first use
    and kept for the life of the process. */
void lagProducts (const float* x, int n, int minLag, int maxLag, double* out, LagSums method = LagSums::cheaper);
} // namespace VeskSampleImport
