/*
 * Runs SmearModule on computed mono signals and checks that its output is repeatable, independent
 * of the block size and in tune, then how output gain, size changes and grain rate behave. render
 * makes a new module on each call, so equal settings and input must give equal samples. The size
 * and grain rate tests keep a module of their own and read its state directly. In the size test
 * the order of the process calls matters, as each starts from what the one before left.
 */
#include "EffectSignals.h"
#include "engine/effects/SmearModule.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

SmearParams smearing (float amount, float size = 0.5f)
{
    SmearParams p;
    p.smear = amount;
    p.size = size;
    p.density = 20.0f;
    p.tone = 0.5f;
    p.mix = 1.0f;
    return p;
}

std::vector<float> render (const SmearParams& p, std::vector<float> in, int block = 480)
{
    SmearModule m;
    m.prepare (rate);
    for (int s = 0; s < (int) in.size(); s += block)
        m.process (in.data() + s, nullptr, std::min (block, (int) in.size() - s), p, 120.0);
    return in;
}

// start + length must stay inside v. The search covers 100 to 2000 Hz.
double pitchOf (const std::vector<float>& v, int start, int length)
{
    juce::AudioBuffer<float> b (1, length);
    b.copyFrom (0, 0, v.data() + start, length);
    return vesktest::measure::fundamentalHz (b, 0, rate, 0, length, 100.0, 2000.0);
}
} // namespace

TEST (SmearModule, AFixedInputGivesTheSameOutputEveryTime)
{
    const auto in = sine ((int) rate, 440.0, rate);
    for (float amount : { 0.0f, 0.6f, 1.0f })
    {
        const auto a = render (smearing (amount), in), b = render (smearing (amount), in);
        EXPECT_EQ (maxDiff (a, b, 0, (int) a.size()), 0.0f) << amount;
        EXPECT_TRUE (allFinite (a));
        if (amount < 1.0f) // fully spectral, the frozen frame is still the silence before the input
            EXPECT_GT (peakOf (a, (int) (0.5 * rate)), 0.05f) << amount;
    }
}

TEST (SmearModule, TheOutputDoesNotHangOnHowTheBlocksFall)
{
    // The resynthesis draws its random phases ahead of the hop that uses
    // them, block by block: whatever the blocks, the hops take the same draws.
    auto in = sine ((int) (3.0 * rate), 440.0, rate, 0.4f);
    // The added term varies irregularly, so hops that read the wrong place would not find the same
    // wave again as they could in a steady tone. It is computed from the index, so each render
    // gets the same input.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] += 0.2f * std::sin (0.0007f * (float) (i * i % 100003));
    const auto whole = render (smearing (0.7f), in, 4096);
    // Rules out agreement between silent renders.
    EXPECT_GT (peakOf (whole, (int) rate), 0.05f);
    for (int block : { 1, 37, 480, 5000 })
        EXPECT_EQ (maxDiff (whole, render (smearing (0.7f), in, block), 0, (int) whole.size()), 0.0f) << block;
}

TEST (SmearModule, BothLayersKeepThePitchOfTheInput)
{
    // Fully spectral, the frame lags 40 times slower than real time and first
    // holds the silence before the input; it jumps to new material once it
    // has fallen about four seconds behind.
    const auto in = sine ((int) (5.0 * rate), 440.0, rate, 0.4f);
    for (float amount : { 0.0f, 1.0f })
    {
        const auto out = render (smearing (amount), in);
        // The 8192 samples from 4.7 s on lie after the jump and end at about 4.87 s, before the
        // input runs out.
        EXPECT_NEAR (pitchOf (out, (int) (4.7 * rate), 8192), 440.0, 5.0) << amount;
    }
}

TEST (SmearModule, OutputGainIsAppliedAfterTheFeedbackTap)
{
    const auto in = sine ((int) (0.5 * rate), 330.0, rate);
    auto p = smearing (0.4f);
    // With feedback running, a gain inside the loop would take another 24 dB off each pass, and
    // the quiet render would no longer be a scaled copy of the flat one.
    p.feedback = 0.5f;
    const auto flat = render (p, in);
    p.output = -24.0f;
    const auto quiet = render (p, in);
    const float ratio = std::pow (10.0f, -24.0f / 20.0f);
    float worst = 0.0f;
    for (size_t i = 0; i < flat.size(); ++i)
        worst = std::max (worst, std::abs (quiet[i] - flat[i] * ratio));
    EXPECT_LT (worst, 1.0e-5f);
}

TEST (SmearModule, ASizeChangeDipsTheWetSignalOutAndBackIn)
{
    SmearModule m;
    m.prepare (rate);
    auto p = smearing (0.0f, 0.5f);
    const auto tone = sine ((int) rate + 2048, 440.0, rate);
    // Both parts are cut from one tone, so the wave runs on across the two calls and a dip comes
    // from the module, not from the input.
    std::vector<float> warm (tone.begin(), tone.begin() + (int) rate), next (tone.begin() + (int) rate, tone.end());
    m.process (warm.data(), nullptr, (int) warm.size(), p, 120.0);

    // Switch to 8192 points (0.625 -> 2.5 rounds up to 3): 256 samples down, 256 up.
    p.size = 0.625f;
    m.process (next.data(), nullptr, (int) next.size(), p, 120.0);
    EXPECT_EQ (m.sizeIndex, 3);
    EXPECT_EQ (next[255], 0.0f) << "the wet signal is fully out on the 256th sample";
    EXPECT_GT (peakOf (next, 0, 64), 0.05f);
    EXPECT_LT (peakOf (next, 240, 272), 0.3f * peakOf (next, 0, 64));
    EXPECT_EQ (m.sizeState, 0);

    // Asking for the old size again during the fade-out still completes it.
    p.size = 0.5f;
    auto first = sine (100, 440.0, rate);
    m.process (first.data(), nullptr, 100, p, 120.0);
    // 100 of the 256 fade-out samples have passed here. The remaining 156 and the 256 back up make
    // 412, so the 600 below are enough to finish.
    p.size = 0.625f;
    auto rest = sine (600, 440.0, rate);
    m.process (rest.data(), nullptr, 600, p, 120.0);
    EXPECT_EQ (m.sizeIndex, 3);
    EXPECT_EQ (m.sizeState, 0);
}

TEST (SmearModule, GrainRateFollowsDensityAndTempo)
{
    struct Case { float density; bool sync; int num, den; double bpm; float rate; };
    // The first two cases meet the limits of 2 and 150 grains per second. Synced, a sixteenth at
    // 120 bpm lasts 0.125 s, which gives 8 per second, and a tempo of 0 falls back to the lower
    // limit of 2.
    for (const auto& c : { Case { 1.0f, false, 1, 4, 120.0, 2.0f }, Case { 300.0f, false, 1, 4, 120.0, 150.0f },
                           Case { 20.0f, true, 1, 16, 120.0, 8.0f }, Case { 20.0f, true, 1, 16, 0.0, 2.0f } })
    {
        SmearModule m;
        m.prepare (rate);
        auto p = smearing (0.3f);
        p.density = c.density;
        p.syncon = c.sync;
        p.syncnum = c.num;
        p.syncden = c.den;
        auto v = sine (256, 220.0, rate);
        m.process (v.data(), nullptr, 256, p, c.bpm);
        EXPECT_FLOAT_EQ (m.grainRate, c.rate) << c.density << " " << c.bpm;
    }
}
