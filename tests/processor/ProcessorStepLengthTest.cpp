// The length writer of a STEP slot: the audio thread plays the new number of
// steps from the next block on, and out-of-range lengths are clamped.
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** The slot's block values over a number of blocks, lowest and highest. */
std::pair<float, float> blockRange (vesktest::TestHost& host, VeskAudioProcessor& p, int slot, int blocks)
{
    float lo = 1.0e9f, hi = -1.0e9f;
    for (int b = 0; b < blocks; ++b)
    {
        host.render (1);
        const float v = p.getModEngine().state[(size_t) slot].blockValue;
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    return { lo, hi };
}
} // namespace

TEST (ProcessorStepLength, ALongerLengthPlaysTheCellsItNowCovers)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 480);
    auto& p = host.vesk();
    // Four cells at -1 play; the four after them, at +1, wait outside the length.
    host.restoreWith ({ { "lfo1Active", true }, { "lfo1Source", 3 }, { "lfo1Steps", "4;0;0;-1,-1,-1,-1,1,1,1,1;1,1,1,1,1,1,1,1" } });
    vesktest::setPlain (p, "lfo1_rate", 0.6119f); // about 8 cycles a second
    vesktest::setPlain (p, "lfo1_glide", 0.0f);
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    ASSERT_FLOAT_EQ (p.getModEngine().slots[0].steps.values[4], 1.0f);
    host.render (4);

    const auto [shortLo, shortHi] = blockRange (host, p, 0, 50);
    EXPECT_LT (shortHi, -0.9f);

    p.setStepCount (0, 8);
    EXPECT_EQ (p.getModEngine().slots[0].steps.count.get(), 8);
    const auto [longLo, longHi] = blockRange (host, p, 0, 50);
    EXPECT_LT (longLo, -0.9f);
    EXPECT_GT (longHi, 0.9f);

    for (const auto& [asked, stored] : { std::pair { 0, 1 }, std::pair { -5, 1 }, std::pair { 64, 64 }, std::pair { 99, 64 } })
    {
        p.setStepCount (0, asked);
        EXPECT_EQ (p.getModEngine().slots[0].steps.count.get(), stored) << asked;
    }
    p.setStepCount (12, 5); // no such slot: nothing happens
    p.setStepCount (-1, 5);
}
