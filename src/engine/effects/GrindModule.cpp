/*
 * Distorts audio in place with one of five algorithms: folding, hard clipping, rectifying, bit
 * reduction or sample-and-hold. process() sets the smoother targets, runs a silent settling pass
 * on the first block after a reset and hands the audio to run(), which works out the per-sample
 * controls and calls channelSample() for each channel. That method returns the wet sample and the
 * matching dry one, and run() then applies tone, output gain and mix. Filters, envelopes, hold
 * counters and feedback memories are kept per channel, so frames must be processed in order.
 */
#include "engine/effects/GrindModule.h"

#include "engine/effects/EffectMath.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace veskfx
{
namespace
{
constexpr float halfPi = 1.5707964f;

// Uses floor, so negative input wraps upwards too: -0.25 gives 0.75. A cast to int would mirror
// the fold shapes around zero.
float frac (float v) noexcept { return v - std::floor (v); }

/** One fold shape: f and its antiderivative F. */
struct FoldShape
{
    // F has to be the antiderivative of f and continuous across the wrap, because adaa() divides
    // differences of F and a jump would come out as a spike.
    float (*f) (float);
    float (*F) (float);
};

// Position within a fold period of 4, starting from 0 at w = -1: w = 0 gives 1, w = 1 gives 2, and
// w = 3 wraps back to 0.
float foldT (float w) noexcept { return 4.0f * frac ((w + 1.0f) / 4.0f); }

const FoldShape foldShapes[4] = {
    { [] (float w) { return std::sin (halfPi * w); }, [] (float w) { return -std::cos (halfPi * w) / halfPi; } },
    { [] (float w) { const float t = foldT (w); return t < 2.0f ? t - 1.0f : 3.0f - t; },
      [] (float w) { const float t = foldT (w); return t < 2.0f ? 0.5f * t * t - t : 3.0f * t - 0.5f * t * t - 4.0f; } },
    { [] (float w) { return 0.5f * foldT (w) - 1.0f; },
      [] (float w) { const float t = foldT (w); return 0.25f * t * t - t; } },
    { [] (float w) { return foldT (w) < 2.0f ? -1.0f : 1.0f; },
      [] (float w) { const float t = foldT (w); return t < 2.0f ? -t : t - 4.0f; } },
};

// The outer pieces of F carry constants that make them meet the parabola at 0.5 when w is 1 or -1.
const FoldShape hardClip { [] (float w) { return juce::jlimit (-1.0f, 1.0f, w); },
                       [] (float w) { return w > 1.0f ? w - 0.5f : (w < -1.0f ? -0.5f - w : 0.5f * w * w); } };

// Antiderivative anti-aliasing: returns the average of f between the previous and the current
// input. Hard clipping from 0.5 to 1.5 gives (1.0 - 0.125) / 1 = 0.875 instead of a sudden 1. When
// the inputs nearly coincide the quotient would lose its precision, so f is taken at their
// midpoint.
template <typename Fn, typename AntiFn>
float adaa (float w, float& prevX, float& prevF, Fn f, AntiFn F) noexcept
{
    const float Fw = F (w);
    const float r = std::abs (w - prevX) < 1.0e-4f ? f ((w + prevX) * 0.5f) : (Fw - prevF) / (w - prevX);
    prevX = w;
    prevF = Fw;
    return finiteOrZero (r);
}
} // namespace

// Derives every rate-dependent coefficient, then clears the state: a 900 Hz split for the tone
// control, a 4 kHz low-pass in the feedback path, and an envelope with 6 ms attack and 120 ms
// release.
void GrindModule::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const float fr = (float) sampleRate;
    const float twoPi = 6.2831855f;
    tonePole = std::exp (-twoPi * 900.0f / fr);
    fbPole = std::exp (-twoPi * 4000.0f / fr);
    envCoef = { std::exp (-1.0f / (0.006f * fr)), std::exp (-1.0f / (0.12f * fr)) };
    reset();
}

// Clears audio history but keeps the coefficients. Dropping primed sends the next process() call
// through its first-block path again.
void GrindModule::reset() noexcept
{
    foldPrev = fbFoldPrev = clipPrev = rectPrev = {};
    toneLp = dcX = dcY = fbDcX = fbDcY = fbMem = fbLp = envelope = crushHeld = srHeld = pmPhase = {};
    crushCount = srCount = dryPos = {};
    clipCarry = foldCarry = {};
    for (auto& o : os4x)
        o.reset();
    dryLine = {};
    const int ramp = rampSamples (0.01, sampleRate);
    for (auto* s : { &grindSm, &symmetrySm, &feedbackSm, &toneSm, &mixSm, &outGainSm, &foldsSm, &indexSm, &ratioSm })
        s->reset (ramp);
    primed = false;
}

