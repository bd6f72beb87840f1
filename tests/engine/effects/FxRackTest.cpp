/*
 * Runs the whole FxRack block by block and checks slot order, bypass fades, gates, idling and
 * allocation. Bypass and slot order are written to the rack, published and then unpacked before
 * they apply, while gates are updated ahead of each block and parameters go in with the process
 * call. Many checks compare output and input for exact equality, because a module that is out of
 * the path must not touch the samples at all.
 */
#include "support/AllocationCounter.h"
#include "EffectSignals.h"
#include "engine/effects/FxRack.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
/** A prepared rack with every module off and settings that make each
    module plainly audible. */
struct Rack
{
    explicit Rack (double r = 48000.0) : rate (r)
    {
        rack.prepare (rate, block);
        // The values are positional, so they depend on the order in which the struct declares its
        // fields.
        params.saturate = { 0, 0.3f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, false, false, false, 2 };
        params.grind.type = 3;
        params.grind.grind = 0.5f;
        params.grind.tone = 0.5f;
        params.grind.mix = 1.0f;
        params.grind.bits = 3.0f;
        params.grind.downsample = 1.0f;
        params.grind.srate = 20000.0f;
        params.grind.ratio = 1.0f;
        params.chorus.rate = 1.0f;
        params.chorus.depth = 0.5f;
        params.chorus.center = 0.5f;
        params.chorus.mix = 1.0f;
        params.delay.time = 0.01f;
        params.delay.taps = 1;
        params.delay.tone = 0.5f;
        params.delay.mix = 0.5f;
        params.delay.keyRatio = 1.0f;
    }

    void set (int module, bool on)
    {
        // The rack stores bypass, the inverse of on. Publishing and unpacking at once lets the
        // next process call see the change.
        rack.bypass[(size_t) module] = ! on;
        rack.publish();
        rack.unpackPublished();
    }

    void gates (std::array<bool, numModules> on, int n) { rack.updateGates (on, n, rate); }

    /** Runs `length` samples of a stereo copy of the input in blocks; returns the left channel. */
    std::vector<float> run (std::vector<float> left, std::function<void (int)> beforeBlock = {})
    {
        auto right = left;
        // The last block may be shorter than 256. The callback gets the block number before that
        // block is processed, which is when gates have to be updated.
        for (int i = 0, b = 0; i < (int) left.size(); i += block, ++b)
        {
            const int n = std::min (block, (int) left.size() - i);
            if (beforeBlock)
                beforeBlock (b);
            rack.process (left.data() + i, right.data() + i, n, params, rate, 120.0, 220.0f);
        }
        return left;
    }

    double rate;
    int block = 256;
    FxRack rack;
    FxRackParams params;
};

const std::array<bool, numModules> allOn { true, true, true, true, true, true, true };
} // namespace

TEST (FxRack, SlotOrderChangesTheResult)
{
    const auto input = sine (9600, 330.0, 48000.0, 0.6f);
    std::vector<float> results[2];
    for (int k = 0; k < 2; ++k)
    {
        Rack r;
        r.params.saturate.drive = 1.0f;
        r.params.saturate.os = 0;
        // The order is written before the set calls below because those publish it.
        r.rack.slotOrder = k == 0 ? std::array<int, 7> { saturate, delay, grind, chorus, reverb, smear, rere8r }
                                  : std::array<int, 7> { delay, saturate, grind, chorus, reverb, smear, rere8r };
        r.set (saturate, true);
        r.set (delay, true);
        results[k] = r.run (input);
    }
    // The comparison starts after 100 ms, once both modules have faded in.
    EXPECT_GT (maxDiff (results[0], results[1], 4800, (int) input.size()), 0.05f) << "saturating the echoes is not echoing the saturation";
}

