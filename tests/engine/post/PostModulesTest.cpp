/*
 * Renders test tones through the EQ, compressor and image modules, and through the whole
 * PostChain, and compares measured levels with expected ones. The module tests share one path: a
 * sine is cut into blocks by runBlocks, processed in place, and measured by amplitudeOf after the
 * opening part has been skipped. Some checks skip the audio and look at coefficients, impulse
 * responses or the compressor curve directly. The chain tests look at fade levels, envelopes and
 * tap calls after each block, so the order of their process calls matters.
 */
#include "engine/effects/EffectSignals.h"
#include "engine/post/PostChain.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskpost;
using vesktest::fx::sine;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

/** Runs a stereo signal through one post module in blocks; returns the left output. */
template <typename Run>
std::vector<float> runBlocks (std::vector<float> left, std::vector<float>* right, Run&& run)
{
    // Left arrives by value, so the caller's signal stays intact, while right is changed in place
    // and must be at least as long as left. A null right makes a mono run. The last block may be
    // short: 24000 samples give 93 blocks of 256 and one of 192.
    for (size_t from = 0; from < left.size(); from += kBlock)
    {
        const int n = (int) std::min<size_t> (kBlock, left.size() - from);
        run (left.data() + from, right != nullptr ? right->data() + from : nullptr, n);
    }
    return left;
}

// Correlates the tail from start onward with a cosine and a sine at hz, so the phase of the tone
// does not matter. The factor 2 / n makes a sine of amplitude 0.25 read as 0.25. This is accurate
// when the window holds whole or half cycles, such as 250 cycles of 1 kHz in 12000 samples.
double amplitudeOf (const std::vector<float>& v, double hz, int start)
{
    double re = 0.0, im = 0.0;
    const int n = (int) v.size() - start;
    for (int i = 0; i < n; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * hz * (start + i) / kRate;
        re += v[(size_t) (start + i)] * std::cos (w);
        im += v[(size_t) (start + i)] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / n;
}

// Measures only the second half of the half-second tone, which gives the filters 12000 samples to
// settle. Dividing by the input amplitude of 0.25 turns the result into a gain.
double gainDbThroughEq (EqModule& eq, double hz)
{
    const auto in = sine (24000, hz, kRate, 0.25f);
    auto right = in;
    PostRackParams params;
    const auto out = runBlocks (in, &right, [&] (float* l, float* r, int n) { eq.process (l, r, n, params); });
    return 20.0 * std::log10 (amplitudeOf (out, hz, 12000) / 0.25);
}

// The model is set after prepare and picked up at once, so it is in place before the first block
// is processed. The returned reference is the caller's own object, which lets the call be nested
// inside gainDbThroughEq.
EqModule& preparedEq (EqModule& eq, const juce::String& text)
{
    eq.prepare (kRate, kBlock);
    VeskEqModel model;
    veskParseEqModel (text, model);
    eq.setModel (model);
    eq.pickUpModel();
    return eq;
}
} // namespace

TEST (PostEq, PeakAndShelvesMeasureTheirGainAtTheirFrequency)
{
    struct Case { const char* text; double hz; double db; };
    // Most bands are measured twice, once where the full gain is due and once far away, where the
    // signal should be untouched. A shelf reaches its full gain only well past its corner, so the
    // 200 Hz low shelf is read at 30 Hz.
    const Case cases[] = {
        { "E 0 | N PEAK,1000,6,1,1", 1000.0, 6.0 },   { "E 0 | N PEAK,1000,6,1,1", 60.0, 0.0 },
        { "E 0 | N PEAK,1000,6,1,1", 15000.0, 0.0 },  { "E 0 | N PEAK,2500,-12,4,1", 2500.0, -12.0 },
        { "E 0 | N LOWSHELF,200,9,0.7,1", 30.0, 9.0 }, { "E 0 | N LOWSHELF,200,9,0.7,1", 5000.0, 0.0 },
        { "E 0 | N HIGHSHELF,3000,-9,0.7,1", 16000.0, -9.0 }, { "E 0 | N HIGHSHELF,3000,-9,0.7,1", 200.0, 0.0 },
        { "E 0 | N PEAK,1000,6,1,0", 1000.0, 0.0 }, // disabled
        { "E 0", 3000.0, 0.0 },                     // default nodes are flat
    };
    for (const auto& c : cases)
    {
        EqModule eq;
        EXPECT_NEAR (gainDbThroughEq (preparedEq (eq, c.text), c.hz), c.db, 0.3) << c.text << " at " << c.hz;
    }
}

