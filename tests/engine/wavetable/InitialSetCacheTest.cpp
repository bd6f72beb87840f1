#include "engine/wavetable/TableGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/** Whether two tables hold the same frames, band descriptors, levels and
    built blur and smear records, bit for bit. */
bool sameTable (const VeskTable& a, const VeskTable& b)
{
    if (a.blurBuilt != b.blurBuilt || a.smearBuilt != b.smearBuilt)
        return false;
    const auto same = [] (const float* x, const float* y, size_t count) { return std::memcmp (x, y, count * sizeof (float)) == 0; };
    for (int f = 0; f < VeskTable::numFrames; ++f)
        if (! same (a.frame (f), b.frame (f), VeskTable::recordSize) || ! same (a.bandDb (f), b.bandDb (f), VeskTable::numBands)
            || a.frameLevel (f) != b.frameLevel (f) || a.frameCrest (f) != b.frameCrest (f))
            return false;
    const int levels = a.smearBuilt != 0 ? 4 : (a.blurBuilt != 0 ? 2 : 0);
    for (int level = 1; level <= levels; ++level)
        for (int i = 0; i < VeskTable::recordsPerLevel; ++i)
            if (! same (a.levelRecord (level, i), b.levelRecord (level, i), VeskTable::recordSize))
                return false;
    return true;
}

const VeskTableSet& setOf (const VeskTableGenerator& gen) { return *gen.publishedSet.load(); }
} // namespace

// A generator that starts from the inputs another just rendered gets that
// set, blurred and smeared records and the strip's axis included; one that
// starts from other inputs, or with a drawn cycle of its own, renders its own.
TEST (InitialTableSet, StartingFromTheSameInputsGivesTheRenderedSetAndOtherInputsTheirOwn)
{
    VeskTableParams strip;
    strip.layout = 1;
    strip.axisParam = 0; // bright
    strip.axisMask = 3;
    strip.axisRange = 0.6f;
    strip.blurOn = strip.smearOn = true;
    strip.engineA.shape = shapeSquare;
    auto other = strip;
    other.engineA.warp = 0.4f;

    // The second generator's inputs differ from the first's, so it renders
    // them; the third starts from the second's.
    VeskTableGenerator first, rendered, copied;
    first.renderInitial (other);
    rendered.renderInitial (strip);
    copied.renderInitial (strip);
    EXPECT_TRUE (sameTable (setOf (copied).tables[0], setOf (rendered).tables[0]));
    EXPECT_EQ (setOf (copied).layout, 1);
    EXPECT_EQ (setOf (copied).axisParam, setOf (rendered).axisParam);
    EXPECT_EQ (setOf (copied).axisValue, setOf (rendered).axisValue);
    EXPECT_EQ (setOf (copied).axisBase, setOf (rendered).axisBase);
    EXPECT_EQ (setOf (copied).axisStep, setOf (rendered).axisStep);
    EXPECT_NE (setOf (copied).generation, setOf (rendered).generation);
    EXPECT_FALSE (sameTable (setOf (first).tables[0], setOf (rendered).tables[0]));

    // The blur flags are inputs of their own.
    auto unblurred = strip;
    unblurred.blurOn = unblurred.smearOn = false;
    VeskTableGenerator plain;
    plain.renderInitial (unblurred);
    EXPECT_EQ (setOf (plain).tables[0].blurBuilt, 0);

    // A drawn cycle is no parameter: a DRAW patch with one renders from it.
    VeskTableParams draw;
    draw.engineA.shape = draw.engineB.shape = shapeDraw;
    VeskTableGenerator undrawn, drawn;
    undrawn.renderInitial (draw);
    std::vector<float> cycle (2048);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = (float) std::sin (6.283185307179586 * 3.0 * (double) i / 2048.0);
    drawn.setDrawnCycle (0, cycle.data(), (int) cycle.size());
    drawn.renderInitial (draw);
    EXPECT_FALSE (sameTable (setOf (drawn).tables[0], setOf (undrawn).tables[0]));
}