// One-pole high-pass, y - X + k * Y. During the warm-up k is 0, so X learns the settled offset
// while no decaying tail builds up in Y. The first real sample at that same offset then comes out
// as 0.
float GrindModule::dcBlock (float y, float& X, float& Y) const noexcept
{
    const float k = inWarmUp ? 0.0f : 0.999f;
    const float h = y - X + k * Y;
    X = flush (y);
    Y = flush (h);
    return h;
}

void GrindModule::process (float* left, float* right, int numSamples, const GrindParams& p, float noteHz) noexcept
{
    if (numSamples <= 0 || left == nullptr)
        return;

    // The order must match the smoother array below, as the two are paired by index. Output is
    // converted from dB before smoothing, so 6 dB ramps towards a gain of about 2. Type, shape,
    // bits and the two hold lengths are not smoothed and change at block boundaries.
    const float targets[9] = { p.grind, p.symmetry, p.feedback, p.tone, p.mix,
                               std::pow (10.0f, juce::jlimit (-24.0f, 24.0f, p.output) / 20.0f),
                               p.folds, p.index, p.ratio };
    Smoother* sm[9] = { &grindSm, &symmetrySm, &feedbackSm, &toneSm, &mixSm, &outGainSm, &foldsSm, &indexSm, &ratioSm };
    // Taken before primed is set below; otherwise the warm-up would never run.
    const bool firstBlock = ! primed;
    for (int k = 0; k < 9; ++k)
        primeOrRetarget (*sm[k], targets[k], primed);
    primed = true;

    if (firstBlock && warmUp)
    {
        // A silent pass lets the half-band filters and ADAA states settle on
        // the symmetry bias, so a freshly started voice does not click.
        const auto savedCrush = crushCount;
        // Hold counters and modulation phase are put back after the silent pass. With the counters
        // at 0 again, the first real sample is captured at once instead of waiting behind a value
        // held from silence.
        const auto savedSr = srCount;
        const auto savedPhase = pmPhase;
        inWarmUp = true;
        // run() works in place and leaves its output here, so the buffer must be zeroed each time
        // to be silent input. Silence also keeps the envelope at 0, which mutes feedback and phase
        // modulation and leaves just the bias to settle on.
        warmUpBuffer = {};
        run (warmUpBuffer[0].data(), right != nullptr ? warmUpBuffer[1].data() : nullptr, warmUpSamples, noteHz, p);
        inWarmUp = false;
        crushCount = savedCrush;
        srCount = savedSr;
        pmPhase = savedPhase;
        dcY = fbDcY = {};
    }

    run (left, right, numSamples, noteHz, p);

    // Comes after the mix, so the dry share is limited as well.
    if (p.limit)
    {
        softLimitBlock (left, numSamples);
        softLimitBlock (right, numSamples);
    }
}

