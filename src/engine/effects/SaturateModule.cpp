#include "engine/effects/SaturateModule.h"

#include "engine/effects/EffectMath.h"
#include "engine/effects/RoundedTanh.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cstdint>

namespace veskfx
{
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
    c.memFastCoef = 1.0f - std::exp (-twoPi * 60.0f / f);
    c.memSlowCoef = 1.0f - std::exp (-twoPi * 5.0f / f);
    c.tonePole = std::exp (-twoPi * 900.0f / f);
    c.dcPole = oversampled ? std::exp (-twoPi * 15.0f / f) : 0.999f;
    return c;
}

void SaturateModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    coefs = { coefsFor (sampleRate, false), coefsFor (2.0 * sampleRate, true), coefsFor (4.0 * sampleRate, true) };
    reset();
}

void SaturateModule::reset() noexcept
{
    preShelf = postShelf = toneLp = memFast = memSlow = dcX = dcY = os4xCarry = {};
    fbRing = {};
    fbPos = dryPos = {};
    for (auto& h : up2x)
        h.reset();
    for (auto& h : down2x)
        h.reset();
    for (auto& o : os4x)
        o.reset();
    dryLine = {};
    const int ramp = rampSamples (0.01, sampleRate);
    for (auto* s : { &driveSm, &biasSm, &toneSm, &mixSm, &feedbackSm, &outGainSm })
        s->reset (ramp);
    primed = false;
}

void SaturateModule::computeEmphasis (const TypeChar& t, double rate) noexcept
{
    if (t.tiltHz <= 0.0f)
        return;
    const float fr = (float) rate;
    const float f = t.tiltHz < 10.0f ? 10.0f : std::min (0.45f * fr, t.tiltHz);
    const float g = std::tan (3.1415927f * f / fr);
    const float U = t.tiltDb;

    const float O = std::pow (10.0f, U / 40.0f);
    preG = U >= 0.0f ? O * g : g / O;
    preG1 = preG + 1.0f;
    preBoost = O * O - 1.0f;
    preCut = 1.0f - 1.0f / (O * O);
    preIsBoost = U >= 0.0f;

    const float Q = std::pow (10.0f, -U / 40.0f);
    postG = U <= 0.0f ? Q * g : g / Q;
    postG1 = postG + 1.0f;
    postBoost = Q * Q - 1.0f;
    postCut = 1.0f - 1.0f / (Q * Q);
    postIsBoost = U <= 0.0f;
}

float SaturateModule::dryDelayed (int c, float x, int back) noexcept
{
    auto& line = dryLine[(size_t) c];
    int& pos = dryPos[(size_t) c];
    line[(size_t) pos] = x;
    const float d = line[(size_t) ((pos + 64 - back) & 63)];
    pos = (pos + 1) & 63;
    return d;
}

float SaturateModule::coreSample (int c, float x, const Sample& s) noexcept
{
    const auto ch = (size_t) c;
    auto& ring = fbRing[ch];
    if (s.feedbackOn)
        x = finiteOrZero (juce::jlimit (-4.0f, 4.0f, x + s.fbGain * ring[(size_t) ((fbPos[ch] - s.tap + 8) & 3)]));
    ring[(size_t) fbPos[ch]] = flush (x);
    fbPos[ch] = (fbPos[ch] + 1) & 3;

    const auto& t = *s.t;
    auto shelf = [] (float in, float& state, float G, float G1, bool boost, float boostK, float cutK)
    {
        const float v = (in - state) * G / G1;
        const float lp = state + v;
        state = flush (lp + v);
        return boost ? in + lp * boostK : in - lp * cutK;
    };

    if (t.tiltHz > 0.0f)
        x = shelf (x, preShelf[ch], preG, preG1, preIsBoost, preBoost, preCut);

    if (t.memory)
        x = finiteOrZero (x + s.memGain * (memFast[ch] - memSlow[ch]));

    if (s.S >= 0.001f)
    {
        const float v = x + s.b;
        x = v >= 0.0f ? roundedTanh (s.S * v) / s.nP - s.offset : roundedTanh (s.Sn * v) / s.nN - s.offset;
    }

    if (t.memory)
    {
        memFast[ch] = flush (memFast[ch] + (x - memFast[ch]) * s.c->memFastCoef);
        memSlow[ch] = flush (memSlow[ch] + (x - memSlow[ch]) * s.c->memSlowCoef);
    }

    if (t.tiltHz > 0.0f)
        x = shelf (x, postShelf[ch], postG, postG1, postIsBoost, postBoost, postCut);

    const float h = s.c->dcPole * dcY[ch] + (x - dcX[ch]);
    dcX[ch] = flush (x);
    dcY[ch] = flush (h);

    const float l = toneLp[ch] + (h - toneLp[ch]) * (1.0f - s.c->tonePole);
    toneLp[ch] = flush (l);
    return flush (s.outGain * (s.lowW * l + s.highW * (h - l)));
}

