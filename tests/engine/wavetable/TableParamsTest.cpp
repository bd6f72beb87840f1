/*
 * Exercises the parameter structs of the wavetable engine: exact and tolerant comparison, indexed
 * access to sweep fields, the axis mask per mode and engine, and which table inputs count when a
 * literal table is on. Each test builds its own values.
 */
#include "engine/wavetable/TableParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (WavetableParams, EqualAndNearEqual)
{
    VeskEngineParams a, b;
    EXPECT_TRUE (VeskEngineParams::equal (a, b));

    // The two deltas bracket the tolerance: a shift of 0.003 is still near, 0.004 is not, and
    // exact comparison rejects both.
    struct Case { float delta; bool near; };
    for (auto c : { Case { 0.003f, true }, Case { 0.004f, false } })
    {
        b = a;
        b.bright += c.delta;
        EXPECT_FALSE (VeskEngineParams::equal (a, b));
        EXPECT_EQ (VeskEngineParams::nearEqual (a, b), c.near) << c.delta;
    }

    b = a;
    b.drawSlot = 2; // engines of a MIX patch with identical knobs still differ
    EXPECT_FALSE (VeskEngineParams::equal (a, b));
    EXPECT_FALSE (VeskEngineParams::nearEqual (a, b));

    b = a;
    b.warp = a.warp = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (VeskEngineParams::equal (a, b));
}

TEST (WavetableParams, SweepFieldsAndCycleForm)
{
    VeskEngineParams e;
    // Field 10 is held in cycle on another scale, so a sweep value of 1 is stored as 8 and reads
    // back as 1.
    e.setSweepValue (10, 1.0f);
    EXPECT_FLOAT_EQ (e.cycle, 8.0f);
    EXPECT_FLOAT_EQ (e.sweepValue (10), 1.0f);
    e.setSweepValue (5, 0.3f);
    EXPECT_FLOAT_EQ (e.stretch, 0.3f);
    EXPECT_FLOAT_EQ (e.sweepValue (42), 0.0f);
    e.setSweepValue (-1, 0.7f); // ignored
    EXPECT_TRUE (VeskEngineParams::equal (e, e));
}

TEST (WavetableParams, AxisMaskByEngineMode)
{
    struct Case { int mode, engine, mask; };
    // In mode 1 each engine gets one bit, 1 or 2. In modes 0 and 2 one engine holds both (3) and
    // the other none.
    for (auto c : { Case { 0, 0, 3 }, Case { 0, 1, 0 }, Case { 1, 0, 1 }, Case { 1, 1, 2 }, Case { 2, 0, 0 }, Case { 2, 1, 3 } })
        EXPECT_EQ (vesktable::axisMaskFor (c.mode, c.engine), c.mask) << c.mode << "/" << c.engine;
}

TEST (WavetableParams, InputComparisonsIgnoreLayoutForLiteralTables)
{
    VeskTableParams a, b;
    EXPECT_TRUE (vesktable::sameTableInputs (a, b));
    b.position = 0.7f;
    EXPECT_FALSE (vesktable::sameTableInputs (a, b));
    a.literalOn = b.literalOn = 1;
    // position still differs here, so equality shows that it drops out once both sides are
    // literal.
    EXPECT_TRUE (vesktable::sameTableInputs (a, b));
    b.curve = 0.502f;
    EXPECT_FALSE (vesktable::sameTableInputs (a, b));
    EXPECT_TRUE (vesktable::nearTableInputs (a, b));
}
