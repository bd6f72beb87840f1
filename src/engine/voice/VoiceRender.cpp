#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoicePool.h"

#include <cmath>

// The segment renderer: sample by sample, the MOD slots' values of the
// sample and the global values first (pitch and position with their
// per-sample modulation, the filter section's fade), then every sounding
// voice's smoothing, detune, glide, envelopes, per-voice modulation, FM,
// table read, amplitude and phase advance. Filters, air, mesh and per-voice
// effects join this path later; until then the oscillator goes straight to
// the amplitude stage, and the filter fade acts on that.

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
    float blur = 0.0f;
    float pitch = 0.0f;                     // semitones, global modulation included
    double pitchRatio = 1.0;
    float position = 0.5f, spread = 0.0f;

    bool fmOn = false;
    int fmMode = 0;
    bool fmSelf = false, fbSmooth = true;
    float fmRatio = 1.0f, fmAmount = 0.0f, fmFeedback = 0.0f, fmPhaseOffset = 0.0f, fmFineRatio = 1.0f;
    double fmFixedHz = 0.0;

    double sampleRate = 44100.0;
    float coef8ms = 1.0f, coef20ms = 1.0f;
    double glideCoef = 1.0;
    double listenGlideCoef = 1.0; // the listen voice's own glide: 5 ms snapped, 10 ms free
    float detune = 0.0f, detuneRaw = 0.0f;
    bool ownDetune = false;
};

/** The read contexts of one table position: left and right, in the current set and the fading one. */
struct TableReads
{
    veskvoice::ReadCtx left, right, prevLeft, prevRight;
    bool stereoRead = false;

    void at (const SampleShared& s, float position, float spread) noexcept
    {
        stereoRead = spread > 1.0e-6f;
        const auto mono = veskvoice::contextForPosition (position);
        const auto leftPos = stereoRead ? veskvoice::contextForPosition (position - 0.5f * spread) : mono;
        const auto rightPos = stereoRead ? veskvoice::contextForPosition (position + 0.5f * spread) : mono;
        left = veskvoice::contextForSet (*s.current, leftPos);
        right = veskvoice::contextForSet (*s.current, rightPos);
        if (s.previous != nullptr)
        {
            prevLeft = veskvoice::contextForSet (*s.previous, leftPos);
            prevRight = veskvoice::contextForSet (*s.previous, rightPos);
        }
    }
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
    const float target = v.unisonSpread * (s.ownDetune ? juce::jlimit (0.0f, 50.0f, s.detuneRaw + v.detuneOffset) : s.detune);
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
    v.glideFromLog2 += (v.glideToLog2 - v.glideFromLog2) * (v.listenVoice ? s.listenGlideCoef : s.glideCoef);
    v.freqCurrent = std::exp2 (v.glideFromLog2);
    if (std::abs (v.glideToLog2 - v.glideFromLog2) < 1.0e-4)
    {
        v.freqCurrent = v.freqTarget;
        v.gliding = false;
    }
    v.phaseInc = v.freqCurrent * 2048.0 / s.sampleRate;
}

/** Runs the FM modulator one sample; returns the carrier's read phase and sets its gain. */
double runFm (Voice& v, const SampleShared& s, const TableReads& read, double pitchRatio, float& fmGain) noexcept
{
    fmGain = 1.0f;
    if (! s.fmOn)
        return v.oscPhase;

    const float a = s.fmAmount;
    const double increment = s.fmFixedHz > 0.0 ? s.fmFineRatio * s.fmFixedHz / s.sampleRate
                                               : s.fmFineRatio * s.fmRatio * v.phaseInc * pitchRatio * v.pitchBendRatio / 2048.0;
    const float feedback = s.fbSmooth ? (v.fmOut1 + v.fmOut2) * s.fmFeedback * 0.25f : v.fmOut1 * s.fmFeedback * 0.5f;
    const double theta = v.fmPhase + s.fmPhaseOffset + feedback;

    float m;
    if (s.fmSelf)
    {
        const veskvoice::ReadSpec spec { &read.left, v.fmMipLower, v.fmMipUpper, v.fmMipFrac, s.blur };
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

/** Amplitude of this sample: envelope level times unison gain, times the steal fade while one runs. */
float amplitude (Voice& v, float envelope) noexcept
{
    float amp = envelope * v.gain;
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
            v.ampEnv = {};
            v.filterEnv = {};
            v.filter2Env = {};
        }
    }
    return amp;
}

