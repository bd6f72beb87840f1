/*
 * Runs the saturator one sample at a time for a mono or stereo buffer, with the shaper working at
 * one, two or four times the sample rate. Call prepare first: it works out coefficients for the
 * three rates and clears the state. In each block beginBlock fixes the character and sets the
 * smoothers' targets, nextSample turns the smoothed values into shaper settings, shapeSample runs
 * each channel's chain, and finishBlock widens and limits. The feedback ring, filter memories and
 * oversampling histories live in the channels and carry over from block to block.
 */
#include "engine/effects/SaturateModule.h"

#include "engine/effects/EffectMath.h"
#include "engine/effects/RoundedTanh.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cstdint>

namespace veskfx
{
// The type parameter indexes this table, so reordering rows changes what a saved number selects. A
// tilt frequency of 0 leaves out both shelves.
const std::array<SaturateModule::TypeChar, 4> SaturateModule::kTypes { {
    { "TUBE", 7.0f, 0.55f, 0.0f, 0.0f, false },
    { "TAPE", 5.5f, 0.2f, 3000.0f, -3.0f, true },
    { "TRANSFORMER", 5.5f, 0.35f, 200.0f, 4.0f, true },
    { "HYSTERESIS", 8.0f, 0.2f, 0.0f, 0.0f, true },
} };

SaturateModule::Coefs SaturateModule::coefsFor (double rate, bool oversampled) noexcept
{
    const float f = (float) rate;
    const float twoPi = 6.2831855f;
    Coefs c;
    c.rate = rate;
    // A one-pole follower's step is 1 - e^(-2 pi f / rate): 60 Hz at 48000 gives about 0.0078 per
    // sample. The slow one uses 5 Hz.
    c.memFastCoef = 1.0f - std::exp (-twoPi * 60.0f / f);
    c.memSlowCoef = 1.0f - std::exp (-twoPi * 5.0f / f);
    c.tonePole = std::exp (-twoPi * 900.0f / f);
    // At 1x the pole is fixed, so its corner moves with the rate, about 7.6 Hz at 48000. The
    // oversampled paths hold it at 15 Hz.
    c.dcPole = oversampled ? std::exp (-twoPi * 15.0f / f) : 0.999f;
    return c;
}

void SaturateModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // The position in this array is the oversampling path, 0 to 2, and beginBlock indexes it that
    // way.
    coefs = { coefsFor (sampleRate, false), coefsFor (2.0 * sampleRate, true), coefsFor (4.0 * sampleRate, true) };
    reset();
}

void SaturateModule::reset() noexcept
{
    channels = {};
    const int ramp = rampSamples (0.01, sampleRate);
    for (auto* s : { &driveSm, &biasSm, &toneSm, &mixSm, &feedbackSm, &outGainSm })
        s->reset (ramp);
    // The next beginBlock hands this on to primeOrRetarget, so the first block after a reset
    // primes the smoothers.
    primed = false;
}

namespace
{
/** The emphasis shelf before the curve and its mirror after it, for a character with a tilt. */
void emphasisShelves (const SaturateModule::TypeChar& t, double rate, SaturateModule::Shelf& pre,
                      SaturateModule::Shelf& post) noexcept
{
    const float fr = (float) rate;
    // Kept below half the rate, where the tangent on the next line would grow without bound.
    const float f = t.tiltHz < 10.0f ? 10.0f : std::min (0.45f * fr, t.tiltHz);
    const float g = std::tan (3.1415927f * f / fr);
    const float U = t.tiltDb;

    const float O = std::pow (10.0f, U / 40.0f);
    pre.G = U >= 0.0f ? O * g : g / O;
    pre.G1 = pre.G + 1.0f;
    pre.boost = O * O - 1.0f;
    pre.cut = 1.0f - 1.0f / (O * O);
    pre.isBoost = U >= 0.0f;

    const float Q = std::pow (10.0f, -U / 40.0f);
    post.G = U <= 0.0f ? Q * g : g / Q;
    post.G1 = post.G + 1.0f;
    post.boost = Q * Q - 1.0f;
    post.cut = 1.0f - 1.0f / (Q * Q);
    post.isBoost = U <= 0.0f;
}

float shelfSample (float in, float& state, const SaturateModule::Shelf& s) noexcept
{
    // With G = 1, an input of 1 and a state of 0, v is 0.5, lp is 0.5 and the state ends at 1.
    const float v = (in - state) * s.G / s.G1;
    const float lp = state + v;
    state = flush (lp + v);
    return s.isBoost ? in + lp * s.boost : in - lp * s.cut;
}
} // namespace