TEST (FxRack, BypassCrossfadesOverFifteenMillisecondsWithoutClicks)
{
    // 44.1 kHz: the level falls by 1/661.5 per sample and reaches 0 on the 662nd.
    Rack r (44100.0);
    r.set (saturate, true);
    const auto input = sine (44100, 200.0, 44100.0, 0.5f);
    // A second rack that is never switched off gives the output the first one must return to.
    Rack reference (44100.0);
    reference.set (saturate, true);
    const auto steady = reference.run (input);

    auto left = input, right = input;
    // Process is called directly rather than through run, so the switch can be placed to the
    // sample.
    r.rack.process (left.data(), right.data(), 4410, r.params, r.rate, 120.0, 220.0f);
    const float onStep = maxStep (std::vector<float> (left.begin() + 100, left.begin() + 4410));

    r.set (saturate, false);
    // 15 ms at 44.1 kHz is 661.5 samples. After 661 of them the level is still about 0.0008; the
    // single sample processed next takes it to 0.
    r.rack.process (left.data() + 4410, right.data() + 4410, 661, r.params, r.rate, 120.0, 220.0f);
    EXPECT_GT (r.rack.fadeLevel[saturate], 0.0f);
    r.rack.process (left.data() + 5071, right.data() + 5071, 1, r.params, r.rate, 120.0, 220.0f);
    EXPECT_EQ (r.rack.fadeLevel[saturate], 0.0f);
    r.rack.process (left.data() + 5072, right.data() + 5072, 10000, r.params, r.rate, 120.0, 220.0f);
    for (int i = 5072; i < 15072; ++i)
        ASSERT_EQ (left[(size_t) i], input[(size_t) i]) << "fully out, the block passes untouched";

    r.set (saturate, true);
    r.rack.process (left.data() + 15072, right.data() + 15072, 20000, r.params, r.rate, 120.0, 220.0f);
    // Comparing from 30000 leaves almost 15000 samples after the switch at 15072 for the warm-up,
    // the fade and the module's own state to settle.
    for (int i = 30000; i < 35072; ++i)
        ASSERT_NEAR (left[(size_t) i], steady[(size_t) i], 1.0e-3f) << "back on after the warm-up and fade";

    // The click limit is the steepest step found in either the steady wet signal or the dry input,
    // plus 20 %.
    const float bound = std::max (onStep, maxStep (input)) * 1.2f;
    EXPECT_LT (maxStep (std::vector<float> (left.begin() + 100, left.begin() + 35072)), bound);
    EXPECT_TRUE (allFinite (left));
}

TEST (FxRack, ChorusRestartHoldsItsWetSignalBeforeFadingIn)
{
    Rack r;
    r.set (chorus, true);
    const auto input = sine (48000, 440.0, 48000.0);
    r.run (std::vector<float> (input.begin(), input.begin() + 4096));
    r.set (chorus, false);
    // 2048 samples outlast the 720-sample fade, so the chorus is fully out before it is switched
    // on again.
    r.run (std::vector<float> (input.begin(), input.begin() + 2048));
    r.set (chorus, true);
    const auto out = r.run (input);
    // The hold is 3600 samples, longer than the 3361-sample chorus line at this rate. Until it
    // ends the output must equal the input exactly.
    const int hold = (int) (0.075f * 48000.0);
    for (int i = 0; i < hold; ++i)
        ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << i;
    // The extra 800 samples cover the 720-sample fade-in that follows the hold.
    EXPECT_GT (maxDiff (out, input, hold + 800, (int) out.size()), 0.05f);
}

