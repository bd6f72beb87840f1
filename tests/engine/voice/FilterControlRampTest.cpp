/*
 * Checks the ramp that lets filter controls be worked out every sixteenth sample and glide in
 * between. The caller retargets on update samples and then calls next once per sample. The tests
 * cover the exact steps of the glide, how closely a swept filter follows one computed for each
 * sample, and when a ramp counts as being at rest.
 */
#include "engine/voice/FilterControlRamp.h"
#include "engine/voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskvoice;

namespace
{
// The cutoff in Hz has to come first, because the warped coefficient is derived from it.
FilterControls controlsFor (float norm, int type, double rate)
{
    const float hz = filterCutoffHz (norm, 1.0f, rate);
    return { norm, hz, filterWarpedCoefficient (type, hz, rate) };
}
} // namespace

TEST (FilterControlRamp, FirstSampleJumpsThenLaterTargetsGlideOverSixteenSamples)
{
    FilterControlRamp ramp;
    // The true flag makes the ramp jump, so the first sample already has the full values and the
    // next fifteen stay there.
    ramp.retarget ({ 0.2f, 400.0f, 0.1f }, true);
    EXPECT_FLOAT_EQ (ramp.next().cutoffHz, 400.0f);
    for (int i = 1; i < 16; ++i)
        EXPECT_FLOAT_EQ (ramp.next().cutoffHz, 400.0f);

    // Each step is a sixteenth of the distance: (2000 - 400) / 16 = 100 Hz, and 0.4 / 16 = 0.025
    // for the other two.
    ramp.retarget ({ 0.6f, 2000.0f, 0.5f }, false);
    for (int i = 1; i <= 16; ++i)
    {
        const auto c = ramp.next();
        EXPECT_NEAR (c.cutoffHz, 400.0f + 100.0f * i, 1.0e-3f) << i;
        EXPECT_NEAR (c.cutoffNorm, 0.2f + 0.025f * i, 1.0e-6f) << i;
        EXPECT_NEAR (c.warped, 0.1f + 0.025f * i, 1.0e-6f) << i;
    }
    // Past the end the value has to equal the target exactly, with no rounding left over from the
    // steps.
    EXPECT_EQ (ramp.next().cutoffHz, 2000.0f);
    EXPECT_TRUE (FilterControlRamp::isUpdateSample (0));
    EXPECT_TRUE (FilterControlRamp::isUpdateSample (32));
    EXPECT_FALSE (FilterControlRamp::isUpdateSample (17));
}

TEST (FilterControlRamp, EcoRateSweepTracksThePerSampleFilter)
{
    // A slow low-pass sweep run both ways stays close: the glide only lags by a block.
    constexpr double rate = 48000.0;
    for (const int type : { (int) filterLp, (int) filterLadder, (int) filterPhaser })
    {
        FilterInstanceState exact, eco;
        exact.prepare (rate);
        eco.prepare (rate);
        // Each filter keeps its own state, so the two histories cannot mix. The references point
        // into those states and must not outlive them.
        const auto re = refsOf (exact), rc = refsOf (eco);
        FilterControlRamp ramp;
        double diff = 0.0, level = 0.0;
        for (int n = 0; n < 9600; ++n)
        {
            const float norm = 0.3f + 0.4f * (float) n / 9600.0f;
            const float x = (float) std::sin (6.283185307179586 * 220.0 * n / rate);
            const float hz = filterCutoffHz (norm, 1.0f, rate);
            const float a = runFilterCore (re, x, type, 1, 1, 1, hz, norm, 0.2f, filterDamping (0.2f), rate, nullptr);
            // Retargeting comes before next, so the new glide starts on the update sample itself.
            // The jump at n = 0 starts both filters from the same controls.
            if (FilterControlRamp::isUpdateSample (n))
                ramp.retarget (controlsFor (norm, type, rate), n == 0);
            const auto c = ramp.next();
            // A negative coefficient means the type supplies none, so the core gets a null pointer
            // instead of a meaningless -1.
            const float b = runFilterCore (rc, x, type, 1, 1, 1, c.cutoffHz, c.cutoffNorm, 0.2f, filterDamping (0.2f),
                                           rate, c.warped >= 0.0f ? &c.warped : nullptr);
            diff += (double) (a - b) * (a - b);
            level += (double) a * a;
        }
        // The error is relative to the signal's own RMS, so 0.01 means at least 40 dB below it for
        // each type.
        EXPECT_LT (std::sqrt (diff / level), 0.01) << type;
    }
}

TEST (FilterControlRamp, RestsOnceRetargetsNameWhereItStands)
{
    // Types that work out their own coefficient carry -1 there: a ramp held on
    // such controls rests too, so held voices may skip stepping it.
    for (const FilterControls held : { FilterControls { 0.4f, 900.0f, 0.2f }, FilterControls { 0.4f, 900.0f, -1.0f } })
    {
        FilterControlRamp ramp;
        // Starting from the same warped value keeps that field constant, so in the second case -1
        // is never blended with a real coefficient.
        ramp.retarget ({ 0.2f, 400.0f, held.warped }, true);
        ramp.retarget (held, false);
        EXPECT_FALSE (ramp.restsAt (held)) << "still gliding";
        for (int i = 0; i < 16; ++i)
            ramp.next();
        EXPECT_TRUE (ramp.restsAt (held));
        ramp.retarget (held, false);
        EXPECT_TRUE (ramp.restsAt (held)) << "a retarget to where it stands leaves nothing to glide";
        EXPECT_FALSE (ramp.restsAt ({ 0.5f, 900.0f, held.warped })) << "a new target";
    }
}
