#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoicePool.h"

#include <cmath>

// The segment renderer: sample by sample, the global values of the sample
// first, then every sounding voice's smoothing, detune, glide, FM, table
// read, amplitude and phase advance. Filters, air, mesh and per-voice
// effects join this path later; until then the oscillator goes straight to
// the amplitude stage.

namespace
{
using Voice = VeskAudioProcessor::Voice;

constexpr double kPhaseUnitsPerRadian = 325.94932345220167; // 2048 / (2 pi)

/** What every voice of one output sample shares. */
struct SampleShared
{
    const VeskTableSet* current = nullptr;
    const VeskTableSet* previous = nullptr; // null when no crossfade runs
    float fade = 1.0f;                      // weight of the current set
    veskvoice::ReadCtx left, right, prevLeft, prevRight;
    bool stereoRead = false;
    float blur = 0.0f;
    double pitchRatio = 1.0;

    bool fmOn = false;
    int fmMode = 0;
    bool fmSelf = false, fbSmooth = true;
    float fmRatio = 1.0f, fmAmount = 0.0f, fmFeedback = 0.0f, fmPhaseOffset = 0.0f, fmFineRatio = 1.0f;
    double fmFixedHz = 0.0;

    double sampleRate = 44100.0;
    float coef8ms = 1.0f, coef20ms = 1.0f;
    double glideCoef = 1.0;
    float detune = 0.0f;
};

double wrapPhase (double p) noexcept
{
    if (p >= 4096.0)
    {
        p -= 4096.0;
        if (p >= 4096.0)
            p = std::fmod (p, 4096.0);
    }
    else if (p < 0.0)
    {
        p = std::fmod (p, 4096.0);
        if (p < 0.0)
            p += 4096.0;
    }
    return p;
}

double fractional (double x) noexcept { return x - std::floor (x); }

void smoothVoice (Voice& v, const SampleShared& s) noexcept
{
    v.gain += (v.gainTarget - v.gain) * s.coef8ms;
    v.panGain[0] += (v.panGainTarget[0] - v.panGain[0]) * s.coef8ms;
    v.panGain[1] += (v.panGainTarget[1] - v.panGain[1]) * s.coef8ms;
    v.pan += (v.panTarget - v.pan) * s.coef8ms;
    v.chordRank += (v.chordRankTarget - v.chordRank) * s.coef20ms;
}

void followDetune (Voice& v, const SampleShared& s) noexcept
{
    if (v.unisonSpread == 0.0f)
        return;
    const float target = v.unisonSpread * s.detune;
    v.detuneTarget += (target - v.detuneTarget) * s.coef8ms;
    if (std::abs (target - v.detuneTarget) < 1.0e-4f)
        v.detuneTarget = target;
    const float change = v.detuneTarget - v.detuneApplied;
    if (std::abs (change) <= 1.0e-4f)
        return;
    const double r = std::exp2 ((double) change / 1200.0);
    v.freqCurrent *= r;
    v.freqTarget *= r;
    if (v.gliding)
    {
        v.glideFromLog2 += (double) change / 1200.0;
        v.glideToLog2 += (double) change / 1200.0;
    }
    v.detuneApplied = v.detuneTarget;
    v.phaseInc = v.freqCurrent * 2048.0 / s.sampleRate;
}

void followGlide (Voice& v, const SampleShared& s) noexcept
{
    if (! v.gliding)
        return;
    v.glideFromLog2 += (v.glideToLog2 - v.glideFromLog2) * s.glideCoef;
    v.freqCurrent = std::exp2 (v.glideFromLog2);
    if (std::abs (v.glideToLog2 - v.glideFromLog2) < 1.0e-4)
    {
        v.freqCurrent = v.freqTarget;
        v.gliding = false;
    }
    v.phaseInc = v.freqCurrent * 2048.0 / s.sampleRate;
}

/** Runs the FM modulator one sample; returns the carrier's read phase and sets its gain. */
double runFm (Voice& v, const SampleShared& s, float& fmGain) noexcept
{
    fmGain = 1.0f;
    if (! s.fmOn)
        return v.oscPhase;

    const float a = s.fmAmount;
    const double increment = s.fmFixedHz > 0.0 ? s.fmFineRatio * s.fmFixedHz / s.sampleRate
                                               : s.fmFineRatio * s.fmRatio * v.phaseInc * s.pitchRatio * v.pitchBendRatio / 2048.0;
    const float feedback = s.fbSmooth ? (v.fmOut1 + v.fmOut2) * s.fmFeedback * 0.25f : v.fmOut1 * s.fmFeedback * 0.5f;
    const double theta = v.fmPhase + s.fmPhaseOffset + feedback;

    float m;
    if (s.fmSelf)
    {
        const veskvoice::ReadSpec spec { &s.left, v.fmMipLower, v.fmMipUpper, v.fmMipFrac, s.blur };
        m = juce::jlimit (-1.0f, 1.0f, veskvoice::readOscillator (*s.current, spec, wrapPhase (fractional (theta) * 2048.0)));
    }
    else
    {
        m = (float) std::sin (juce::MathConstants<double>::twoPi * fractional (theta));
    }
    v.fmOut2 = v.fmOut1;
    v.fmOut1 = m;
    v.fmPhase = fractional (v.fmPhase + increment);

    switch (s.fmMode)
    {
        case 1: fmGain = m * a + (1.0f - a); return v.oscPhase;
        case 2: fmGain = 0.5f * a * m + (1.0f - 0.5f * a); return v.oscPhase;
        default: return wrapPhase (v.oscPhase + 10.0 * a * a * m * kPhaseUnitsPerRadian);
    }
}

float readWithFade (const VeskTableSet& cur, const VeskTableSet* prev, float fade, const veskvoice::ReadCtx& c,
                    const veskvoice::ReadCtx& pc, const Voice& v, float blur, double phase) noexcept
{
    const veskvoice::ReadSpec spec { &c, v.mipLower, v.mipUpper, v.mipFrac, blur };
    const float now = veskvoice::readOscillator (cur, spec, phase);
    if (prev == nullptr)
        return now;
    const veskvoice::ReadSpec prevSpec { &pc, v.mipLower, v.mipUpper, v.mipFrac, blur };
    const float before = veskvoice::readOscillator (*prev, prevSpec, phase);
    return before + (now - before) * fade;
}

/** Amplitude of this sample: envelope times unison gain, times the steal fade while one runs. */
float advanceAmplitude (Voice& v, const veskvoice::AmpEnvelopeTimes& times) noexcept
{
    veskvoice::AmpEnvelopeState env { v.ampStage, v.ampLevel, v.ampStartLevel, v.ampStageSamples };
    float amp = env.advance (times) * v.gain;
    if (v.stealing)
    {
        const int n = v.stealFadeLeft;
        const float x = 1.0f - (float) n / (float) juce::jmax (1, v.stealFadeTotal);
        amp *= 0.5f * (std::cos (x * juce::MathConstants<float>::pi) + 1.0f);
        v.stealFadeLeft = n - 1;
        if (n <= 1)
        {
            v.stealing = false;
            v.stealFadeLeft = 0;
            env.clear();
        }
    }
    return amp;
}

void renderVoiceSample (Voice& v, const SampleShared& s, const veskvoice::AmpEnvelopeTimes& times, float& outL,
                        float& outR) noexcept
{
    smoothVoice (v, s);
    followDetune (v, s);
    followGlide (v, s);

    float fmGain = 1.0f;
    const double readPhase = runFm (v, s, fmGain);

    float left = readWithFade (*s.current, s.previous, s.fade, s.left, s.prevLeft, v, s.blur, readPhase);
    float right = s.stereoRead ? readWithFade (*s.current, s.previous, s.fade, s.right, s.prevRight, v, s.blur, readPhase)
                               : left;
    const float amp = advanceAmplitude (v, times) * fmGain;
    outL += left * amp * v.panGain[0];
    outR += right * amp * v.panGain[1];

    v.oscPhase = wrapPhase (v.oscPhase + s.pitchRatio * v.phaseInc * v.pitchBendRatio);
    ++v.samplesSinceStart;
}
} // namespace