/** The oscillator part of one voice sample: FM, table read, amplitude and phase advance. */
void renderVoiceSample (Voice& v, const SampleShared& s, const TableReads& read, double pitchRatio, float amp,
                        float& outL, float& outR) noexcept
{
    float fmGain = 1.0f;
    const double readPhase = runFm (v, s, read, pitchRatio, fmGain);

    float left = readWithFade (*s.current, s.previous, s.fade, read.left, read.prevLeft, v, s.blur, readPhase);
    float right = read.stereoRead ? readWithFade (*s.current, s.previous, s.fade, read.right, read.prevRight, v, s.blur, readPhase)
                                  : left;
    amp *= fmGain;
    const float l = left * amp * v.panGain[0], r = right * amp * v.panGain[1];
    outL += l;
    outR += r;
    v.followInput = 0.5f * (l + r); // what a follower of this voice hears next sample

    v.oscPhase = wrapPhase (v.oscPhase + pitchRatio * v.phaseInc * v.pitchBendRatio);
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
    const auto& r = routing;
    const auto& flags = r.voiceModFlags;
    SampleShared s;
    s.current = tablePickup.current();
    s.sampleRate = e.sampleRate;
    s.coef8ms = (float) e.coef8ms;
    s.coef20ms = (float) e.coef20ms;
    s.glideCoef = b.glideCoef;
    s.listenGlideCoef = 1.0 - std::exp (-1.0 / ((listenFollow.snapActive ? 0.005 : 0.01) * e.sampleRate));
    s.detune = b.detune;
    s.detuneRaw = b.detuneRaw;
    s.ownDetune = flags[veskblock::groupDetune];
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

    // Per-voice modulation runs only where some per-voice slot reaches a voice.
    const bool perVoiceWork = r.voiceModPresent || flags[veskblock::groupPosition] || flags[veskblock::groupFilter]
                              || flags[veskblock::groupPan] || flags[veskblock::groupFilter2]
                              || flags[veskblock::groupFilter2Env] || flags[veskblock::groupFm];
    if (! modEngine.ecoControlRate || ! perVoiceWork)
        for (int k = 0; k < count; ++k)
            voiceAt (k).ecoRampsReady = false;
    const bool ownPitch = perVoiceWork && flags[veskblock::groupPitch];
    const bool ownPosition = perVoiceWork && flags[veskblock::groupPosition];
    constexpr int pitchRow = veskblock::perVoiceRow (veskblock::targets::pitch);
    constexpr int levelRow = veskblock::perVoiceRow (veskblock::targets::voiceLevel);
    const bool level = perVoiceWork && flags[veskblock::groupLevel];
    const bool ownFm = perVoiceWork && flags[veskblock::groupFm] && s.fmOn;
    constexpr int fmRows[] = { veskblock::perVoiceRow (492), veskblock::perVoiceRow (493), veskblock::perVoiceRow (495),
                               veskblock::perVoiceRow (496) };

    // The global slots' weights move from the last block's to this block's where they changed.
    const auto fastSum = [&r, this] (size_t row, bool ramp, float at, const std::array<float, 12>& values, bool& routed)
    {
        const int t = veskblock::kFastTargets[row];
        float sum = 0.0f;
        for (int k = 0; k < veskblock::routingSlots; ++k)
        {
            float w = r.fastCoeff[row][(size_t) k];
            if (ramp)
                w = r.fastCoeffPrev[row][(size_t) k] + (w - r.fastCoeffPrev[row][(size_t) k]) * at;
            if (w == 0.0f)
                continue;
            routed = true;
            sum += w * remapSlot (k, t, values[(size_t) k], modEngine.slots[(size_t) k].bipolar);
        }
        float x = r.xy[(size_t) t];
        if (r.rampFlags[3])
            x = r.xyPrev[(size_t) t] + (x - r.xyPrev[(size_t) t]) * at;
        routed = routed || x != 0.0f;
        return sum + x;
    };

    filterValues.advance (end - start);
    std::array<float, 12> slotValues {};
    TableReads shared, own;
    const double runningStart = engineSeconds;
    const float blockLength = (float) juce::jmax (1, blockSamples);
    for (int i = start; i < end; ++i)
    {
        runSampleSlotStep (slotValues);
        const float at = (float) (i + 1) / blockLength;

        bool pitchRouted = false, positionRouted = false;
        const float pitchMod = fastSum ((size_t) veskblock::firstPgRow, r.rampFlags[1], at, slotValues, pitchRouted);
        const float positionMod = fastSum (0, r.rampFlags[0], at, slotValues, positionRouted);
        s.pitch = e.pitch.getNextValue();
        if (pitchRouted)
            s.pitch = juce::jlimit (-144.0f, 144.0f, s.pitch + pitchMod);
        s.pitchRatio = std::exp2 ((double) s.pitch / 12.0);
        s.position = juce::jlimit (0.0f, 1.0f, e.position.getNextValue() + (positionRouted ? positionMod : 0.0f));
        s.spread = e.posSpread.getNextValue();
        s.blur = e.blur.getNextValue();
        s.fmAmount = e.fmAmount.getNextValue();
        s.fmFineRatio = (float) std::exp2 ((double) e.fmFine.getNextValue() / 1200.0);
        const float fixed = e.fmFixed.getNextValue();
        s.fmFixedHz = fixed > 0.0f ? std::pow (10.0, 4.0 * (double) juce::jmin (fixed, 1.0f)) : 0.0;
        s.fmFeedback = e.fmFeedback.getNextValue();
        s.fmPhaseOffset = e.fmPhase.getNextValue();
        const float fade = filterSwitch.advance();
        const float sectionGain = filterSwitch.sectionActive ? fade : 1.0f;

        if (s.current == nullptr)
            continue;

        s.fade = juce::jmin (1.0f, fadeAtBlockStart + (float) i * fadeStep);
        s.previous = (previousSet != nullptr && s.fade < 1.0f) ? previousSet : nullptr;
        shared.at (s, s.position, s.spread);

        const double runningTime = runningStart + (double) i / e.sampleRate;
        const float blockLevelDb = e.voiceLevelOffsetBefore + (e.voiceLevelOffset - e.voiceLevelOffsetBefore) * at;
        float l = 0.0f, rr = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            auto& v = voiceAt (k);
            if (! v.isActive())
                continue;
            smoothVoice (v, s);
            followDetune (v, s);
            followGlide (v, s);
            const float envelope = advanceVoiceEnvelopes (v);
            if (perVoiceWork)
                sumVoiceOffsets (v, at, runVoiceSlotStep (v, slotValues, runningTime));

            double ratio = s.pitchRatio;
            if (ownPitch)
                ratio = std::exp2 ((double) juce::jlimit (-144.0f, 144.0f, s.pitch + v.offsetOf (pitchRow)) / 12.0);
            const TableReads* read = &shared;
            if (ownPosition && v.offsetOf (0) != 0.0f)
            {
                own.at (s, juce::jlimit (0.0f, 1.0f, s.position + v.offsetOf (0)), s.spread);
                read = &own;
            }
            float amp = amplitude (v, envelope);
            const float levelDb = blockLevelDb + (level ? v.offsetOf (levelRow) : 0.0f);
            if (levelDb != 0.0f)
                amp *= levelDb > -100.0f ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
            if (ownFm)
            {
                // The voice's own FM offsets on the shared values.
                SampleShared fm = s;
                fm.fmAmount = juce::jlimit (0.0f, 1.0f, s.fmAmount + v.offsetOf (fmRows[0]));
                fm.fmFineRatio = s.fmFineRatio * (float) std::exp2 ((double) v.offsetOf (fmRows[1]) / 1200.0);
                fm.fmFeedback = juce::jlimit (0.0f, 1.0f, s.fmFeedback + v.offsetOf (fmRows[2]));
                fm.fmPhaseOffset = juce::jlimit (0.0f, 1.0f, s.fmPhaseOffset + v.offsetOf (fmRows[3]));
                renderVoiceSample (v, fm, *read, ratio, amp, l, rr);
            }
            else
            {
                renderVoiceSample (v, s, *read, ratio, amp, l, rr);
            }
            ++v.samplesSinceStart;
        }
        l *= sectionGain;
        rr *= sectionGain;

        if (outR != nullptr)
        {
            outL[i] += l;
            outR[i] += rr;
        }
        else
        {
            outL[i] += 0.5f * (l + rr);
        }
    }
}