float SaturateModule::shapeSample (Channel& ch, float x, const Shape& shape, const Sample& s) noexcept
{
    auto& ring = ch.fbRing;
    // Reads the ring before this sample overwrites a slot, which matters at 4x, where both use the
    // same slot. The clamp to ±4 bounds the loop, and a result that is not finite becomes 0
    // instead of circulating.
    if (s.feedbackOn)
        x = finiteOrZero (juce::jlimit (-4.0f, 4.0f, x + s.fbGain * ring[(size_t) ((ch.fbPos - shape.tap + 8) & 3)]));
    ring[(size_t) ch.fbPos] = flush (x);
    ch.fbPos = (ch.fbPos + 1) & 3;

    const auto& t = *shape.t;
    const auto& c = *shape.c;
    if (t.tiltHz > 0.0f)
        x = shelfSample (x, ch.preShelf, shape.pre);

    if (t.memory)
        x = finiteOrZero (x + s.memGain * (ch.memFast - ch.memSlow));

    if (s.S >= 0.001f)
    {
        const float v = x + s.b;
        // The branch must match the one that picks the offset in nextSample, or silence would come
        // out as a constant level.
        x = v >= 0.0f ? roundedTanh (s.S * v) / s.nP - s.offset : roundedTanh (s.Sn * v) / s.nN - s.offset;
    }

    if (t.memory)
    {
        ch.memFast = flush (ch.memFast + (x - ch.memFast) * c.memFastCoef);
        ch.memSlow = flush (ch.memSlow + (x - ch.memSlow) * c.memSlowCoef);
    }

    if (t.tiltHz > 0.0f)
        x = shelfSample (x, ch.postShelf, shape.post);

    const float h = c.dcPole * ch.dcY + (x - ch.dcX);
    ch.dcX = flush (x);
    ch.dcY = flush (h);

    const float l = ch.toneLp + (h - ch.toneLp) * (1.0f - c.tonePole);
    ch.toneLp = flush (l);
    return flush (s.outGain * (s.lowW * l + s.highW * (h - l)));
}

SaturateModule::Shape SaturateModule::beginBlock (const SaturateParams& p) noexcept
{
    Shape shape;
    // Clamped before indexing, so an out-of-range type picks the nearest row. The shape then
    // points into this module's coefficients and must not outlive it.
    shape.t = &kTypes[(size_t) juce::jlimit (0, 3, p.type)];
    shape.path = juce::jlimit (0, 2, p.os);
    shape.c = &coefs[(size_t) shape.path];
    shape.tap = 1 << shape.path;
    if (shape.t->tiltHz > 0.0f)
        emphasisShelves (*shape.t, shape.c->rate, shape.pre, shape.post);

    const float dB = juce::jlimit (-24.0f, 24.0f, p.output);
    const float gain = dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
    // Targets and smoothers are paired by position, so both lists must keep one order.
    const float targets[6] = { p.drive, p.bias, juce::jlimit (0.0f, 1.0f, p.tone), juce::jlimit (0.0f, 1.0f, p.mix),
                               p.feedback, gain };
    Smoother* sm[6] = { &driveSm, &biasSm, &toneSm, &mixSm, &feedbackSm, &outGainSm };
    for (int k = 0; k < 6; ++k)
        primeOrRetarget (*sm[k], targets[k], primed);
    primed = true;
    // Callers start each block with an empty Sample, and the type may have changed, so the first
    // nextSample must fill in everything even if no setting moved.
    curveKnown = feedbackKnown = false;
    return shape;
}

bool SaturateModule::settled() const noexcept
{
    for (const auto* s : { &driveSm, &biasSm, &toneSm, &mixSm, &feedbackSm, &outGainSm })
        if (s->isSmoothing())
            return false;
    return true;
}

