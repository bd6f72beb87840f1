/*
 * Checks the state the post modules hold right after prepare and reset, then the FIR built from a
 * pen curve, then the analyser taps and their ring. No audio is rendered through the chain: the
 * tests read module fields directly, so chain.prepare has to run before those fields mean
 * anything. The FIR test calls a static function, and the tap and ring tests work without a
 * prepare.
 */
#include "engine/post/PostChain.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskpost;

namespace
{
/** The response of an FIR at a frequency, as a gain. */
float responseAt (const juce::AudioBuffer<float>& ir, double hz, double rate)
{
    // Correlates the impulse response with one cosine and sine. The sum is not divided by the
    // length, so a unit impulse gives 1, which is 0 dB.
    double re = 0.0, im = 0.0;
    for (int i = 0; i < ir.getNumSamples(); ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * hz / rate * i;
        re += ir.getSample (0, i) * std::cos (w);
        im -= ir.getSample (0, i) * std::sin (w);
    }
    return (float) std::sqrt (re * re + im * im);
}

// Its static function receives the object back through the context pointer. It ignores the channel
// data, which is why the test may pass nullptr for it.
struct Sink
{
    int calls = 0, samples = 0;
    static void tap (void* context, const float* const*, int numSamples) noexcept
    {
        auto* self = static_cast<Sink*> (context);
        ++self->calls;
        self->samples += numSamples;
    }
};
} // namespace

TEST (PostModulesPrepare, SmoothersStartAtTheirRestingValues)
{
    PostChain chain;
    chain.prepare (48000.0, 256);
    EXPECT_FLOAT_EQ (chain.comp.frequencies[0].getCurrentValue(), 90.0f);
    EXPECT_FLOAT_EQ (chain.comp.frequencies[1].getCurrentValue(), 2500.0f);
    EXPECT_FLOAT_EQ (chain.image.smoothers[0].getCurrentValue(), 1.0f);
    EXPECT_FLOAT_EQ (chain.image.smoothers[3].getCurrentValue(), 100.0f);
    EXPECT_GE (chain.eq.work.size(), 256u);

    chain.comp.frequencies[0].setTargetValue (300.0f);
    // 10 ms at 48 kHz is 480 samples, so one step is still left after 479. A ramp even one sample
    // shorter would already have ended.
    chain.comp.frequencies[0].skip (479);
    EXPECT_TRUE (chain.comp.frequencies[0].isSmoothing()) << "10 ms ramp at 48 kHz";
    // A planted non-zero value proves that reset clears the state. The 90 Hz check after it shows
    // that reset returns to the resting value, not to the pending 300 Hz target.
    chain.comp.state[7] = 3.0f;
    chain.reset();
    EXPECT_FLOAT_EQ (chain.comp.frequencies[0].getCurrentValue(), 90.0f);
    EXPECT_EQ (chain.comp.state[7], 0.0f);
}

TEST (PostModulesPrepare, ZeroRateLeavesTheConvolutionAlone)
{
    PostChain chain;
    chain.prepare (0.0, 0);
    EXPECT_FALSE (chain.eq.firPending.load());
    EXPECT_EQ (chain.image.lines[0].size(), 2u);
    EXPECT_EQ (chain.image.smoothers[0].getCurrentValue(), 1.0f);
}

TEST (PostModulesPrepare, PenFirFollowsTheCurve)
{
    const double rate = 48000.0;
    struct Case { std::vector<float> curve; double hz; float gainDb; };
    // An empty curve is flat, and a single point holds across the whole range. The four-point
    // curve is read well to each side of its step, where the gain has levelled out.
    const Case cases[] = {
        { {}, 1000.0, 0.0f },
        { { 6.0f }, 300.0, 6.0f },
        { { -12.0f, -12.0f, 0.0f, 0.0f }, 100.0, -12.0f },
        { { -12.0f, -12.0f, 0.0f, 0.0f }, 15000.0, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto ir = EqModule::penFir (c.curve, rate, EqModule::firLength);
        ASSERT_EQ (ir.getNumSamples(), EqModule::firLength);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (responseAt (ir, c.hz, rate)), c.gainDb, 0.5f) << c.hz;
    }
}

TEST (PostModulesPrepare, TapsCallTheirFunctionWithTheContext)
{
    PostChain chain;
    Sink sink;
    chain.eqTap (nullptr, 64); // none installed: nothing happens
    chain.setAnalyserTaps (&Sink::tap, &Sink::tap, &Sink::tap, &sink);
    EXPECT_EQ (chain.eqTap.numChannels, 1);
    EXPECT_EQ (chain.imageTap.numChannels, 2);
    chain.eqTap (nullptr, 64);
    chain.imageTap (nullptr, 32);
    EXPECT_EQ (sink.calls, 2);
    EXPECT_EQ (sink.samples, 96);
}

TEST (PostModulesPrepare, TapRingHandsSamplesOverAndDropsWhenFull)
{
    TapRing<2> ring;
    std::vector<float> left (100), right (100);
    for (int i = 0; i < 100; ++i)
    {
        // Opposite signs in the two channels make a swap show up as well as a shifted index.
        left[(size_t) i] = (float) i;
        right[(size_t) i] = (float) -i;
    }
    const float* in[] = { left.data(), right.data() };
    ring.push (in, 100);
    EXPECT_EQ (ring.available(), 100);

    std::vector<float> outL (100), outR (100);
    float* out[] = { outL.data(), outR.data() };
    ASSERT_EQ (ring.pull (out, 100), 100);
    EXPECT_EQ (outL[42], 42.0f);
    EXPECT_EQ (outR[99], -99.0f);

    // Twice the capacity cannot fit. The strict comparison means that the ring stops short of
    // reporting itself completely full.
    std::vector<float> big ((size_t) TapRing<2>::capacity * 2, 1.0f);
    const float* many[] = { big.data(), big.data() };
    ring.push (many, (int) big.size());
    EXPECT_LT (ring.available(), TapRing<2>::capacity);
}
