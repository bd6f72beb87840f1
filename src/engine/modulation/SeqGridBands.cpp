/*
 * Converts between cell values in -1..1 and target positions in 0..1, and gives each band of a
 * discrete target one row that a cell can reach. solveBands cuts the bands to the reach and uses
 * cellFor, the inverse of unitOf, to place them.
 */
#include "engine/modulation/SeqGrids.h"

#include <algorithm>
#include <cmath>

// The mapping between a cell value and the target value it produces, and the
// band solver every discrete grid shares.

namespace veskseq
{
double unitOf (float cell, bool flip) noexcept
{
    double u = ((double) cell + 1.0) * 0.5;
    if (flip)
        u = 1.0 - u;
    return juce::jlimit (0.0, 1.0, u);
}

float cellFor (const Lin& lin, bool flip, double t) noexcept
{
    // Divides by the span, so callers must rule out a span of 0 first.
    double u = juce::jlimit (0.0, 1.0, (t - lin.base) / lin.span);
    if (flip)
        u = 1.0 - u;
    return (float) juce::jlimit (-1.0, 1.0, 2.0 * u - 1.0);
}

std::vector<Row> solveBands (const Lin& lin, bool flip, const std::vector<Band>& bands)
{
    std::vector<Row> rows;
    if (std::abs (lin.span) < 1.0e-9 || bands.empty())
        return rows;
    const double reachLo = std::min (lin.base, lin.base + lin.span);
    const double reachHi = std::max (lin.base, lin.base + lin.span);
    for (const auto& band : bands)
    {
        const double lo = std::max (reachLo, band.lo);
        const double hi = std::min (reachHi, band.hi);
        if (hi - lo < 1.0e-6)
            continue;
        Row row;
        // With a reach of 0.2..0.7, a band 0.6..0.9 anchored at 0.75 is cut to 0.6..0.7; its
        // anchor is out of reach, so the row takes 0.65 and counts as approximate.
        const bool anchored = lo - 1.0e-9 <= band.anchor && band.anchor <= hi + 1.0e-9;
        row.target = anchored ? band.anchor : (lo + hi) / 2.0;
        row.approximate = ! anchored;
        row.value = cellFor (lin, flip, row.target);
        row.label = band.label;
        row.detail = band.detail;
        row.id = band.id;
        rows.push_back (row);
    }
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) { return a.value < b.value; });
    return rows;
}
} // namespace veskseq