TEST (PostEq, PeakIsUnityAtBothEndsAndModulationReachesEightBands)
{
    EqBiquad b;
    // 0.49 of the rate is 23520 Hz, just under the 24 kHz Nyquist limit. Even there, a +24 dB peak
    // has to come back to unity at both ends of the spectrum.
    EqModule::computeCoeffs (b, 0, 0.49f * 48000.0f, 24.0f, 1.0f, kRate);
    // At Nyquist z is -1, so the first-order terms change sign. At DC z is 1 and the coefficients
    // simply add up.
    const float nyquist = (b.b0 - b.b1 + b.b2) / (1.0f - b.a1 + b.a2);
    const float dc = (b.b0 + b.b1 + b.b2) / (1.0f + b.a1 + b.a2);
    EXPECT_NEAR (nyquist, 1.0f, 1e-3f);
    EXPECT_NEAR (dc, 1.0f, 1e-3f);

    // Nine flat PEAK bands at 1 kHz: +6 dB of gain modulation on band 0 and
    // band 8 (which has none) gives +6 dB.
    juce::String text = "E 0 | N";
    for (int i = 0; i < 9; ++i)
        text << " PEAK,1000,0,1,1";
    EqModule eq;
    preparedEq (eq, text);
    PostRackParams params;
    // The nine bands sit at the same frequency, so their gains add in dB. If the modulation leaked
    // into a second band, the tone would read +12 dB instead of +6 dB.
    params.bandGainDb[0] = 6.0f;
    const auto in = sine (24000, 1000.0, kRate, 0.25f);
    const auto out = runBlocks (in, nullptr, [&] (float* l, float* r, int n) { eq.process (l, r, n, params); });
    EXPECT_NEAR (20.0 * std::log10 (amplitudeOf (out, 1000.0, 12000) / 0.25), 6.0, 0.3);
}

TEST (PostEq, FlatPenCurveIsAUnitImpulseAndDrawnGainIsHeard)
{
    std::array<float, VeskEqModel::penPoints> flat {};
    const auto unit = EqModule::penResponse (flat, kRate);
    // The 1 has to sit at index 0: an impulse further in would pass the signal unchanged but late.
    EXPECT_NEAR (unit[0], 1.0f, 1e-4f);
    float rest = 0.0f;
    for (size_t i = 1; i < unit.size(); ++i)
        rest = std::max (rest, std::abs (unit[i]));
    EXPECT_LT (rest, 1e-4f);

    std::array<float, VeskEqModel::penPoints> lowCut {};
    for (int i = 0; i < 100; ++i)
        lowCut[(size_t) i] = -12.0f; // 20 Hz .. about 300 Hz
    const auto h = EqModule::penResponse (lowCut, kRate);
    // Evaluates the response at one frequency. Both probes, 60 Hz and 5 kHz, lie well clear of the
    // step near 300 Hz, where the gain is in transition.
    auto gainAt = [&] (double hz)
    {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
        {
            re += h[n] * std::cos (juce::MathConstants<double>::twoPi * hz / kRate * (double) n);
            im -= h[n] * std::sin (juce::MathConstants<double>::twoPi * hz / kRate * (double) n);
        }
        return 20.0 * std::log10 (std::sqrt (re * re + im * im));
    };
    EXPECT_NEAR (gainAt (60.0), -12.0, 0.5);
    EXPECT_NEAR (gainAt (5000.0), 0.0, 0.5);
}