TEST (FxRack, ClosedGateRunsSaturateAsItsLatencyAndReopensSmoothly)
{
    Rack r;
    r.params.saturate.os = 1;
    r.set (saturate, true);
    auto off = allOn;
    off[saturate] = false;
    const auto input = sine (48000, 300.0, 48000.0, 0.5f);
    // The gate closes at block 40. Its ramp takes 480 samples and so ends inside block 41, which
    // is why the exact comparison can begin at block 42.
    const auto out = r.run (input, [&] (int b) { r.gates (b < 40 ? allOn : (b < 100 ? off : allOn), 256); });

    // Blocks 42..99: closed, so the block is the input 31 samples late.
    for (int i = 42 * 256; i < 100 * 256; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], input[(size_t) (i - 31)]) << i;
    EXPECT_LT (maxStep (out, 100), maxStep (input) * 2.0f) << "the 10 ms gate ramps do not click";
    // A lag of 31 takes out the latency, so the remaining difference is saturation and not mere
    // delay.
    EXPECT_GT (maxDiff (out, input, 120 * 256, 48000, 31), 0.01f) << "open again, it saturates";
}

TEST (FxRack, GatedDelayRingsOutThenGoesIdle)
{
    Rack r;
    r.params.delay.feedback = 0.5f;
    r.set (delay, true);
    auto off = allOn;
    off[delay] = false;
    const int n = 48000;
    auto input = sine (n, 500.0, 48000.0, 0.5f);
    // The input falls silent as the gate closes at block 10 and returns at 30000, still 10960
    // samples before the gate reopens at block 160.
    std::fill (input.begin() + 2560, input.begin() + 30000, 0.0f);
    const auto out = r.run (input, [&] (int b) { r.gates (b < 10 ? allOn : (b < 160 ? off : allOn), 256); });

    EXPECT_GT (peakOf (out, 2600, 3500), 0.05f) << "the echoes keep sounding with the gate closed";
    // Some 57 echo passes at a loop gain near 0.475 have died away by now. A mix of 0.5 would
    // halve the dry signal if the module still ran, so equality shows that it is skipped.
    for (int i = 30000; i < 160 * 256; ++i)
        ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << "idle: the module is no longer run";
    EXPECT_GT (maxDiff (out, input, 162 * 256, n), 0.05f) << "it runs again once the gate opens";
}

TEST (FxRack, PolyModulesAndEmptySlotsAreSkipped)
{
    Rack r;
    for (int m : { (int) saturate, (int) grind, (int) chorus, (int) delay })
        r.set (m, true);
    // With its poly flag set a module is left out of this rack's processing even though it is
    // switched on.
    r.params.saturate.poly = r.params.grind.poly = r.params.chorus.poly = r.params.delay.poly = true;
    const auto input = sine (4096, 440.0, 48000.0);
    EXPECT_EQ (r.run (input), input);

    Rack e;
    e.set (grind, true);
    // Module indices run from 0 to 6, so 7 marks an empty slot. The order changes after set has
    // published, so it has to be published again.
    e.rack.slotOrder = { 7, 7, 7, 7, 7, 7, 7 };
    e.rack.publish();
    e.rack.unpackPublished();
    EXPECT_EQ (e.run (input), input);
}

TEST (FxRack, AllModulesRunFiniteAndAllocateNothing)
{
    Rack r;
    for (int m : { (int) saturate, (int) grind, (int) chorus, (int) delay })
        r.set (m, true);
    r.params.grind.type = 0;
    auto off = allOn;
    off[grind] = off[delay] = false;
    auto bad = sine (256, 440.0, 48000.0);
    bad[9] = std::numeric_limits<float>::quiet_NaN();
    // The NaN block goes first, so all four modules start the measured run with whatever state it
    // left behind.
    r.run (bad);

    auto out = sine (48000, 440.0, 48000.0);
    auto right = out;
    {
        // Both buffers exist before counting starts, and the loop calls process directly because
        // run copies vectors.
        const vesktest::allocations::Scope scope;
        for (int b = 0; b * 256 < 48000; ++b)
        {
            // Grind and delay close for 15 of every 30 blocks, and chorus goes off at block 50 and
            // on at 80, so ramps, fades and restarts are all counted.
            r.gates (b % 30 < 15 ? allOn : off, 256);
            if (b == 50 || b == 80)
                r.set (chorus, b == 80);
            const int n = std::min (256, 48000 - b * 256);
            r.rack.process (out.data() + b * 256, right.data() + b * 256, n, r.params, r.rate, 120.0, 220.0f);
        }
        EXPECT_EQ (scope.count(), 0u);
    }
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (allFinite (right));
    EXPECT_GT (peakOf (out, 40000), 0.05f);
}