void SaturateModule::process (float* left, float* right, int numSamples, const SaturateParams& p) noexcept
{
    if (numSamples <= 0 || left == nullptr)
        return;

    const auto& t = kTypes[(size_t) juce::jlimit (0, 3, p.type)];
    const int path = juce::jlimit (0, 2, p.os);
    const auto& C = coefs[(size_t) path];
    computeEmphasis (t, C.rate);

    const float dB = juce::jlimit (-24.0f, 24.0f, p.output);
    const float gain = dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
    const float targets[6] = { p.drive, p.bias, juce::jlimit (0.0f, 1.0f, p.tone), juce::jlimit (0.0f, 1.0f, p.mix),
                               p.feedback, gain };
    Smoother* sm[6] = { &driveSm, &biasSm, &toneSm, &mixSm, &feedbackSm, &outGainSm };
    for (int k = 0; k < 6; ++k)
        primeOrRetarget (*sm[k], targets[k], primed);
    primed = true;

    float* io[2] = { left, right };
    const int channels = right != nullptr ? 2 : 1;

    // The settings mostly hold still through a block: the curve's scales and
    // the feedback gain are worked out again only when their values move
    // (compared bit for bit, so the results are the very same).
    Sample s;
    s.t = &t;
    s.c = &C;
    const auto bits = [] (float v) noexcept { return std::bit_cast<std::uint32_t> (v); };
    bool curveKnown = false, feedbackKnown = false;
    std::uint32_t curveDrive = 0, curveBias = 0, feedbackBits = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        const float drive = driveSm.getNextValue(), bias = biasSm.getNextValue(), tone = toneSm.getNextValue();
        const float mix = mixSm.getNextValue(), feedback = feedbackSm.getNextValue(), outGain = outGainSm.getNextValue();

        if (! curveKnown || bits (drive) != curveDrive || bits (bias) != curveBias)
        {
            curveKnown = true;
            curveDrive = bits (drive);
            curveBias = bits (bias);
            s.S = juce::jlimit (0.0f, 1.0f, drive) * t.driveScale;
            s.Sn = (1.0f - 0.45f * t.asym) * s.S;
            s.b = bias < -1.0f ? -0.45f : std::min (bias, 1.0f) * 0.45f;
            s.memGain = 0.25f * std::min (1.0f, 3.0f / std::max (s.S, 1.0f));
            if (s.S < 0.001f)
            {
                s.nP = s.nN = 1.0f;
                s.offset = 0.0f;
            }
            else
            {
                s.nP = roundedTanh (s.S);
                s.nN = roundedTanh (s.Sn);
                s.offset = s.b >= 0.0f ? roundedTanh (s.S * s.b) / s.nP : roundedTanh (s.Sn * s.b) / s.nN;
            }
        }
        if (! feedbackKnown || bits (feedback) != feedbackBits)
        {
            feedbackKnown = true;
            feedbackBits = bits (feedback);
            s.feedbackOn = feedback > 1.0e-6f;
            s.fbGain = s.feedbackOn ? juce::jlimit (0.0f, 0.99f, 0.97f * std::pow (feedback / 0.9f, 0.55f)) : 0.0f;
        }
        s.lowW = 1.6f * (1.0f - tone);
        s.highW = 1.6f * tone;
        s.outGain = outGain;
        s.tap = 1 << path;

        // The two channels' shapers are independent chains: running them
        // side by side, fast sample by fast sample, lets the processor
        // overlap one channel's work with the other's.
        if (path == 0)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = io[c][i];
                io[c][i] = x + (coreSample (c, x, s) - x) * mix;
            }
        }
        else
        {
            const int factor = path == 1 ? 2 : 4;
            float fast[2][4];
            for (int c = 0; c < channels; ++c)
            {
                if (path == 1)
                    up2x[(size_t) c].interpolate (io[c][i], fast[c][0], fast[c][1]);
                else
                    os4x[(size_t) c].upsample (io[c][i], fast[c]);
            }
            for (int f = 0; f < factor; ++f)
                for (int c = 0; c < channels; ++c)
                    fast[c][f] = coreSample (c, fast[c][f], s);
            for (int c = 0; c < channels; ++c)
            {
                const float w = path == 1 ? down2x[(size_t) c].decimate (fast[c][0], fast[c][1])
                                          : os4x[(size_t) c].downsample (fast[c], os4xCarry[(size_t) c]);
                const float d = dryDelayed (c, io[c][i], latencyFor (path));
                io[c][i] = d + (w - d) * mix;
            }
        }
    }

    if (p.widen && right != nullptr)
        for (int i = 0; i < numSamples; ++i)
        {
            const float m = (left[i] + right[i]) * 0.5f, s = (left[i] - right[i]) * 0.5f * 1.35f;
            left[i] = finiteOrZero (m + s);
            right[i] = finiteOrZero (m - s);
        }

    if (p.limit)
        for (int c = 0; c < channels; ++c)
            softLimitBlock (io[c], numSamples);
}
} // namespace veskfx