TEST (PostComp, GainChangeFollowsItsCurve)
{
    struct Point { float level, change; };
    // The points fit a slope of 0.75 dB per dB outside -12 and -30 dB, with knees 6 dB wide: level
    // 0 gives -0.75 * 12 = -9, and -40 gives 0.75 * 10 = 7.5. The lift stops growing at 24 dB and
    // fades out smoothly between -54 and -72. At -62 the fade position is 10 / 18, which smooths
    // to 0.583, and 24 * 0.583 = 13.99.
    for (const auto& p : { Point { 0, -9 }, Point { -12, -0.5625f }, Point { -15, 0 }, Point { -27, 0 },
                           Point { -30, 0.5625f }, Point { -40, 7.5f }, Point { -54, 18 }, Point { -62, 13.99f },
                           Point { -66, 6.22f }, Point { -72, 0 }, Point { -90, 0 } })
        EXPECT_NEAR (CompModule::curveDb (p.level), p.change, 0.01f) << p.level;

    // Rendered: a full-scale mid-band tone is turned down by most of the
    // curve's 6.75..9 dB; a tone at -50 dBFS is lifted by its 15..17 dB;
    // depth 0 leaves only the static gains.
    struct Case { float amplitude, depth, lo, hi; };
    for (const auto& c : { Case { 1.0f, 1.0f, -9.5f, -6.0f }, Case { 0.003f, 1.0f, 12.0f, 19.0f }, Case { 1.0f, 0.0f, -0.2f, 0.2f } })
    {
        CompModule comp;
        comp.prepare (kRate);
        PostRackParams params;
        params.depth = c.depth;
        auto right = sine (48000, 1000.0, kRate, c.amplitude);
        // Passing right twice is fine, because the left argument is copied before the first block
        // runs. The measurement starts after half a second, once the envelopes have had time to
        // settle.
        const auto out = runBlocks (right, &right, [&] (float* l, float* r, int n) { comp.process (l, r, n, params); });
        const double db = 20.0 * std::log10 (amplitudeOf (out, 1000.0, 24000) / c.amplitude);
        EXPECT_GE (db, c.lo) << c.amplitude << " depth " << c.depth;
        EXPECT_LE (db, c.hi) << c.amplitude << " depth " << c.depth;
    }
}

TEST (PostImage, WidthZeroIsMonoAndNeutralSettingsPassBitExact)
{
    // Different tones left and right give the signal a real side part, without which a change of
    // width could not be seen.
    const auto left = sine (9600, 300.0, kRate, 0.5f);
    const auto rightIn = sine (9600, 770.0, kRate, 0.4f);

    ImageModule neutral;
    neutral.prepare (kRate);
    PostRackParams params; // width 1, space 0, bass mono off
    auto r1 = rightIn;
    const auto l1 = runBlocks (left, &r1, [&] (float* l, float* r, int n) { neutral.process (l, r, n, params); });
    // Exact equality is meant here: even a multiplication that rounds the last bit would fail.
    EXPECT_EQ (l1, left);
    EXPECT_EQ (r1, rightIn);

    // Width 0 has to win over space, so the output stays the plain mid with space at 0.7 too. The
    // comparison starts at sample 0, so the first block may not glide in from the neutral width.
    for (float space : { 0.0f, 0.7f })
    {
        ImageModule mono;
        mono.prepare (kRate);
        params.width = 0.0f;
        params.space = space;
        auto r2 = rightIn;
        const auto l2 = runBlocks (left, &r2, [&] (float* l, float* r, int n) { mono.process (l, r, n, params); });
        for (size_t i = 0; i < l2.size(); ++i)
        {
            ASSERT_NEAR (l2[i], r2[i], 1e-6f) << i;
            ASSERT_NEAR (l2[i], 0.5f * (left[i] + rightIn[i]), 1e-6f) << i;
        }
    }

    ImageModule wide;
    wide.prepare (kRate);
    params.width = 2.0f;
    // The loop above left space at 0.7 in the shared params, and that would disturb the side
    // measurement.
    params.space = 0.0f;
    auto r3 = rightIn;
    const auto l3 = runBlocks (left, &r3, [&] (float* l, float* r, int n) { wide.process (l, r, n, params); });
    const size_t i = 5000;
    EXPECT_NEAR (l3[i] - r3[i], 2.0f * (left[i] - rightIn[i]), 1e-5f) << "side doubled";

    auto leftMono = left;
    wide.process (leftMono.data(), nullptr, 256, params);
    EXPECT_EQ (leftMono, left) << "a mono block is left alone";
}