void VeskAudioProcessor::renderSegment (juce::AudioBuffer<float>& buffer, int start, int length) noexcept VESK_NONBLOCKING
{
    if (length <= 0 || buffer.getNumChannels() < 1)
        return;
    // The first stretch of every block starts at 0; an event at 0 only
    // empties the stretch before it.
    if (start == 0)
        voiceBlockStart();

    auto& e = voiceEngine;
    const auto& b = e.block;
    SampleShared s;
    s.current = tablePickup.current();
    s.sampleRate = e.sampleRate;
    s.coef8ms = (float) e.coef8ms;
    s.coef20ms = (float) e.coef20ms;
    s.glideCoef = b.glideCoef;
    s.detune = b.detune;
    s.fmOn = b.fm.on;
    s.fmMode = b.fm.mode;
    s.fmSelf = b.fmSelf;
    s.fbSmooth = b.fbSmooth;
    s.fmRatio = b.fm.ratio;

    const auto* previousSet = tablePickup.previous();
    const float fadeAtBlockStart = tablePickup.fade();
    const float fadeStep = 1.0f / (float) juce::jmax (1, tablePickup.fadeSamples());

    const int end = juce::jmin (start + length, buffer.getNumSamples());
    float* outL = buffer.getWritePointer (0);
    float* outR = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const int count = voicePool->size();

    for (int i = start; i < end; ++i)
    {
        const float pitch = juce::jlimit (-144.0f, 144.0f, e.pitch.getNextValue() + e.pitchModAt (i));
        s.pitchRatio = std::exp2 ((double) pitch / 12.0);
        const float position = e.position.getNextValue();
        const float spread = e.posSpread.getNextValue();
        s.blur = e.blur.getNextValue();
        s.fmAmount = e.fmAmount.getNextValue();
        s.fmFineRatio = (float) std::exp2 ((double) e.fmFine.getNextValue() / 1200.0);
        const float fixed = e.fmFixed.getNextValue();
        s.fmFixedHz = fixed > 0.0f ? std::pow (10.0, 4.0 * (double) juce::jmin (fixed, 1.0f)) : 0.0;
        s.fmFeedback = e.fmFeedback.getNextValue();
        s.fmPhaseOffset = e.fmPhase.getNextValue();

        if (s.current == nullptr)
            continue;

        s.fade = juce::jmin (1.0f, fadeAtBlockStart + (float) i * fadeStep);
        s.previous = (previousSet != nullptr && s.fade < 1.0f) ? previousSet : nullptr;
        s.stereoRead = spread > 1.0e-6f;
        const auto mono = veskvoice::contextForPosition (position);
        const auto leftPos = s.stereoRead ? veskvoice::contextForPosition (position - 0.5f * spread) : mono;
        const auto rightPos = s.stereoRead ? veskvoice::contextForPosition (position + 0.5f * spread) : mono;
        s.left = veskvoice::contextForSet (*s.current, leftPos);
        s.right = veskvoice::contextForSet (*s.current, rightPos);
        if (s.previous != nullptr)
        {
            s.prevLeft = veskvoice::contextForSet (*s.previous, leftPos);
            s.prevRight = veskvoice::contextForSet (*s.previous, rightPos);
        }

        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < count; ++k)
            if (auto& v = voiceAt (k); v.isActive())
                renderVoiceSample (v, s, e.ampTimes, l, r);

        if (outR != nullptr)
        {
            outL[i] += l;
            outR[i] += r;
        }
        else
        {
            outL[i] += 0.5f * (l + r);
        }
    }
}