void GrindModule::run (float* left, float* right, int numSamples, float noteHz, const GrindParams& p) noexcept
{
    // Zero, negative, tiny or non-finite pitches mean no usable note and fall back to 110 Hz; a
    // real but low one, such as 5 Hz, is raised to 20.
    const float note = (! std::isfinite (noteHz) || noteHz <= 1.0f) ? 110.0f : juce::jlimit (20.0f, 8000.0f, noteHz);

    Sample s {};
    s.type = juce::jlimit (0, 4, p.type);
    // Guards the index into foldShapes.
    s.shape = juce::jlimit (0, 3, p.shape);
    // Quantiser step over the range -1 to 1: 8 bits give 2^-7, about 0.0078, and anything under 1
    // bit gives a step of 1.
    s.q = p.bits < 1.0f ? 1.0f : std::pow (2.0f, 1.0f - std::min (p.bits, 12.0f));
    const int hold = (int) std::lround (p.downsample);
    s.H = hold < 2 ? 1 : std::min (hold, 40);
    // Whole samples per held value, so the resulting rate is approximate: at 48 kHz, 8000 Hz holds
    // for 6 samples, while 20000 Hz rounds to 2 and really runs at 24000.
    const int srHold = (int) std::lround (sampleRate / (double) juce::jlimit (200.0f, 20000.0f, p.srate));
    s.R = srHold < 2 ? 1 : srHold;

    float* io[2] = { left, right };
    const int channels = right != nullptr ? 2 : 1;
    for (int i = 0; i < numSamples; ++i)
    {
        // Smoothers advance once per frame, outside the channel loop. Inside it, stereo would ramp
        // twice as fast and the two channels would get different values.
        const float grind = grindSm.getNextValue(), symmetry = symmetrySm.getNextValue();
        const float feedback = feedbackSm.getNextValue();
        const float tone = juce::jlimit (0.0f, 1.0f, toneSm.getNextValue());
        const float mix = juce::jlimit (0.0f, 1.0f, mixSm.getNextValue());
        const float outGain = outGainSm.getNextValue(), folds = foldsSm.getNextValue();
        const float index = juce::jlimit (0.0f, 1.0f, indexSm.getNextValue());
        const float ratio = juce::jlimit (0.05f, 16.0f, ratioSm.getNextValue());

        const float D = grind < 0.0f ? 1.0f : std::min (grind, 1.0f) * 8.0f + 1.0f;
        s.s = juce::jlimit (-1.0f, 1.0f, symmetry);
        const float fb = juce::jlimit (0.0f, 1.0f, feedback);
        // The loop gain stays at or below 0.93; a feedback of 0.5 gives about 0.61. Tiny settings
        // become exactly 0, which channelSample() tests to bypass and clear the loop.
        s.fbGain = fb <= 1.0e-6f ? 0.0f : std::min (0.93f, 0.93f * std::pow (fb, 0.6f));
        s.fbFactor = 15.0f * s.fbGain + 1.0f;
        const float lowW = 1.6f * (1.0f - tone), highW = 1.6f * tone;
        s.G = folds < 0.0f ? 1.0f : std::min (folds, 1.0f) * 15.0f + 1.0f;
        // The quarter is there because the phase moves four times per sample in the oversampled
        // loop. Ratio 2 on 110 Hz is 220 Hz, or about 0.00115 per step at 48 kHz.
        s.inc = (float) ((double) juce::jlimit (0.1f, 20000.0f, ratio * note) / sampleRate) * 0.25f;

        for (int c = 0; c < channels; ++c)
        {
            const auto ch = (size_t) c;
            const float x = io[c][i];
            // Follows the input before drive, so the grind amount does not alter how the envelope
            // opens.
            const float coef = std::abs (x) > envelope[ch] ? envCoef[0] : envCoef[1];
            envelope[ch] = flush (coef * envelope[ch] + (1.0f - coef) * std::abs (x));

            const float xd = finiteOrZero (D * x);
            // Fully open from a level of 0.125. Feedback is scaled by this, so it dies away with
            // the input instead of ringing on by itself.
            s.envAmt = juce::jlimit (0.0f, 1.0f, 8.0f * envelope[ch]);
            s.fbAmt = s.fbGain * s.envAmt;
            s.xc = juce::jlimit (-8.0f, 8.0f, xd);
            s.index = index;

            // The undelayed input is the dry signal unless channelSample() replaces it, which the
            // oversampled types do.
            float d = x;
            const float h = channelSample (c, x, s, d);
            const float l = toneLp[ch] + (h - toneLp[ch]) * (1.0f - tonePole);
            toneLp[ch] = flush (l);
            // The low band and the remainder above it are weighted by tone: 0.5 gives both 0.8,
            // and 0 leaves just the lows at 1.6.
            const float out = juce::jlimit (-8.0f, 8.0f, flush ((l * lowW + (h - l) * highW) * outGain));
            io[c][i] = d + (out - d) * mix;
        }
    }
}