TEST (FxRack, TailModulesRunWithoutAllocatingAndTheRere8rGoesIdleAfterItsRing)
{
    Rack r;
    r.params.reverb.size = 0.5f;
    r.params.reverb.lowcut = 20.0f;
    r.params.reverb.highcut = 20000.0f;
    r.params.reverb.mix = 0.3f;
    r.params.smear.smear = 0.5f;
    r.params.smear.size = 0.25f;
    r.params.smear.density = 30.0f;
    r.params.smear.mix = 0.3f;
    auto& z = r.params.rez;
    // The notes are filled in by hand: two of them, at 220 and 330 Hz, with distinct ids.
    z.noteCount = 2;
    z.noteHz[0] = 220.0f;
    z.noteHz[1] = 330.0f;
    z.noteId[0] = 1;
    z.noteId[1] = 2;
    z.decay = 0.3f;
    z.partials = 8;
    z.unison = 2;
    z.drift = 0.5f;
    z.driftrate = 1.0f;
    z.spread = 0.5f;
    z.width = 0.35f;
    z.gate = -80.0f;
    z.mix = 1.0f;
    z.size = 1;
    for (int m : { (int) reverb, (int) smear, (int) rere8r })
        r.set (m, true);

    auto left = sine (48000, 440.0, 48000.0, 0.3f);
    auto right = left;
    {
        const vesktest::allocations::Scope scope;
        for (int b = 0; b * 256 < 48000; ++b)
        {
            // The empty initialiser makes every flag false, so all gates close for the last 10 of
            // every 40 blocks.
            r.gates (b % 40 < 30 ? allOn : std::array<bool, numModules> {}, 256);
            r.rack.process (left.data() + b * 256, right.data() + b * 256, std::min (256, 48000 - b * 256), r.params,
                            r.rate, 120.0, 220.0f);
        }
        EXPECT_EQ (scope.count(), 0u);
    }
    EXPECT_TRUE (allFinite (left));
    EXPECT_TRUE (allFinite (right));

    // Switched off, the resonance rings on over the silent input, then the
    // rack finds it idle, resets it and stops running it.
    r.gates (allOn, 256);
    for (int m : { (int) reverb, (int) smear, (int) rere8r })
        r.set (m, false);
    const auto tail = r.run (std::vector<float> (96000, 0.0f));
    EXPECT_GT (peakOf (tail, 0, 4800), 1.0e-3f);
    // The tail has to be exactly 0 after 1.5 s, not merely quiet, which holds only once the module
    // has stopped running.
    EXPECT_EQ (peakOf (tail, 72000), 0.0f);
    EXPECT_TRUE (r.rack.wasReset[rere8r]);
}

TEST (FxRack, AGatedOffRere8rKeepsItsLookaheadDelay)
{
    Rack r;
    r.params.rez.lookahead = 100;
    r.params.rez.mix = 0.5f;
    r.params.rez.size = 1;
    r.set (rere8r, true);
    auto closed = allOn;
    closed[rere8r] = false;
    const auto in = sine (96000, 300.0, 48000.0);
    // The gate is closed from the first block, so the module never opens during this run.
    const auto out = r.run (in, [&r, &closed] (int) { r.gates (closed, 256); });
    // A reset would mean the rack had dropped the module from the path, and the 100-sample delay
    // would vanish with it.
    EXPECT_FALSE (r.rack.wasReset[rere8r]);
    EXPECT_LT (maxDiff (out, in, 90000, 96000, 100), 1.0e-5f) << "the dry signal still arrives 100 samples late";
}
