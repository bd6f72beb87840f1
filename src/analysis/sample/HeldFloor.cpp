/*
 * Weighs the power between a note's partials against the power on them: the stretch is windowed
 * once, and one single-frequency reading is then taken from that buffer at each partial and at
 * four points in the gap above it.
 */
#include "analysis/sample/HeldFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace VeskSampleImport
{
namespace
{
constexpr double fullTurn = 2.0 * std::numbers::pi;

/** Power at `hz` of the windowed stretch. */
double windowedPowerAt (const std::vector<double>& windowed, double sampleRate, double hz)
{
    // Goertzel's recursion: two running states stand in for a sine and cosine per sample.
    const double step = fullTurn * hz / sampleRate, coefficient = 2.0 * std::cos (step);
    double s1 = 0.0, s2 = 0.0;
    for (const double x : windowed)
    {
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can leave a power near zero slightly negative.
    return std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
}
} // namespace

double heldFloorDb (const std::vector<float>& mono, double sampleRate, int from, int to, double f0, double inharmonicity)
{
    constexpr double none = -std::numeric_limits<double>::infinity();
    from = std::max (from, 0);
    to = std::min (to, (int) mono.size());
    const int n = to - from;
    // The four-term window's leakage is over 90 dB down from four bins on:
    // the nearest gap reading, a third of a period away, needs 12 periods.
    if (! (f0 > 0.0) || n <= 0 || (double) n * f0 / sampleRate < heldFloorPeriods)
        return none;
    std::vector<double> windowed ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = fullTurn * (i + 0.5) / n;
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2.0 * t) - 0.01168 * std::cos (3.0 * t);
        windowed[(size_t) i] = w * mono[(size_t) (from + i)];
    }
    const auto partialHz = [&] (double k) { return k * f0 * std::sqrt (1.0 + std::max (0.0, inharmonicity) * k * k); };
    double gaps = 0.0, tones = 0.0;
    // A gap needs the partial above it too; where even the second lies too high, nothing is summed
    // and the result is -inf.
    for (int k = 1; k <= 12 && partialHz (k + 1) < 0.45 * sampleRate; ++k)
    {
        const double here = partialHz (k), next = partialHz (k + 1);
        // With 12 periods held, partials f0 apart lie 12 bins apart, so 0.35 stands 4.2 bins off
        // the nearer one.
        for (const double at : { 0.35, 0.45, 0.55, 0.65 })
            gaps += windowedPowerAt (windowed, sampleRate, here + at * (next - here)) / 4.0;
        tones += windowedPowerAt (windowed, sampleRate, here);
    }
    // Both sums cover the same partials, so their ratio is that of the means; the tiny addend
    // keeps the logarithm finite.
    return tones > 0.0 ? 10.0 * std::log10 ((gaps + 1.0e-30) / tones) : none;
}
} // namespace VeskSampleImport
