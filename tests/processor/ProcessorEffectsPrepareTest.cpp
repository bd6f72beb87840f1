/*
 * Checks that prepare reaches the effect modules and the post chain, that the analyzer taps are
 * gated by the editor's flags, and that the eco mode choice takes effect and is stored in the
 * settings.
 */
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

TEST (ProcessorEffectsPrepare, ModulesAndTapsFollowPrepare)
{
    TestHost host;
    auto& p = host.vesk();
    host.prepare (96000.0, 128);

    auto& rack = p.getFxRack();
    EXPECT_DOUBLE_EQ (rack.saturateModule.sampleRate, 96000.0);
    EXPECT_DOUBLE_EQ (rack.grindModule.sampleRate, 96000.0);
    // 5 s at 96000 Hz gives 480000 samples, so a line still sized for another rate fails here.
    EXPECT_EQ (rack.delayModule.lineLength, 480000) << "five seconds of delay";
    EXPECT_TRUE (p.getPostChain().eq.convolutionReady);

    // The taps reach the rings only while the editor shows their displays.
    auto& chain = p.getPostChain();
    EXPECT_FALSE (chain.eqWetTap.wanted());
    p.eqTapEnabled = true;
    p.imageTapEnabled = true;
    ASSERT_TRUE (chain.eqWetTap.wanted() && chain.eqDryTap.wanted() && chain.imageTap.wanted());
    std::vector<float> mono (64, 0.25f);
    const float* one[] = { mono.data() };
    const float* two[] = { mono.data(), mono.data() };
    // The three lengths differ, so a tap wired to the wrong ring shows up in the counts below.
    chain.eqWetTap (one, 64);
    chain.eqDryTap (one, 32);
    chain.imageTap (two, 16);
    EXPECT_EQ (p.eqAnalyzerRing.samplesWritten(), 64u);
    EXPECT_EQ (p.eqAnalyzerDryRing.samplesWritten(), 32u);
    EXPECT_EQ (p.imageRing.samplesWritten(), 16u);
}

TEST (ProcessorEffectsPrepare, EcoModeChoiceAppliesAtOnceAndIsStored)
{
    TestHost host;
    auto& p = host.vesk();
    if (p.runSwitches().ecoForced)
        GTEST_SKIP() << "VESK_ECO fixes eco mode in this environment";

    p.setEcoModeSetting (false);
    EXPECT_FALSE (p.isEcoMode());
    // The fallback is the opposite of the value expected, here and after the switch to true, so a
    // key that was never written fails the check.
    EXPECT_EQ (p.settings().getInt ("ecoMode", 1), 0);
    p.setEcoModeSetting (true);
    EXPECT_TRUE (p.isEcoMode());
    EXPECT_EQ (p.settings().getInt ("ecoMode", 0), 1);
}
