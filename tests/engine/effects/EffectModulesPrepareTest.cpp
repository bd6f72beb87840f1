/*
 * Checks what prepare and reset leave inside the effect modules by reading their members directly,
 * with no audio processed. Prepare derives coefficients, line lengths and smoother ramps from the
 * sample rate and falls back to 44.1 kHz when the rate is not positive. Reset clears the running
 * state but keeps the sizes that prepare chose.
 */
#include "engine/effects/FxRack.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskfx;

TEST (EffectModulesPrepare, SaturateBuildsOnePathPerOversampling)
{
    SaturateModule sat;
    // The same module is prepared twice, so the second pass also shows that every coefficient is
    // rebuilt rather than kept from 48 kHz.
    for (const double rate : { 48000.0, 0.0 })
    {
        sat.prepare (rate);
        const double fs = rate > 0.0 ? rate : 44100.0;
        EXPECT_DOUBLE_EQ (sat.rate, fs);
        for (int k = 0; k < 3; ++k)
        {
            const auto& c = sat.coeffs[(size_t) k];
            // Paths run at 1, 2 and 4 times the base rate: 48, 96 and 192 kHz.
            EXPECT_DOUBLE_EQ (c.rate, fs * (1 << k));
            // Time constants scale with the path's rate: the 60 Hz high-pass
            // coefficient halves (near enough) with each doubling.
            if (k > 0)
                EXPECT_NEAR (c.highPass / sat.coeffs[(size_t) k - 1].highPass, 0.5f, 0.01f);
        }
        // The first path uses 0.999 at either base rate; the faster paths move closer to 1 as
        // their rate rises.
        EXPECT_FLOAT_EQ (sat.coeffs[0].dcBlock, 0.999f);
        EXPECT_GT (sat.coeffs[1].dcBlock, 0.99f);
        EXPECT_LT (sat.coeffs[1].dcBlock, sat.coeffs[2].dcBlock);
    }
    EXPECT_NEAR (SaturateModule::coeffsFor (48000.0, false).tone, 0.8888f, 1.0e-3f);
}

TEST (EffectModulesPrepare, LineLengthsFollowTheRate)
{
    struct Case { double rate, delaySeconds; size_t chorus, delay; };
    // Chorus lines hold 70 ms plus one sample, 3360 + 1 at 48 kHz, and at least 64. Delay lines
    // follow the requested seconds held to 0.01..5 s: 100 s at 500 Hz gives 2500 samples, 0 s at
    // 48 kHz gives 480. One sample's worth at 100 Hz is raised to 4.
    for (const auto& c : { Case { 48000.0, 5.0, 3361, 240000 }, Case { 0.0, 5.0, 3088, 220500 },
                           Case { 500.0, 100.0, 64, 2500 }, Case { 48000.0, 0.0, 3361, 480 },
                           Case { 100.0, 0.01, 64, 4 } })
    {
        ChorusModule chorus;
        DelayModule delay;
        chorus.prepare (c.rate);
        delay.prepare (c.rate, c.delaySeconds);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (chorus.lines[(size_t) ch].size(), c.chorus) << c.rate;
            EXPECT_EQ (delay.lines[(size_t) ch].size(), c.delay) << c.rate << " " << c.delaySeconds;
        }
        EXPECT_TRUE (chorus.firstBlock);
        EXPECT_TRUE (delay.firstBlock);
        EXPECT_GT (delay.tone, 0.0f);
        EXPECT_LT (delay.tone, 1.0f);
    }
}

TEST (EffectModulesPrepare, RackResetSilencesEveryNewModuleButKeepsSizes)
{
    FxRack rack;
    rack.prepare (48000.0, 256);
    // Dirty values are planted across lines, rings, filters and envelopes, so a module that reset
    // skips keeps its mark.
    rack.chorusModule.lines[0][100] = 0.5f;
    rack.chorusModule.firstBlock = false;
    rack.delayModule.lines[1][1000] = -0.3f;
    rack.delayModule.state.feedback[0] = 0.7f;
    rack.saturateModule.rings[2][5] = 0.4f;
    rack.saturateModule.ringPos[2] = 3;
    rack.saturateModule.oversamplers[1].up[0][3] = 1.0f;
    rack.grindModule.folds[3].down[1][7] = 1.0f;
    rack.grindModule.state.envelope = 0.9f;
    rack.grindModule.smoothers[4].setTargetValue (0.8f);

    rack.reset();

    EXPECT_EQ (rack.chorusModule.lines[0][100], 0.0f);
    EXPECT_TRUE (rack.chorusModule.firstBlock);
    EXPECT_EQ (rack.delayModule.lines[1][1000], 0.0f);
    EXPECT_EQ (rack.delayModule.lines[1].size(), 240000u);
    EXPECT_EQ (rack.delayModule.state.feedback[0], 0.0f);
    EXPECT_EQ (rack.saturateModule.rings[2][5], 0.0f);
    // The ring position returns to ringStart, not to 0.
    EXPECT_EQ (rack.saturateModule.ringPos[2], SaturateModule::ringStart);
    EXPECT_EQ (rack.saturateModule.oversamplers[1].up[0][3], 0.0f);
    EXPECT_EQ (rack.grindModule.folds[3].down[1][7], 0.0f);
    EXPECT_EQ (rack.grindModule.state.envelope, 0.0f);
    // The target set above left this smoother in mid-ramp; reset has to end the ramp as well.
    EXPECT_FALSE (rack.grindModule.smoothers[4].isSmoothing());
}

TEST (EffectModulesPrepare, SmoothersRampOverTenMilliseconds)
{
    GrindModule grind;
    grind.prepare (48000.0);
    auto& s = grind.smoothers[0];
    s.setTargetValue (1.0f);
    // 10 ms at 48 kHz is 480 steps, so one step is still missing after 479.
    s.skip (479);
    EXPECT_TRUE (s.isSmoothing());
    s.skip (1);
    EXPECT_FALSE (s.isSmoothing());
    EXPECT_FLOAT_EQ (s.getCurrentValue(), 1.0f);

    grind.prepare (-1.0);
    EXPECT_DOUBLE_EQ (grind.rate, 44100.0);
    // The release has a 120 ms time constant: 0.12 * 44100 = 5292 samples, a coefficient of about
    // 0.99981.
    EXPECT_NEAR (grind.release, std::exp (-1.0 / (0.12 * 44100.0)), 1.0e-7);
}
