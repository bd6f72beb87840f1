/*
 * Runs modulation slot 1 on a step pattern and on a drawn envelope and checks its value over time.
 * Each test sets up the slot, fixes the transport, prepares the host and then renders one block at
 * a time, keeping the slot's value after each. With 480 samples at 48 kHz a block lasts 10 ms, so
 * an index into the collected values doubles as a time.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <vector>

using vesktest::TestHost;
using vesktest::setPlain;

namespace
{
/** Slot 1's block value after each of `blocks` blocks of 480 samples. */
std::vector<float> blockValues (TestHost& host, int blocks)
{
    std::vector<float> values;
    for (int b = 0; b < blocks; ++b)
    {
        // One block per call, because the engine state holds just the latest block value and a
        // longer render would hide those between.
        host.render (1);
        values.push_back (host.vesk().getModEngine().state[0].blockValue);
    }
    return values;
}
} // namespace

TEST (SlotSources, StepSlotPlaysItsStepsInTime)
{
    TestHost host;
    auto& p = host.vesk();
    setPlain (p, "lfo1_syncon", 1.0f); // a quarter note per step: 0.5 s at 120 BPM
    setPlain (p, "lfo1_syncnum", 1.0f);
    setPlain (p, "lfo1_syncden", 4.0f);
    setPlain (p, "lfo1_glide", 0.0f);
    setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 3 }, { "lfo1Steps", "4;0;0;1,-1,0.5,-0.5;1,1,1,1" } });
    const int mix = vesktargets::modTargetIndex ("fxDelay_mix");
    p.setRouting (0, mix, 1.0f);
    host.setTransport (120.0, 0.0, true);
    host.prepare (48000.0, 480);

    const auto values = blockValues (host, 200);
    // A step of 0.5 s spans 50 blocks, so 25, 75, 125 and 175 each read the middle of one step,
    // well away from the changes at 50, 100 and 150.
    for (const auto& [block, expected] : { std::pair { 25, 1.0f }, std::pair { 75, -1.0f }, std::pair { 125, 0.5f },
                                           std::pair { 175, -0.5f } })
        EXPECT_NEAR (values[(size_t) block], expected, 1.0e-3f) << block;
    // The last of the 200 blocks ends at 2 s, still in the fourth step, so the routed sum carries
    // its -0.5.
    EXPECT_NEAR (p.getTargetModSums()[(size_t) mix].load(), -0.5f * 0.5f, 1.0e-3f) << "the routing hears the step";
}

TEST (SlotSources, MsegShapesPlayOnceOrLoop)
{
    for (const int mode : { 1, 2 }) // ONE-SHOT, LOOP
    {
        TestHost host;
        auto& p = host.vesk();
        setPlain (p, "lfo1_syncon", 1.0f); // one quarter note: 0.5 s at 120 BPM
        setPlain (p, "lfo1_syncnum", 1.0f);
        setPlain (p, "lfo1_syncden", 4.0f);
        host.restoreWith ({ { "lfo1Source", 8 }, { "lfo1EnvMode", mode }, { "lfo1MsegTrigger", 3 },
                            { "lfo1MsegAnchor", 3 }, { "lfo1Polarity", 0 } });
        p.setMsegModel (0, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.0000 1.0000");
        host.setTransport (120.0, 0.0, false);
        host.prepare (48000.0, 480);

        // 75 blocks are 0.75 s, one and a half cycles. Both modes read about 0.5 at block 25; at
        // block 74 the one-shot has been past its end since 0.5 s, while the loop is halfway up
        // its second ramp.
        const auto values = blockValues (host, 75);
        EXPECT_NEAR (values[25], 0.5f, 0.03f) << mode << ": a ramp halfway through its cycle";
        if (mode == 1)
            EXPECT_NEAR (values[74], 1.0f, 1.0e-4f) << "a one-shot holds its end";
        else
            EXPECT_NEAR (values[74], 0.5f, 0.03f) << "a loop starts over";
    }
}
