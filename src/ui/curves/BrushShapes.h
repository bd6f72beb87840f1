#pragma once

#include <vector>

/** The shapes the curve editor's brushes paint and the read-only copy of a
    node curve that a blending stroke paints against. */
namespace veskbrush
{
struct Pt
{
    float x = 0.0f, y = 0.0f;
};

/** A point of a node run with the type of the segment that starts at it. */
struct TPt
{
    float x = 0.0f, y = 0.0f;
    int type = 0;
};

/** A node curve as it was: exactly one bend and one segment type fewer than nodes. */
struct Snap
{
    std::vector<float> xs, ys, bends;
    std::vector<int> types;
};

/** Near-vertical edges sit this far inside a cell. */
constexpr float edge = 1.0f / 2048.0f;

/** The snapshot's value at x (0 with fewer than two nodes). */
float evalSnap (const Snap& snap, float x);

/** The shape of brush 1..6 at u (0..1 across the cell) as a blend lays it:
    SINE is a smooth hump, SAW is 0 at u = 1 and beyond. */
float blendShape (int brush, float u);

/** The shape of brush 1..6 as the EQ pen curve takes it: SINE is a half sine. */
float eqShape (int brush, float u);

/** The run of a blended cell: the blended points between guards that
    re-lay the curve up to the neighbouring nodes on each guarded side, so
    that replacing the span keeps the untouched curve's shape. */
std::vector<TPt> guardedCell (const std::vector<Pt>& blended, const Snap& now, bool guardLeft, bool guardRight,
                              float plotWidth);
} // namespace veskbrush
