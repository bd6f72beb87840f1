// The attack air burst: the fit on probe lists, the probes on synthesised
// tones, a breathy note through the whole import, and the fine tuning.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/AirBurst.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
/** Probes from 0.07 s on with an excess of 0.15 over a 0.05 tail that halves every 0.1 s. */
struct Probes
{
    std::vector<float> times, amounts, peakiness;
};

Probes halvingBurst()
{
    Probes p;
    for (const float t : airBurstProbeTimes)
        if (t >= 0.07f)
        {
            p.times.push_back (t);
            p.amounts.push_back (0.05f + 0.15f * (float) std::pow (0.5, (t - 0.07) / 0.1));
            p.peakiness.push_back (2.0f);
        }
    return p;
}
} // namespace

TEST (AirBurst, HalvingExcessGivesItsTimeConstant)
{
    const auto p = halvingBurst();
    BurstEstimate b;
    fitAirBurst (p.times, p.amounts, p.peakiness, b);
    ASSERT_TRUE (b.found);
    EXPECT_FLOAT_EQ (b.peak, 0.2f);
    EXPECT_NEAR (b.tail, 0.05f, 0.002f);
    EXPECT_NEAR (b.tau, 0.1 / std::log (2.0), 0.005) << "the median tail sits a little above 0.05";
    EXPECT_NEAR (b.time, 0.72f, 0.025f);
    EXPECT_NEAR (b.amount, std::exp (0.07 / 0.1443) * 0.15, 0.005);
}

TEST (AirBurst, PeakyWeakOrUnfinishedBurstsAreNotFound)
{
    auto peaky = halvingBurst();
    peaky.peakiness[0] = 9.0f; // the loudest probe's noise is tonal
    auto weak = halvingBurst();
    for (auto& a : weak.amounts)
        a = 0.05f + (a - 0.05f) * 0.2f; // peak 0.08, under 2.5 x the tail
    auto early = halvingBurst();
    while (early.times.back() >= 0.44f && early.times.size() > 6)
    {
        early.times.pop_back();
        early.amounts.pop_back();
        early.peakiness.pop_back();
    }
    for (auto* p : { &peaky, &weak, &early })
    {
        BurstEstimate b;
        fitAirBurst (p->times, p->amounts, p->peakiness, b);
        EXPECT_FALSE (b.found);
        EXPECT_EQ (b.amount, 0.0f);
    }
}

TEST (AirBurst, ProbeWindowFollowsThePitch)
{
    constexpr double rate = 48000;
    const auto probeTimes = [&] (double hz) {
        auto x = saw (hz, 2.0, rate, 0.4f);
        const auto hiss = noise (2.0, rate, 0.02f, 9);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += hiss[i];
        return estimateAirBurst (x, rate, 0, hz, 0.0).times;
    };
    // 8192 samples at 100 Hz: probes start where half a window fits after 12 ms.
    const auto low = probeTimes (100.0);
    ASSERT_FALSE (low.empty());
    EXPECT_FLOAT_EQ (low.front(), 0.1f);
    const auto high = probeTimes (440.0);
    ASSERT_FALSE (high.empty());
    EXPECT_FLOAT_EQ (high.front(), 0.045f);
    EXPECT_FLOAT_EQ (high.back(), 1.3f);
    EXPECT_TRUE (probeTimes (50.0).empty());
    EXPECT_TRUE (probeTimes (1600.0).empty());
}