void SaturateModule::nextSample (Sample& s, const Shape& shape) noexcept
{
    // Comparing bits instead of values lets a NaN match itself, so it does not force the costly
    // part to run on each sample.
    const auto bits = [] (float v) noexcept { return std::bit_cast<std::uint32_t> (v); };
    const auto& t = *shape.t;
    const float drive = driveSm.getNextValue(), bias = biasSm.getNextValue(), tone = toneSm.getNextValue();
    const float mix = mixSm.getNextValue(), feedback = feedbackSm.getNextValue(), outGain = outGainSm.getNextValue();

    if (! curveKnown || bits (drive) != curveDrive || bits (bias) != curveBias)
    {
        curveKnown = true;
        curveDrive = bits (drive);
        curveBias = bits (bias);
        s.S = juce::jlimit (0.0f, 1.0f, drive) * t.driveScale;
        // The negative half is made gentler by the asymmetry: 0.55 with S = 7 gives 0.7525 * 7,
        // about 5.27.
        s.Sn = (1.0f - 0.45f * t.asym) * s.S;
        s.b = bias < -1.0f ? -0.45f : std::min (bias, 1.0f) * 0.45f;
        // Stays at 0.25 up to S = 3 and then falls as 0.75 / S, so at S = 7 it is about 0.107.
        // Strong drive would otherwise magnify the memory's push.
        s.memGain = 0.25f * std::min (1.0f, 3.0f / std::max (s.S, 1.0f));
        // tanh of 0 would make both divisors 0, so the undriven case gets neutral values.
        if (s.S < 0.001f)
        {
            s.nP = s.nN = 1.0f;
            s.offset = 0.0f;
        }
        else
        {
            s.nP = roundedTanh (s.S);
            s.nN = roundedTanh (s.Sn);
            // This is the curve's own value for an input of 0, taken from the half on which the
            // bias lands.
            s.offset = s.b >= 0.0f ? roundedTanh (s.S * s.b) / s.nP : roundedTanh (s.Sn * s.b) / s.nN;
        }
    }
    if (! feedbackKnown || bits (feedback) != feedbackBits)
    {
        feedbackKnown = true;
        feedbackBits = bits (feedback);
        s.feedbackOn = feedback > 1.0e-6f;
        // A feedback of 0.9 gives 0.97. At 1.0 the formula reaches about 1.03 and is cut to 0.99,
        // which keeps the loop gain below one.
        s.fbGain = s.feedbackOn ? juce::jlimit (0.0f, 0.99f, 0.97f * std::pow (feedback / 0.9f, 0.55f)) : 0.0f;
    }
    // At a tone of 0.5 both weights are 0.8, so the two bands add up to an even 0.8 of the signal.
    s.lowW = 1.6f * (1.0f - tone);
    s.highW = 1.6f * tone;
    s.outGain = outGain;
    s.mix = mix;
}

void SaturateModule::process (float* left, float* right, int numSamples, const SaturateParams& p) noexcept
{
    if (numSamples <= 0 || left == nullptr)
        return;

    const Shape shape = beginBlock (p);
    const int path = shape.path;
    float* io[2] = { left, right };
    const int count = right != nullptr ? 2 : 1;

    // Kept for the whole block, because nextSample leaves fields untouched when their inputs have
    // not changed.
    Sample s;
    for (int i = 0; i < numSamples; ++i)
    {
        nextSample (s, shape);

        // The two channels' shapers are independent chains: running them
        // side by side, fast sample by fast sample, lets the processor
        // overlap one channel's work with the other's.
        if (path == 0)
        {
            for (int c = 0; c < count; ++c)
            {
                const float x = io[c][i];
                io[c][i] = x + (shapeSample (channels[(size_t) c], x, shape, s) - x) * s.mix;
            }
        }
        else
        {
            const int factor = path == 1 ? 2 : 4;
            float fast[2][4];
            for (int c = 0; c < count; ++c)
            {
                auto& ch = channels[(size_t) c];
                if (path == 1)
                    ch.up2x.interpolate (io[c][i], fast[c][0], fast[c][1]);
                else
                    ch.os4x.upsample (io[c][i], fast[c]);
            }
            for (int f = 0; f < factor; ++f)
                for (int c = 0; c < count; ++c)
                    fast[c][f] = shapeSample (channels[(size_t) c], fast[c][f], shape, s);
            for (int c = 0; c < count; ++c)
            {
                auto& ch = channels[(size_t) c];
                const float w = path == 1 ? ch.down2x.decimate (fast[c][0], fast[c][1])
                                          : ch.os4x.downsample (fast[c], ch.os4xCarry);
                // The dry signal is delayed by the filters' latency so that it lines up with the
                // wet one; mixed without that, the two would cancel at some frequencies. It is
                // read before the next line overwrites the input.
                const float d = ch.dryDelayed (io[c][i], latencyFor (path));
                io[c][i] = d + (w - d) * s.mix;
            }
        }
    }
    finishBlock (left, right, numSamples, p);
}

void SaturateModule::finishBlock (float* left, float* right, int numSamples, const SaturateParams& p) noexcept
{
    if (p.widen && right != nullptr)
        for (int i = 0; i < numSamples; ++i)
        {
            // Only the difference between the channels is raised. Left 1 and right 0 give m = 0.5
            // and s = 0.675, so the outputs are 1.175 and -0.175.
            const float m = (left[i] + right[i]) * 0.5f, s = (left[i] - right[i]) * 0.5f * 1.35f;
            left[i] = finiteOrZero (m + s);
            right[i] = finiteOrZero (m - s);
        }

    // Comes after the widening, which can raise peaks.
    if (p.limit)
    {
        softLimitBlock (left, numSamples);
        if (right != nullptr)
            softLimitBlock (right, numSamples);
    }
}
} // namespace veskfx