TEST (PostChainFrame, BypassFadesOverFifteenMsThenClearsOnce)
{
    PostChain chain;
    chain.prepare (kRate, kBlock);
    chain.bypass[PostChain::compModule] = false;
    // Puts the levels at their targets without a fade, so COMP runs at full level from the first
    // block.
    chain.snapLevels();
    PostRackParams params;
    auto signal = sine (kBlock, 200.0, kRate, 0.8f);
    auto right = signal;
    for (int b = 0; b < 8; ++b)
        chain.process (false, signal.data(), right.data(), kBlock, params);
    ASSERT_GT (chain.comp.env[0], 0.0f);

    chain.bypass[PostChain::compModule] = true;
    // COMP belongs to the other group, so this call must not use up any of its fade. Otherwise the
    // block count below would be off by one.
    chain.process (true, signal.data(), right.data(), kBlock, params);
    EXPECT_EQ (chain.level[0], 1.0f) << "the other group leaves it alone";
    // The fade lasts 0.015 * 48000 = 720 samples. Two blocks cover 512 of them, so the level is
    // still above zero and the envelope has to survive.
    for (int b = 0; b < 2; ++b)
    {
        chain.process (false, signal.data(), right.data(), kBlock, params);
        EXPECT_GT (chain.level[0], 0.0f);
        EXPECT_GT (chain.comp.env[0], 0.0f) << "not cleared before the fade ends";
    }
    chain.process (false, signal.data(), right.data(), kBlock, params); // 768 >= 720 samples
    EXPECT_EQ (chain.level[0], 0.0f);
    EXPECT_EQ (chain.comp.env[0], 0.0f);
    EXPECT_TRUE (chain.resetDone[0]);
    EXPECT_FALSE (chain.anyActive (false));

    // Back on: a fade in from the dry signal with no step at the start.
    chain.bypass[PostChain::compModule] = false;
    std::vector<float> dc (kBlock, 0.5f), dcRight (kBlock, 0.5f);
    // The fade has covered 256 of 720 samples after this block, which puts the level near 0.356.
    // The first output sample is still almost entirely the dry 0.5.
    chain.process (false, dc.data(), dcRight.data(), kBlock, params);
    EXPECT_NEAR (dc[0], 0.5f, 0.01f);
    EXPECT_GT (chain.level[0], 0.3f);
    EXPECT_LT (chain.level[0], 0.4f);
}

TEST (PostChainFrame, GroupsOrderAndTaps)
{
    // Keeps the first sample of the latest call, so a tap has to deliver at least one channel with
    // one sample.
    struct Sink
    {
        int calls = 0, samples = 0;
        float first = 0.0f;
        static void tap (void* context, const float* const* channels, int n) noexcept
        {
            auto* self = static_cast<Sink*> (context);
            ++self->calls;
            self->samples += n;
            self->first = channels[0][0];
        }
    };
    Sink wet, dry, image;
    std::atomic<bool> imageShown { false };

    PostChain chain;
    chain.prepare (kRate, kBlock);
    // The chain holds raw pointers to the sinks and the flag. They are declared before it and
    // therefore outlive it.
    chain.setAnalyserTaps ({ &Sink::tap, &wet, 1 }, { &Sink::tap, &dry, 1 }, { &Sink::tap, &image, 2, &imageShown });
    for (auto& b : chain.bypass)
        b = false;
    chain.beforeRackGroup[PostChain::eqModule] = true;
    chain.order[0] = 5; // an empty position: COMP (position 0) never runs
    chain.snapLevels();

    PostRackParams params;
    // -6 dB is a factor of 10^(-6 / 20) = 0.501187. The input mid is (0.4 + 0.2) / 2 = 0.3, so the
    // wet tap should see about 0.150.
    params.eqOut = -6.0f;
    params.width = 0.0f;
    std::vector<float> left (kBlock, 0.4f), right (kBlock, 0.2f);
    chain.process (true, left.data(), right.data(), kBlock, params);
    EXPECT_NEAR (left[100], 0.4f * 0.501187f, 1e-5f) << "only the EQ ran before the rack";
    EXPECT_EQ (dry.calls, 1);
    EXPECT_NEAR (dry.first, 0.3f, 1e-6f) << "the dry tap gets the input mid";
    EXPECT_NEAR (wet.first, 0.3f * 0.501187f, 1e-5f);

    // The buffers still hold the EQ's output, just as the second group would receive them after
    // the rack.
    chain.process (false, left.data(), right.data(), kBlock, params);
    EXPECT_NEAR (left[100], right[100], 1e-6f) << "IMAGE at width 0 after the rack";
    EXPECT_EQ (image.calls, 0) << "the image display is not shown";
    EXPECT_EQ (chain.comp.env[1], 0.0f) << "COMP sits in the empty position";

    // The flag is changed without installing the taps again, so it has to be looked up while
    // processing.
    imageShown = true;
    chain.process (false, left.data(), right.data(), kBlock, params);
    EXPECT_EQ (image.calls, 1);
    chain.process (false, left.data(), nullptr, kBlock, params);
    EXPECT_EQ (image.calls, 1) << "no image tap for a mono block";
}