TEST (AirBurst, BreathyAttackCapsTheSteadyNoise)
{
    constexpr double rate = 48000;
    auto x = saw (330, 2.5, rate, 0.4f);
    const auto hiss = noise (2.5, rate, 1.0f, 11);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate;
        x[i] += hiss[i] * (float) (0.004 + 0.1 * std::exp (-t / 0.12));
    }
    juce::String message;
    const auto info = analyseMono (x, rate, message);
    ASSERT_TRUE (info.ok) << message;
    ASSERT_TRUE (info.burstFound);
    EXPECT_GE (info.burstTimes.size(), 6u);
    EXPECT_EQ (info.burstTimes.size(), info.burstAmounts.size());
    EXPECT_GT (info.burstPeak, 2.5f * info.burstTail);
    EXPECT_NEAR (info.burstTau, 0.12f, 0.06f);
    EXPECT_LE (info.noiseA, info.burstTail);
    EXPECT_GT (info.noiseA, 0.0f) << "the steady hiss after the burst stays";
    EXPECT_EQ (info.noiseB, info.noiseA);
}

TEST (AirBurst, ProbesAreHeldToTheFloorAtTheTopOfTheBand)
{
    // The same decaying onset noise, once white and once steeply low-passed
    // at 1.5 kHz (and as loud under it): played as white noise, the dark one would stand far over
    // its floor above a few kHz, so its probes are held down there and no
    // burst is played; the white one is what the engine plays and keeps its
    // probes and its burst.
    constexpr double rate = 48000;
    const auto onsetOver = [&] (bool dark) {
        auto x = saw (330, 2.5, rate, 0.4f);
        auto hiss = noise (2.5, rate, 1.0f, 11);
        for (int pass = 0; dark && pass < 2; ++pass)
            hiss = sweepFilter (hiss, rate, 0, true, [] (double) { return 1500.0; });
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += hiss[i] * (float) (0.004 + (dark ? 0.4 : 0.1) * std::exp (-(double) i / rate / 0.12));
        return x;
    };
    const PlayedNoise white;
    for (const bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark onset" : "white onset");
        const auto x = onsetOver (dark);
        const auto free = estimateAirBurst (x, rate, 0, 330.0, 0.0);
        const auto held = estimateAirBurst (x, rate, 0, 330.0, 0.0, &white);
        ASSERT_FALSE (free.amounts.empty());
        ASSERT_EQ (held.amounts.size(), free.amounts.size());
        if (dark)
        {
            EXPECT_LT (held.amounts.front(), 0.3f * free.amounts.front());
            EXPECT_FALSE (held.found);
        }
        else
        {
            ASSERT_TRUE (free.found);
            EXPECT_TRUE (held.found);
            EXPECT_NEAR (held.amount, free.amount, 0.1f * free.amount);
        }
    }
}

TEST (AirBurst, FineTuneRoundsCentsAndAddsASettledPitchEnvelope)
{
    // The pull is what the patch's own filter does to the pitch: it is made
    // up for in full, even where the distance read is too small to write.
    struct Case
    {
        double cents;
        bool envValid;
        float settle;
        float expected;
        bool offset;
        double pull = 0.0;
    };
    const Case cases[] = {
        { 4.0, false, 0.0f, 4.0f, false },        { 2.0, false, 0.0f, 0.0f, false },  { -4.4, false, 0.0f, -4.0f, false },
        { 4.0, true, -20.0f, -16.0f, true },      { 4.0, true, -10.0f, 4.0f, false }, { 4.0, false, -20.0f, 4.0f, false },
        { 0.0, true, -20.0f, -20.0f, true },      { 49.0, false, 0.0f, 49.0f, false }, { 0.0, false, 0.0f, 3.0f, false, -2.6 },
        { 2.0, false, 0.0f, 1.0f, false, -1.2 }, { 4.0, false, 0.0f, 6.0f, false, -2.2 }, { 14.0, false, 0.0f, 12.0f, false, 1.8 },
    };
    for (const auto& c : cases)
    {
        bool offset = ! c.offset;
        const float cents = fineTuneCents (440.0 * std::exp2 (c.cents / 1200.0) * 2.0, c.envValid, c.settle, offset, c.pull);
        EXPECT_EQ (cents, c.expected) << c.cents << " cents, settle " << c.settle << ", pull " << c.pull;
        EXPECT_EQ (offset, c.offset) << c.cents << " cents, settle " << c.settle;
    }
}
