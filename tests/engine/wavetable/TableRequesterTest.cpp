#include "engine/wavetable/TableRequester.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
vesktable::AxisChoice choose (std::initializer_list<int> targets, bool position = false, float depth = 0.5f)
{
    std::array<float, vesktable::numShapingTargets> sums {};
    for (int t : targets)
        sums[(size_t) (t - 32)] = depth;
    return vesktable::chooseAxes (sums, position);
}
} // namespace

TEST (WavetableRequests, LayoutAxisChoice)
{
    struct Case { std::initializer_list<int> targets; bool position; int a0, a1; bool withPos; };
    const Case cases[] {
        { { 36 }, false, 36, -1, false },        // one sweepable target: strip
        { { 36 }, true, 36, -1, true },          // with modulated position: stacked
        { { 56 }, false, -1, -1, false },        // curve never becomes an axis
        { { 32, 43 }, false, 43, 32, false },    // bright + stretch_b: stretch is the frame axis
        { { 32, 34 }, true, -1, -1, false },     // two axes and position: none
        { { 32, 34, 36 }, false, -1, -1, false } // three: none
    };
    for (const auto& c : cases)
    {
        const auto r = choose (c.targets, c.position);
        EXPECT_EQ (r.axis0, c.a0);
        EXPECT_EQ (r.axis1, c.a1);
        EXPECT_EQ (r.withPosition, c.withPos);
    }
    EXPECT_FALSE (choose ({ 36 }, false, 1.0e-6f).any()); // exactly 1e-6 is no modulation
}

TEST (WavetableRequests, MovedModulationRequestsUnlessParked)
{
    VeskTableGenerator gen; // not started: counts requests only
    VeskTableRequester req;
    req.prepare (48000.0);

    VeskTableRequester::Block b;
    b.numSamples = 512;
    b.shapingMoved = true;
    b.anyVoiceActive = true;
    req.processBlock (b, gen);
    EXPECT_EQ (gen.requestCounter.load(), 1);
    EXPECT_FALSE (gen.urgentRequest.load());

    // no voice for more than two seconds with the editor closed: parked
    b.anyVoiceActive = false;
    for (int i = 0; i < 200; ++i)
        req.processBlock (b, gen);
    const int beforeParking = gen.requestCounter.load();
    req.processBlock (b, gen);
    EXPECT_TRUE (req.regenParked());
    EXPECT_EQ (gen.requestCounter.load(), beforeParking);
    req.noteStarted (gen);
    EXPECT_EQ (gen.requestCounter.load(), beforeParking + 1);
    EXPECT_TRUE (gen.urgentRequest.load());
}

TEST (WavetableRequests, OfflineMovesAreSpacedBySixtyMilliseconds)
{
    VeskTableGenerator gen;
    VeskTableRequester req;
    req.prepare (48000.0);
    VeskTableRequester::Block b;
    b.numSamples = 512;
    b.shapingMoved = b.anyVoiceActive = b.offline = true;
    int requestsAt[3] {}, found = 0, last = 0;
    for (int block = 0; block < 14 && found < 3; ++block)
    {
        req.processBlock (b, gen);
        if (gen.requestCounter.load() != last)
            requestsAt[found++] = block;
        last = gen.requestCounter.load();
    }
    EXPECT_EQ (requestsAt[0], 0); // the first at once
    EXPECT_EQ (requestsAt[1], 6); // then every sixth 512-sample block (2880 samples)
    EXPECT_EQ (requestsAt[2], 12);
    EXPECT_TRUE (gen.offline.load());
}

TEST (WavetableRequests, AxisChangeIsUrgentAndPositionMovesOnlyStrips)
{
    VeskTableGenerator gen;
    VeskTableRequester req;
    req.prepare (48000.0);
    VeskTableRequester::Block b;
    b.numSamples = 256;
    b.anyVoiceActive = true;
    b.axes = choose ({ 40 });
    b.position = 0.5f;
    b.axisSpan = 0.4f;
    req.processBlock (b, gen);
    EXPECT_EQ (gen.requestCounter.load(), 1);
    EXPECT_TRUE (gen.urgentRequest.load());
    EXPECT_EQ (req.modAxis0.load(), 40);
    EXPECT_TRUE (gen.axisRefresh.load());

    req.processBlock (b, gen); // nothing changed
    EXPECT_EQ (gen.requestCounter.load(), 1);
    b.position = 0.6f;         // a strip sits at the position: rebuild
    req.processBlock (b, gen);
    EXPECT_EQ (gen.requestCounter.load(), 2);

    b.axes = choose ({ 40 }, true); // stacked: position changes don't rebuild
    req.processBlock (b, gen);
    EXPECT_EQ (gen.requestCounter.load(), 3);
    b.position = 0.9f;
    req.processBlock (b, gen);
    EXPECT_EQ (gen.requestCounter.load(), 3);
}