// Returns the wet sample with its DC removed and updates d where the type delays the dry signal.
// Expects the per-channel fields of s to be filled for channel c, and one call per channel and
// frame.
float GrindModule::channelSample (int c, float x, const Sample& s, float& d) noexcept
{
    const auto ch = (size_t) c;
    const float feedbackIn = s.fbGain > 0.0f ? s.fbAmt * fbMem[ch] : 0.0f;
    auto dry = [&]
    {
        auto& line = dryLine[ch];
        line[(size_t) dryPos[ch]] = x;
        // Reading 17 slots ahead in a ring of 64 is reading 47 samples back. The write above comes
        // first, and the mask does the wrapping.
        d = line[(size_t) ((dryPos[ch] + 17) & 63)];
        dryPos[ch] = (dryPos[ch] + 1) & 63;
    };

    switch (s.type)
    {
        case 0: // FOLDBACK
        {
            const float u = juce::jlimit (-8.0f, 8.0f, finiteOrZero (s.xc * s.G + 0.8f * s.s + feedbackIn));
            auto& os = os4x[ch];
            float fast[4];
            os.upsample (u, fast);
            const float depth = s.envAmt * s.index * 3.5f;
            // Shifts the right channel's modulator by 0.15 of a cycle, so folding differs between
            // the sides once the index is up.
            const float offset = c == 1 ? 0.15f : 0.0f;
            const auto& shape = foldShapes[s.shape];
            for (auto& b : fast)
            {
                pmPhase[ch] += s.inc;
                if (pmPhase[ch] >= 1.0f)
                    pmPhase[ch] -= 1.0f;
                // The offset goes onto a copy, leaving the running phase untouched. That phase
                // advances even at index 0.
                float ph = pmPhase[ch] + offset;
                if (ph >= 1.0f)
                    ph -= 1.0f;
                const float w = juce::jlimit (-8.0f, 8.0f, finiteOrZero (std::sin (6.2831855f * ph) * depth + b));
                b = adaa (w, foldPrev[ch].prevX, foldPrev[ch].prevF, shape.f, shape.F);
            }
            const float v = os.downsample (fast, foldCarry[ch]);
            dry();
            const float h = dcBlock (v, dcX[ch], dcY[ch]);
            if (s.fbGain > 0.0f)
            {
                const float e = finiteOrZero (s.fbFactor * h);
                // Feedback is always folded by the triangle, whatever shape is selected, and needs
                // its own history because it is a different signal at the base rate.
                const float g = adaa (e, fbFoldPrev[ch].prevX, fbFoldPrev[ch].prevF, foldShapes[1].f, foldShapes[1].F);
                fbLp[ch] = flush (fbLp[ch] + (g - fbLp[ch]) * (1.0f - fbPole));
                // Removes the offset before it can build up round the loop; the tanh below then
                // keeps the memory within -1 to 1.
                const float m = dcBlock (fbLp[ch], fbDcX[ch], fbDcY[ch]);
                fbMem[ch] = flush (std::tanh (m));
            }
            else
                fbMem[ch] = 0.0f;
            return h;
        }
        case 1:   // HARD CLIP
        case 2: { // RECTIFY
            const bool clip = s.type == 1;
            // The clipper takes symmetry as a bias on its input. The rectifier uses it further
            // down to choose its curve instead.
            const float u = clip ? finiteOrZero (s.xc + 0.9f * s.s + feedbackIn)
                                 : juce::jlimit (-8.0f, 8.0f, finiteOrZero (s.xc + feedbackIn));
            // Entries 0 and 1 belong to FOLDBACK; clipping and rectifying share 2 and 3.
            auto& os = os4x[2 + ch];
            float fast[4];
            os.upsample (u, fast);
            const float a = std::abs (s.s);
            const bool positive = s.s >= 0.0f;
            for (auto& b : fast)
            {
                if (clip)
                    b = adaa (b, clipPrev[ch].prevX, clipPrev[ch].prevF, hardClip.f, hardClip.F);
                else
                {
                    // Symmetry 0 is full-wave. Towards 1 just the positive half remains, towards
                    // -1 the negative half, flipped. At 0.5, an input of 0.4 stays 0.4 while -0.4
                    // gives 0.2.
                    auto f = [a, positive] (float w)
                    { return (1.0f - a) * std::abs (w) + a * (positive ? std::max (w, 0.0f) : std::max (-w, 0.0f)); };
                    auto F = [a, positive] (float w)
                    {
                        // Antiderivative of the half-wave part; its sign follows from integrating
                        // -w on the negative side.
                        const float R = (positive && w > 0.0f) ? 0.5f * w * w : ((! positive && w < 0.0f) ? -0.5f * w * w : 0.0f);
                        return (1.0f - a) * 0.5f * w * std::abs (w) + a * R;
                    };
                    b = finiteOrZero (std::tanh (adaa (b, rectPrev[ch].prevX, rectPrev[ch].prevF, f, F)));
                }
            }
            const float v = os.downsample (fast, clipCarry[ch]);
            dry();
            const float h = dcBlock (v, dcX[ch], dcY[ch]);
            fbMem[ch] = s.fbGain > 0.0f ? flush (h) : 0.0f;
            return h;
        }
        case 3: // BITCRUSH
        {
            const float v = finiteOrZero (s.xc + 0.5f * s.s + feedbackIn);
            const float M = std::tanh (juce::jlimit (-8.0f, 8.0f, v));
            // Rounds to the nearest step: with a step of 0.25, 0.6 becomes 0.5.
            const float Q = std::floor (M / s.q + 0.5f) * s.q;
            if (crushCount[ch] <= 0)
            {
                crushHeld[ch] = Q;
                crushCount[ch] = s.H;
            }
            --crushCount[ch];
            const float h = dcBlock (crushHeld[ch], dcX[ch], dcY[ch]);
            // Feeds back the fresh quantised value, not the held one, so the loop keeps moving
            // during a hold.
            fbMem[ch] = s.fbGain > 0.0f ? flush (Q) : 0.0f;
            return h;
        }
        default: // SAMPLE RATE
        {
            if (srCount[ch] <= 0)
            {
                // The input is shaped and sampled only when a hold ends; samples in between are
                // ignored. Here the held value itself is fed back.
                srHeld[ch] = std::tanh (finiteOrZero (s.xc + 0.5f * s.s + feedbackIn));
                srCount[ch] = s.R;
            }
            --srCount[ch];
            const float h = dcBlock (srHeld[ch], dcX[ch], dcY[ch]);
            fbMem[ch] = s.fbGain > 0.0f ? flush (srHeld[ch]) : 0.0f;
            return h;
        }
    }
}
} // namespace veskfx
