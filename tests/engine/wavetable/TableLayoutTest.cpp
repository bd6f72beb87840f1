#include "engine/wavetable/TableGenerator.h"
#include "WavetableTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (WavetableLayout, StackedTablesAlignTheCurrentValueOnATable)
{
    VeskTableGenerator gen;
    VeskTableParams p;
    p.layout = 2;
    p.axisParam = 1; // soft
    p.axisMask = 3;
    p.axisRange = 0.2f;
    p.engineA.soft = p.engineB.soft = 0.5f;
    auto set = gen.obtainSet (p.layout);
    ASSERT_EQ (set->tables.size(), 9u);
    gen.renderSet (p, *set);
    EXPECT_EQ (set->layout, 2);
    EXPECT_NEAR (set->axisBase, 0.3f, 1.0e-6f);
    EXPECT_NEAR (set->axisStep, 0.05f, 1.0e-6f);
    EXPECT_NEAR (set->axisBase + 4.0f * set->axisStep, 0.5f, 1.0e-6f);
    // tables differ along the axis: softer tables have weaker upper harmonics
    const auto low = wavetabletest::amplitudeSpectrum (set->tables[0].mip (0, 0), 4096);
    const auto high = wavetabletest::amplitudeSpectrum (set->tables[8].mip (0, 0), 4096);
    EXPECT_GT (low[64] / low[2], high[64] / high[2]);
}

TEST (WavetableLayout, StripOnAnUnusedEngineGivesIdenticalFrames)
{
    // engine mode A with an engine B axis target: mask 0, nothing is swept
    VeskTableGenerator gen;
    VeskTableParams p;
    p.layout = 1;
    p.axisParam = 0;
    p.axisEngine = 1;
    p.axisMask = vesktable::axisMaskFor (0, 1);
    p.axisRange = 0.3f;
    auto set = gen.obtainSet (p.layout);
    gen.renderSet (p, *set);
    EXPECT_EQ (set->layout, 1);
    for (int f = 1; f < VeskTable::numFrames; ++f)
        ASSERT_EQ (std::memcmp (set->tables[0].mip (0, 0), set->tables[0].mip (f, 0), 4096 * sizeof (float)), 0) << f;
}

TEST (WavetableLayout, MorphCurveSpacing)
{
    VeskTableGenerator gen;
    VeskTableParams p;
    p.engineB.bright = 1.0f; // frame brightness tracks the curved morph position
    auto brightness = [&] (float curve, int f)
    {
        p.curve = curve;
        VeskTable t;
        gen.renderTable (p, t);
        const auto s = wavetabletest::amplitudeSpectrum (t.mip (f, 0), 4096);
        return s[40] / s[2];
    };
    // curve 1 bunches the frames near engine A (t = x^4), curve 0 near engine B
    EXPECT_LT (brightness (1.0f, 32), brightness (0.5f, 32));
    EXPECT_GT (brightness (0.0f, 32), brightness (0.5f, 32));
}
