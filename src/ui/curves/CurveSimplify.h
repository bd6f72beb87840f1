#pragma once

#include <vector>

/** Node reduction for drawn curves: fewer nodes, the same shape within a
    tolerance measured vertically in the curve's own value units. */
namespace vesksimplify
{
struct Pt
{
    float x = 0.0f, y = 0.0f;
};

/** A copy of a node curve: its points, and one bend and one segment type per segment. */
struct Model
{
    std::vector<Pt> points;
    std::vector<float> bends;
    std::vector<int> types;
};

/** The indices a line reduction keeps (always the first and the last), ascending:
    a point stays when its vertical distance from the chord of its stretch is
    strictly greater than `epsilon`. */
std::vector<int> rdpIndices (const std::vector<Pt>& points, float epsilon);

/** The best single CURVE or LINE segment from dense point a to dense point b. */
struct Fit
{
    float error = 0.0f, bend = 0.0f;
};
Fit fitSegment (const std::vector<Pt>& dense, int a, int b);

/** The nodes that carry structure: both ends, both ends of every HOLD
    segment, and the sharp corners (the turn in the space of 3·x and y / span
    exceeds 110 degrees). */
std::vector<bool> structuralNodes (const Model& curve, float span);

/** The curve with the stretches between kept nodes refitted within
    `tolerance`; segments that survive whole keep their bend and type. */
Model reduce (const Model& curve, const std::vector<bool>& kept, float tolerance);
} // namespace vesksimplify
