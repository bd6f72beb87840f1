// The sample-level follower's attack reading: linear rises of saws at
// several pitches, from the file's first sample and after silence.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/FineLevel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0;

std::vector<float> risingSaw (double hz, double attack, double lead)
{
    const auto x = vesktest::samples::saw (hz, attack + 0.5, rate, 0.5f);
    std::vector<float> out ((size_t) std::llround (lead * rate), 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
        out.push_back (x[i] * (float) std::min ((double) i / rate / attack, 1.0));
    return out;
}
} // namespace

TEST (FineLevel, AttackOfALinearRiseWithinFifteenPercent)
{
    struct Case
    {
        double hz, attack;
    };
    for (const auto& c : { Case { 880.0, 0.002 }, Case { 220.0, 0.010 }, Case { 110.0, 0.017 }, Case { 220.0, 0.025 },
                           Case { 55.0, 0.050 }, Case { 440.0, 0.2 }, Case { 220.0, 1.0 } })
        for (const double lead : { 0.0, 0.1 })
        {
            const auto x = risingSaw (c.hz, c.attack, lead);
            const FineLevel level (x, rate, c.hz);
            const auto peak = (long long) std::llround ((lead + c.attack + 0.05) * rate);
            EXPECT_NEAR (measuredAttack (level, x, peak) / c.attack, 1.0, 0.15)
                << c.hz << " Hz, attack " << c.attack << " s after " << lead << " s";
        }
}

TEST (FineLevel, ANoteAtFullLevelFromTheFirstSampleHasNoRise)
{
    const auto x = vesktest::samples::saw (220.0, 0.5, rate, 0.5f);
    const FineLevel level (x, rate, 220.0);
    EXPECT_LT (measuredAttack (level, x, (long long) (0.1 * rate)), 0.001);
}

TEST (FineLevel, RampForRiseUndoesTheWindowSmear)
{
    // A rise within the window's own smear is no rise; a long one is 0.8 of its ramp.
    EXPECT_EQ (rampForRise (0.004, 0.005), 0.0);
    EXPECT_NEAR (rampForRise (0.8, 0.005), 1.0, 0.01);
}
