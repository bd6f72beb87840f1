/*
 * Calls the processor's wavetable request step and engine mode step directly and watches what they
 * ask of the table generator. Routings are mostly written straight into the modulation engine, and
 * modulation offsets into the per-target sums, so a test can set up a situation without rendering
 * audio. The results are read from the chosen layout axes, the effective engine mode and the
 * growth of the generator's request counter. Both steps keep state between calls, so the order of
 * cases within a test matters.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/AllocationCounter.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

namespace
{
constexpr int blockSize = 512;

struct WavetableStep : ::testing::Test
{
    TestHost host;
    VeskAudioProcessor& p = host.vesk();
    tarvol::VeskModEngine& mod = p.getModEngine();
    VeskTableGenerator& gen = p.getTableGenerator();

    void SetUp() override { host.prepare (48000.0, blockSize); }

    void route (int slot, const char* id, float depth, tarvol::SourceType source = tarvol::SourceType::lfo)
    {
        const int t = vesktargets::modTargetIndex (id);
        // A failed ASSERT leaves only this helper, not the calling test, which would then go on
        // without the route.
        ASSERT_GE (t, 0) << id;
        mod.slots[(size_t) slot] = { true, source, false };
        // 569 is the row length of the flat depth array: slot 1 with target 43 goes to 569 + 43 =
        // 612. A different row length in the engine would put the depth on another target.
        mod.depth[(size_t) (slot * 569 + t)] = depth;
    }

    /** No slot routed anywhere, as in a fresh engine. */
    void clearRoutes()
    {
        for (auto& slot : mod.slots)
            slot = {};
        for (auto& depth : mod.depth)
            depth = 0.0f;
    }

    // Returns the growth of the counter, not its value, so earlier requests do not matter. No
    // audio is rendered here, so no voice starts meanwhile.
    int requestsDuring (int blocks)
    {
        const int before = gen.requestCounter.load();
        for (int i = 0; i < blocks; ++i)
            p.runWavetableRequestStep (blockSize);
        return gen.requestCounter.load() - before;
    }
};
} // namespace

TEST_F (WavetableStep, ChoosesLayoutAxesFromTheRouting)
{
    // In these rows position uses up one of two places: warp fits beside it, but bright and soft
    // together do not, and neither do three shaping targets. Axis order is not routing order, as
    // bright (32) is routed first yet comes second to stretch_b (43). A -1 means no axis.
    struct Case { std::vector<const char*> targets; bool position; int axis0, axis1; bool withPosition; };
    const Case cases[] = {
        { { "bright", "stretch_b" }, false, 43, 32, false },
        { { "stretch", "stretch_b" }, false, 42, 43, false },
        { { "warp" }, true, 40, -1, true },
        { { "detail" }, false, -1, -1, false },
        { { "bright", "soft" }, true, -1, -1, false },
        { { "bright", "soft", "jag" }, false, -1, -1, false },
    };
    for (const auto& c : cases)
    {
        clearRoutes();
        for (size_t i = 0; i < c.targets.size(); ++i)
            route ((int) i, c.targets[i], 0.5f);
        if (c.position)
            route (11, "position", 0.5f);

        const int before = gen.requestCounter.load();
        p.runWavetableRequestStep (blockSize);
        const auto& r = p.getTableRequests();
        EXPECT_EQ (r.modAxis0.load(), c.axis0) << c.targets[0];
        EXPECT_EQ (r.modAxis1.load(), c.axis1) << c.targets[0];
        EXPECT_EQ (r.modAxisWithPosition.load(), c.withPosition) << c.targets[0];
        // Each row that has axes differs from the row before it, so the step has to ask for new
        // tables.
        if (c.axis0 >= 0)
            EXPECT_GT (gen.requestCounter.load(), before) << "a new layout asks for a build";
    }
}

TEST_F (WavetableStep, PadSlotsAndTinyDepthsAreNoLayoutAxis)
{
    route (0, "bright", 0.8f, tarvol::SourceType::xy);
    route (1, "soft", 1.0e-6f);
    p.runWavetableRequestStep (blockSize);
    EXPECT_EQ (p.getTableRequests().modAxis0.load(), -1);
}

TEST_F (WavetableStep, MovedShapingParksWhenIdleUntilTheNextNote)
{
    // A routed slot moves a shaping target in every block it runs.
    p.getParameterState().getParameter ("lfo1_depth")->setValueNotifyingHost (1.0f);
    p.setRouting (0, vesktargets::modTargetIndex ("detail"), 0.5f);
    // One real block is needed to fill the routing block that the next line reads.
    host.render (1);
    ASSERT_TRUE (p.routingBlock().shapingModulated);
    EXPECT_GE (requestsDuring (4), 4) << "moving modulation while recently active";

    // 200 blocks of 512 samples at 48 kHz last about 2.13 s.
    requestsDuring (200); // more than 2 s without a voice
    EXPECT_TRUE (p.getTableRequests().regenParked());
    EXPECT_EQ (requestsDuring (10), 0);

    p.editorOpen.store (true);
    EXPECT_EQ (requestsDuring (3), 3) << "an open editor keeps the display current";
}

TEST_F (WavetableStep, RunsWithoutAllocating)
{
    route (0, "bright", 0.5f);
    route (1, "stretch_b", 0.3f);
    p.getTargetModSums()[32].store (0.2f);
    // The first step meets the new layout outside the counted scope, so only the repeated steps
    // must be free of allocations.
    p.runWavetableRequestStep (blockSize);

    vesktest::allocations::Scope scope;
    for (int i = 0; i < 50; ++i)
        p.runWavetableRequestStep (blockSize);
    EXPECT_EQ (scope.count(), 0u);
}

TEST_F (WavetableStep, ModulatedEngineModeSwitchesWithHysteresis)
{
    auto* depth = p.getParameterState().getParameter ("lfo1_depth");
    depth->setValueNotifyingHost (1.0f);
    auto* engmode = p.getParameterState().getParameter ("engmode");
    engmode->setValueNotifyingHost (engmode->convertTo0to1 (1.0f));
    route (0, "engmode", 0.5f);

    // The index is written out below, so a reordered target list must stop the test here.
    ASSERT_EQ (vesktargets::modTargetIndex ("engmode"), 513);
    auto& offset = p.getTargetModSums()[513];
    struct Step { float offset; int mode; int requests; };
    // The rows build on each other: 0.3 keeps the mode 2 reached at 0.45, and only 0.2 drops back
    // to 1. A request is due just when the mode changes.
    for (const auto& s : { Step { 0.2f, 1, 0 }, Step { 0.45f, 2, 1 }, Step { 0.3f, 2, 0 },
                           Step { 0.2f, 1, 1 }, Step { -0.6f, 0, 1 } })
    {
        offset.store (s.offset);
        const int before = gen.requestCounter.load();
        p.runEngineModeStep();
        EXPECT_EQ (p.effectiveEngineMode(), s.mode) << s.offset;
        EXPECT_EQ (gen.requestCounter.load() - before, s.requests) << s.offset;
    }

    // The routing goes: the parameter rules again and the tables follow it.
    mod.slots[0].active = false;
    const int before = gen.requestCounter.load();
    p.runEngineModeStep();
    EXPECT_EQ (p.effectiveEngineMode(), 1);
    EXPECT_EQ (gen.requestCounter.load() - before, 1);
}
