#include "engine/voice/FilterSection.h"
#include "engine/voice/OscillatorPhase.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoiceFilterControls.h"
#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoicePool.h"
#include "engine/voice/VoiceResoSetup.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "engine/voice/VoiceSmoothing.h"
#include "engine/voice/VoiceSoundPath.h"
#include "processor/StaticTables.h"

#include <cmath>
#include <limits>

// The segment renderer, in short runs of samples: for each sample of a run
// the MOD slots' values and the global values first (pitch and position
// with their per-sample modulation, the filter section's enables and fade,
// BODY), then the sounding voices a group at a time through the run: each
// voice's smoothing, detune, glide, envelopes, per-voice modulation, FM and
// table read, AIR and MESH, the filter section, amplitude, level and pan,
// and its phase advance. Voices through steady settings take the plain
// run, which does only what they still need. While any effect runs per
// voice, each voice's sound collects in its own buffers and the voices'
// effect copies run after the sample loop.

namespace
{
using Voice = VeskAudioProcessor::Voice;

constexpr double kPhaseUnitsPerRadian = 325.94932345220167; // 2048 / (2 pi)

using veskvoice::SampleFrame;
using veskvoice::wrapPhase;
using veskvoice::SampleShared;
using veskvoice::smoothingSettled;
using veskvoice::smoothVoice;

double fractional (double x) noexcept { return x - std::floor (x); }

/** f of a float, worked out again only when the argument differs from the last call's. */
template <typename F>
auto remembered (F f) noexcept
{
    return [f, last = std::numeric_limits<float>::quiet_NaN(), value = decltype (f (0.0f)) {}] (float x) mutable
    {
        if (! (x == last))
        {
            last = x;
            value = f (x);
        }
        return value;
    };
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

/** Whether followDetune leaves the voice as it is through a stretch: its
    target holds (no per-voice detune modulation moves it), the voice has
    reached it, and what is applied lies within the step it waits for. */
bool detuneSettled (const Voice& v, const SampleShared& s) noexcept
{
    if (v.unisonSpread == 0.0f)
        return true;
    if (s.ownDetune)
        return false;
    return v.detuneTarget == v.unisonSpread * s.detune && std::abs (v.detuneTarget - v.detuneApplied) <= 1.0e-4f;
}

/** Steps the voice's envelopes in place when every one of them is held in
    its sustain stage on the shared settings; false leaves all of them to
    advanceVoiceEnvelopes. */
bool stepHeldEnvelopes (Voice& v, const veskvoice::VoiceEngineState& e, bool filter2, const tarvol::HeldSustainStep& held,
                        float& level) noexcept
{
    using Step = tarvol::HeldSustainStep;
    if (! Step::applies (v.ampEnv, e.ampEnv) || ! Step::applies (v.filterEnv, e.filterEnv)
        || (filter2 && ! Step::applies (v.filter2Env, e.filter2Env)))
        return false;
    level = held (v.ampEnv, e.ampEnv);
    held (v.filterEnv, e.filterEnv);
    if (filter2)
        held (v.filter2Env, e.filter2Env);
    return true;
}

/** Runs the FM modulator one sample; returns the carrier's read phase and sets its gain. */
double runFm (Voice& v, const SampleShared& s, const veskvoice::PositionReads& read, double pitchRatio, float& fmGain) noexcept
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
        amp *= veskvoice::stealFadeGain (n, v.stealFadeTotal);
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

double phaseStep (const Voice& v, double pitchRatio) noexcept { return pitchRatio * v.phaseInc * v.pitchBendRatio; }

/** The voice's level in dB glides (3 ms) toward the block value plus its own offset; returns its gain. */
float voiceLevelGain (Voice& v, float targetDb, float coef3ms) noexcept
{
    auto& level = v.sound.levelDb;
    if (! v.sound.levelStarted)
    {
        level = targetDb;
        v.sound.levelStarted = true;
    }
    else
    {
        level += (targetDb - level) * coef3ms;
    }
    if (std::abs (level) < 1.0e-6f)
    {
        level = 0.0f;
        return 1.0f;
    }
    // Far below audibility the level still keeps a trace, it never multiplies by 0.
    return std::pow (10.0f, (level < -96.0f ? -96.0f : juce::jmin (level, 24.0f)) / 20.0f);
}
/** Pan gains from the block's two pan lanes (knob plus global modulation),
    the voice's own pan offsets (gliding 3 ms), its morph position, which
    blends the lanes, and its unison pan. Engine mode A or B alone makes both
    lanes take that engine's offset. */
void panGains (Voice& v, const std::array<float, 2>& lanes, const std::array<float, 2>& own, int engineMode, float morph,
               float coef3ms, float& left, float& right) noexcept
{
    auto& offset = v.sound.panOffset;
    for (size_t q = 0; q < 2; ++q)
    {
        offset[q] = v.sound.panStarted ? offset[q] + (own[q] - offset[q]) * coef3ms : own[q];
        if (std::abs (offset[q]) < 1.0e-9f)
            offset[q] = 0.0f;
    }
    v.sound.panStarted = true;
    const float a = engineMode == 2 ? offset[1] : offset[0];
    const float b = engineMode == 0 ? offset[0] : offset[1];
    const float laneA = juce::jlimit (0.0f, 1.0f, lanes[0] + a), laneB = juce::jlimit (0.0f, 1.0f, lanes[1] + b);
    kPanLaw.gains (2.0f * (laneA + (laneB - laneA) * morph) - 1.0f + v.pan, left, right);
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

    // The voices' own effect buffers hold a bounded stretch: longer segments run in parts.
    const auto& fx = fxBlock.settings;
    const bool anyPoly = fx.saturate.poly || fx.grind.poly || fx.chorus.poly || fx.delay.poly;
    constexpr int polyChunk = veskvoice::PolyEffects::chunk;
    for (int from = start; from < start + length; from += polyChunk)
    {
        const int n = anyPoly ? juce::jmin (polyChunk, start + length - from) : length;
        renderStretch (buffer, from, n, anyPoly);
        if (anyPoly)
            runPolyEffects (buffer, from, juce::jmin (n, buffer.getNumSamples() - from));
        if (! anyPoly)
            break;
    }
}

void VeskAudioProcessor::renderStretch (juce::AudioBuffer<float>& buffer, int start, int length, bool anyPoly) noexcept
{
    auto& e = voiceEngine;
    const auto& b = e.block;
    const auto& r = routing;
    const auto& flags = r.voiceModFlags;
    SampleShared base; // what holds through the stretch; each sample adds its own values
    base.current = tablePickup.current();
    base.sampleRate = e.sampleRate;
    base.coef8ms = (float) e.coef8ms;
    base.coef20ms = (float) e.coef20ms;
    base.glideCoef = b.glideCoef;
    base.listenGlideCoef = e.listenGlideCoef[listenFollow.snapActive ? 1 : 0];
    base.detune = b.detune;
    base.detuneRaw = b.detuneRaw;
    base.ownDetune = flags[veskblock::groupDetune];
    base.fmOn = b.fm.on;
    base.fmMode = b.fm.mode;
    base.fmSelf = b.fmSelf;
    base.fbSmooth = b.fbSmooth;
    base.fmRatio = b.fm.ratio;

    const auto* previousSet = tablePickup.previous();
    const float fadeAtBlockStart = tablePickup.fade();
    const float fadeStep = 1.0f / (float) juce::jmax (1, tablePickup.fadeSamples());

    const int end = juce::jmin (start + length, buffer.getNumSamples());
    float* outL = buffer.getWritePointer (0);
    float* outR = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const int count = voicePool->inUse();

    // Per-voice modulation runs only where some per-voice slot reaches a voice.
    const bool perVoiceWork = r.voiceModPresent || flags[veskblock::groupPosition] || flags[veskblock::groupFilter]
                              || flags[veskblock::groupPan] || flags[veskblock::groupFilter2]
                              || flags[veskblock::groupFilter2Env] || flags[veskblock::groupFm];
    const bool ecoRampsLapse = ! modEngine.ecoControlRate || ! perVoiceWork;
    const bool ownPitch = perVoiceWork && flags[veskblock::groupPitch];
    const bool ownPosition = perVoiceWork && flags[veskblock::groupPosition];
    constexpr int pitchRow = veskblock::perVoiceRow (veskblock::targets::pitch);
    constexpr int levelRow = veskblock::perVoiceRow (veskblock::targets::voiceLevel);
    const bool level = perVoiceWork && flags[veskblock::groupLevel];
    const bool ownFm = perVoiceWork && flags[veskblock::groupFm] && base.fmOn;
    constexpr int fmRows[] = { veskblock::perVoiceRow (492), veskblock::perVoiceRow (493), veskblock::perVoiceRow (495),
                               veskblock::perVoiceRow (496) };

    // The filter section: filter rows of the voices' offsets, the fast rows of the global slots.
    const std::array<bool, 2> ownFilter { perVoiceWork && flags[veskblock::groupFilter],
                                          perVoiceWork && flags[veskblock::groupFilter2] };
    const bool ownReso = perVoiceWork && flags[veskblock::groupReso];
    constexpr int filterRows[2][3] = { { veskblock::perVoiceRow (1), veskblock::perVoiceRow (3), veskblock::perVoiceRow (2) },
                                       { veskblock::perVoiceRow (484), veskblock::perVoiceRow (486), veskblock::perVoiceRow (485) } };
    constexpr size_t fastFilterRows[2][3] = { { 1, 3, 2 }, { 8, 10, 9 } };
    constexpr int resoFirstRow = veskblock::perVoiceRow (549);
    const bool eco = modEngine.ecoFilterRate;
    const int resoInterval = modEngine.ecoControlRate ? 32 : 8;
    auto& fs = filterSwitch;
    const bool sectionOn = fs.sectionActive;
    veskvoice::FilterSectionShared runningSection;
    veskvoice::BodyBands body;
    runningSection.sampleRate = e.sampleRate;
    runningSection.body = &body;
    runningSection.filter2InUse = fs.filter2WasActive;
    const bool filter1InUse = fs.filter1WasActive;
    const float coef30ms = e.coef30ms;

    // AIR and MESH.
    auto& sv = soundValues;
    veskvoice::AirSample runningAir;
    runningAir.meshOn = sv.meshOn;
    runningAir.lowpassCoef = e.airLowpassCoef;
    runningAir.tables = &meshTables;
    const std::array<int, 2> airRows { veskblock::perVoiceRow (28), veskblock::perVoiceRow (29) };
    const std::array<int, 2> meshRows { veskblock::perVoiceRow (478), veskblock::perVoiceRow (479) };
    const bool ownAir = perVoiceWork && flags[veskblock::groupAir];
    const bool ownMesh = perVoiceWork && flags[veskblock::groupMesh];
    const bool ownPan = perVoiceWork && flags[veskblock::groupPan];
    const std::array<int, 2> panRows { veskblock::perVoiceRow (473), veskblock::perVoiceRow (474) };

    // One pass over the pool: each voice is far from the next in memory.
    // Voices start only at events, which end a stretch: the ones sounding
    // now are the only ones that can sound in it (some may end on the way).
    auto& pool = *voicePool;
    int soundingCount = 0;
    for (int k = 0; k < count; ++k)
    {
        auto& v = pool[k];
        if (ecoRampsLapse)
            v.ecoRampsReady = false;
        if (! sv.meshOn && v.isActive())
            v.sound.mesh.resetPending = 1;
        auto* poly = v.sound.poly.get();
        if (anyPoly && poly != nullptr && (v.isActive() || v.polyTail > 0))
            poly->beginSegment (end - start);
        if (! anyPoly)
            v.polyTail = 0;
        if (v.isActive())
            pool.soundingVoices[(size_t) soundingCount++] = &v;
    }

    // The slots each fast row takes weights from in this stretch: a slot
    // whose weight is 0 both in the last block and in this one adds nothing
    // anywhere on the ramp between them.
    constexpr size_t fastRows = veskblock::kFastTargets.size();
    std::array<std::array<int, veskblock::routingSlots>, fastRows> rowSlots;
    std::array<int, fastRows> rowSlotCount {};
    for (size_t row = 0; row < fastRows; ++row)
        for (int k = 0; k < veskblock::routingSlots; ++k)
            if (r.fastCoeff[row][(size_t) k] != 0.0f || r.fastCoeffPrev[row][(size_t) k] != 0.0f)
                rowSlots[row][(size_t) rowSlotCount[row]++] = k;
    // The slots something reads sample by sample: a fast row, or the voices
    // where they run their per-voice slots.
    std::array<bool, veskblock::routingSlots> readEachSample {};
    if (perVoiceWork)
        readEachSample = r.perVoiceSlot;
    for (size_t row = 0; row < fastRows; ++row)
        for (int j = 0; j < rowSlotCount[row]; ++j)
            readEachSample[(size_t) rowSlots[row][(size_t) j]] = true;

    // The global slots' weights move from the last block's to this block's where they changed.
    const auto fastSum = [&r, &rowSlots, &rowSlotCount, this] (size_t row, bool ramp, float at, const std::array<float, 12>& values,
                                                              bool& routed)
    {
        const int t = veskblock::kFastTargets[row];
        float sum = 0.0f;
        for (int j = 0; j < rowSlotCount[row]; ++j)
        {
            const int k = rowSlots[row][(size_t) j];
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

    // Settings usually hold still over a stretch: their exponentials are worked out again only when they move.
    auto pitchRatio = remembered ([] (float pitch) { return std::exp2 ((double) pitch / 12.0); });
    auto fineRatio = remembered ([] (float cents) { return (float) std::exp2 ((double) cents / 1200.0); });
    auto fixedHz = remembered ([] (float fixed)
                                     { return fixed > 0.0f ? std::pow (10.0, 4.0 * (double) juce::jmin (fixed, 1.0f)) : 0.0; });

    veskvoice::PositionReads sharedReads;
    // The sets stay put for the whole stretch, so the shared contexts change only with position, spread or fade.
    struct
    {
        bool valid = false;
        float position = 0.0f, spread = 0.0f;
        const VeskTableSet* previous = nullptr;
    } sharedFor;
    float lastPosition = base.position;
    // What holds through the stretch for each of them, worked out once.
    for (int k = 0; k < soundingCount; ++k)
    {
        const auto& v = *pool.soundingVoices[(size_t) k];
        pool.smoothingSettled[(size_t) k] = smoothingSettled (v, base);
        pool.detuneSettled[(size_t) k] = detuneSettled (v, base);
    }
    const tarvol::HeldSustainStep heldStep (e.sampleRate);
    const bool sharedEnvelopes = ! voiceEnvelopeOwnership().any();
    const bool filter2Envelope = fs.filter2WasActive;
    const double runningStart = engineSeconds;
    const float blockLength = (float) juce::jmax (1, blockSamples);
    // The samples run in short runs: first what every voice of each sample
    // shares, then the voices a group at a time through the whole run, so a
    // group's memories stay in the cache from one sample to the next. A
    // per-voice slot reads the global slots' state of its own sample, so with
    // per-voice work the voices take each sample as soon as it is worked out.
    // Global pan modulation glides 3 ms toward its routed sum, sounding or not.
    const auto followPanModulation = [&] (float at, const std::array<float, 12>& slotValues) -> const std::array<float, 2>&
    {
        auto& m = sv.panModulation;
        for (size_t q = 0; q < 2; ++q)
        {
            bool routed = false;
            const float target = fastSum (6 + q, r.rampFlags[1], at, slotValues, routed);
            m[q] += (target - m[q]) * (float) e.coef3ms;
            if (std::abs (m[q]) < 1.0e-9f)
                m[q] = 0.0f;
        }
        return m;
    };
    // With no voice sounding, a sample only moves what carries over to the
    // next one (the slots, smoothers, filter switch and pan glide) and the
    // position the display shows; nothing is worked out for voices.
    const bool silent = soundingCount == 0;
    const auto frameOfSample = [&] (int i, SampleFrame& frame)
    {
        auto& s = frame.s;
        s = base;
        auto& slotValues = frame.slotValues;
        auto& filterBlock = frame.filterBlock;
        auto& panLanes = frame.panLanes;
        runSampleSlotStep (slotValues, readEachSample);
        const float at = (float) (i + 1) / blockLength;

        bool positionRouted = false;
        const float positionMod = fastSum (0, r.rampFlags[0], at, slotValues, positionRouted);
        s.pitch = e.pitch.getNextValue();
        if (! silent)
        {
            bool pitchRouted = false;
            const float pitchMod = fastSum ((size_t) veskblock::firstPgRow, r.rampFlags[1], at, slotValues, pitchRouted);
            if (pitchRouted)
                s.pitch = juce::jlimit (-144.0f, 144.0f, s.pitch + pitchMod);
            s.pitchRatio = pitchRatio (s.pitch);
        }
        s.position = juce::jlimit (0.0f, 1.0f, e.position.getNextValue() + (positionRouted ? positionMod : 0.0f));
        s.spread = e.posSpread.getNextValue();
        s.blur = e.blur.getNextValue();
        s.fmAmount = e.fmAmount.getNextValue();
        s.fmFineRatio = fineRatio (e.fmFine.getNextValue());
        s.fmFixedHz = fixedHz (e.fmFixed.getNextValue());
        s.fmFeedback = e.fmFeedback.getNextValue();
        s.fmPhaseOffset = e.fmPhase.getNextValue();

        // Filter section values of this sample.
        const float sectionFade = fs.advance();
        if (silent)
        {
            filterValues.advance (1);
            sv.advance();
            if (sv.panOn)
                followPanModulation (at, slotValues);
            lastPosition = s.position;
            frame.sounds = false;
            return;
        }
        runningSection.fade = sectionFade;
        runningSection.g1 = filter1InUse ? fs.filter1Level.current : 0.0f;
        runningSection.g2 = runningSection.filter2InUse ? fs.filter2Level.current : 0.0f;
        runningSection.gs = fs.sectionLevel.current;
        for (int f = 0; f < 2; ++f)
            runningSection.setting[(size_t) f] = { fs.applied[(size_t) (4 * f)], fs.applied[(size_t) (4 * f + 1)],
                                            fs.applied[(size_t) (4 * f + 2)], fs.applied[(size_t) (4 * f + 3)] };
        runningSection.parallel = fs.applied[8] == 1;
        filterValues.advance (1);
        for (size_t f = 0; f < 2; ++f)
        {
            auto& fb = filterValues.filters[f];
            std::array<float, 3> mod {};
            for (size_t q = 0; q < 3; ++q)
            {
                bool routed = false;
                const size_t row = fastFilterRows[f][q];
                mod[q] = fastSum (row, r.rampFlags[f == 0 ? 0 : 1], at, slotValues, routed);
            }
            filterBlock[f] = { juce::jlimit (0.0f, 1.0f, fb.cutoff.current + mod[0]),
                               juce::jlimit (-1.0f, 1.0f, fb.filterEnv.current + mod[1]),
                               juce::jlimit (0.0f, 1.0f, fb.resonance.current + mod[2]), fb.keytrack.current,
                               fb.keytrackAnchor.current };
        }
        const bool runFilter1 = sectionOn && runningSection.g1 > 0.0f;
        const bool runFilter2 = sectionOn && runningSection.filter2InUse && runningSection.g2 > 0.0f;
        const bool anyReso = (runFilter1 && runningSection.setting[0].type == veskvoice::filterReso)
                          || (runFilter2 && runningSection.setting[1].type == veskvoice::filterReso);

        sv.advance();
        runningSection.bodyOn = sv.bodyOn;
        if (sv.bodyOn)
        {
            if ((i - start) % 32 == 0)
                body.compute ({ sv.bodyFrequency[0].current, sv.bodyFrequency[1].current, sv.bodyFrequency[2].current },
                              sv.bodyQ.current, e.sampleRate);
            runningSection.bodyMix = sv.bodyMix.current;
            runningSection.bodyGain = { sv.bodyGain[0].current, sv.bodyGain[1].current, sv.bodyGain[2].current };
        }
        panLanes = {};
        if (sv.panOn)
        {
            const auto& m = followPanModulation (at, slotValues);
            const int mode = sv.engineMode;
            panLanes = { sv.pan[0].current + (mode == 2 ? m[1] : m[0]), sv.pan[1].current + (mode == 0 ? m[0] : m[1]) };
        }
        for (size_t k = 0; k < 2; ++k)
        {
            runningAir.level[k] = sv.air[k].current;
            runningAir.colour[k] = sv.airColour[k].current;
            runningAir.mesh[k] = sv.mesh[k].current;
        }

        frame.runFilter1 = runFilter1;
        frame.runFilter2 = runFilter2;
        frame.anyReso = anyReso;
        frame.section = runningSection;
        frame.body = body;
        frame.section.body = &frame.body;
        frame.air = runningAir;
        frame.at = at;
        lastPosition = s.position;
        frame.sounds = s.current != nullptr;
        if (! frame.sounds)
            return;

        s.fade = juce::jmin (1.0f, fadeAtBlockStart + (float) i * fadeStep);
        s.previous = (previousSet != nullptr && s.fade < 1.0f) ? previousSet : nullptr;
        if (! sharedFor.valid || sharedFor.position != s.position || sharedFor.spread != s.spread
            || sharedFor.previous != s.previous)
        {
            sharedReads.at (*s.current, s.previous, s.position, s.spread);
            sharedFor = { true, s.position, s.spread, s.previous };
        }

        const double runningTime = runningStart + (double) i / e.sampleRate;
        const float blockLevelDb = e.voiceLevelOffsetBefore + (e.voiceLevelOffset - e.voiceLevelOffsetBefore) * at;
        frame.reads = sharedReads;
        frame.runningTime = runningTime;
        frame.blockLevelDb = blockLevelDb;
    };

    // The sounding voices firstVoice..endVoice on one sample; they add what they play to l and rr.
    const auto voicesOfSample = [&] (const SampleFrame& frame, int i, int firstVoice, int endVoice, float& l, float& rr)
    {
        const auto& s = frame.s;
        const auto& shared = frame.reads;
        const auto& section = frame.section;
        const auto& filterBlock = frame.filterBlock;
        const auto& panLanes = frame.panLanes;
        const auto& air = frame.air;
        const auto& slotValues = frame.slotValues;
        const bool runFilter1 = frame.runFilter1, runFilter2 = frame.runFilter2, anyReso = frame.anyReso;
        const veskvoice::VoiceResoSample resoSample { &section,   &filterBlock, &filterValues.resonator,   &e,
                                                      runFilter1, runFilter2,   modEngine.ecoControlRate, &pool.resoShapes };
        const float at = frame.at, blockLevelDb = frame.blockLevelDb;
        const double runningTime = frame.runningTime;
        // Three passes over the sounding voices: their controls, envelopes and
        // FM; then every table read, which don't depend on one another and so
        // overlap in the core; then each voice's chain after its oscillator.
        int pendingCount = 0;
        bool anyOwnRead = false;
        for (int k = firstVoice; k < endVoice; ++k)
        {
            auto& v = *pool.soundingVoices[(size_t) k];
            if (! v.isActive())
                continue;
            if (! pool.smoothingSettled[(size_t) k])
                smoothVoice (v, s);
            if (! pool.detuneSettled[(size_t) k])
                followDetune (v, s);
            followGlide (v, s);
            auto& request = pool.pendingReads[(size_t) pendingCount];
            request.voice = &v;
            if (! sharedEnvelopes || ! stepHeldEnvelopes (v, e, filter2Envelope, heldStep, request.envelope))
                request.envelope = advanceVoiceEnvelopes (v);
            if (perVoiceWork)
                sumVoiceOffsets (v, at, runVoiceSlotStep (v, slotValues, runningTime));

            double ratio = s.pitchRatio;
            if (ownPitch)
                ratio = std::exp2 ((double) juce::jlimit (-144.0f, 144.0f, s.pitch + v.offsetOf (pitchRow)) / 12.0);
            const veskvoice::PositionReads* read = &shared;
            float morph = s.position;
            if (ownPosition && v.offsetOf (0) != 0.0f)
            {
                morph = juce::jlimit (0.0f, 1.0f, s.position + v.offsetOf (0));
                auto& own = pool.ownReads[(size_t) pendingCount];
                own.at (*s.current, s.previous, morph, s.spread);
                read = &own;
                anyOwnRead = true;
            }

            if (ownFm)
            {
                // The voice's own FM offsets on the shared values.
                SampleShared fm = s;
                fm.fmAmount = juce::jlimit (0.0f, 1.0f, s.fmAmount + v.offsetOf (fmRows[0]));
                fm.fmFineRatio = s.fmFineRatio * (float) std::exp2 ((double) v.offsetOf (fmRows[1]) / 1200.0);
                fm.fmFeedback = juce::jlimit (0.0f, 1.0f, s.fmFeedback + v.offsetOf (fmRows[2]));
                fm.fmPhaseOffset = juce::jlimit (0.0f, 1.0f, s.fmPhaseOffset + v.offsetOf (fmRows[3]));
                request.phase = runFm (v, fm, *read, ratio, request.readGain);
            }
            else
            {
                request.phase = runFm (v, s, *read, ratio, request.readGain);
            }
            // A fundamental past Nyquist would fold back: the read fades out instead.
            request.readGain *= veskvoice::foldFade (phaseStep (v, ratio));
            request.read = read;
            request.ratio = ratio;
            request.morph = morph;
            ++pendingCount;
        }

        // The common case: every voice reads the shared contexts, sharp, with no crossfade: one batch per side.
        if (! anyOwnRead && s.blur <= 1.0e-4f && s.previous == nullptr)
        {
            for (int k = 0; k < pendingCount; ++k)
            {
                const auto& request = pool.pendingReads[(size_t) k];
                const auto& v = *request.voice;
                pool.sharpReads[(size_t) k] = { request.phase, v.mipLower, v.mipUpper, v.mipFrac };
            }
            for (int side = 0; side < (shared.stereoRead ? 2 : 1); ++side)
            {
                veskvoice::readSharpBatch (*s.current, side == 0 ? shared.left : shared.right, pool.sharpReads.data(),
                                           pendingCount, pool.sharpOut.data());
                for (int k = 0; k < pendingCount; ++k)
                    pool.sectionVoices[(size_t) k].x[(size_t) side] = pool.sharpOut[(size_t) k] * pool.pendingReads[(size_t) k].readGain;
            }
            if (! shared.stereoRead)
                for (int k = 0; k < pendingCount; ++k)
                    pool.sectionVoices[(size_t) k].x[1] = pool.sectionVoices[(size_t) k].x[0];
        }
        else
        {
            for (int k = 0; k < pendingCount; ++k)
            {
                const auto& request = pool.pendingReads[(size_t) k];
                const auto& read = *request.read;
                auto& x = pool.sectionVoices[(size_t) k].x;
                x[0] = readWithFade (*s.current, s.previous, s.fade, read.left, read.prevLeft, *request.voice, s.blur,
                                     request.phase) * request.readGain;
                x[1] = read.stereoRead ? readWithFade (*s.current, s.previous, s.fade, read.right, read.prevRight,
                                                       *request.voice, s.blur, request.phase) * request.readGain
                                       : x[0];
            }
        }

        for (int k = 0; k < pendingCount; ++k)
        {
            const auto& request = pool.pendingReads[(size_t) k];
            auto& v = *request.voice;
            const auto* read = request.read;
            const double ratio = request.ratio;
            const float morph = request.morph, envelope = request.envelope;
            auto& pending = pool.sectionVoices[(size_t) k];
            float x[2] { pending.x[0], pending.x[1] };
            v.sound.morph = morph;
            const bool stereo = read->stereoRead;
            const int channels = stereo ? 2 : 1;
            const double step = phaseStep (v, ratio);

            if (sv.airOn)
            {
                veskvoice::VoiceAirInput in;
                in.morph = morph;
                for (size_t q = 0; q < 2; ++q)
                {
                    in.levelOffset[q] = ownAir ? v.offsetOf (airRows[q]) : 0.0f;
                    in.meshOffset[q] = ownMesh ? v.offsetOf (meshRows[q]) : 0.0f;
                }
                in.oscillator = 0.5f * (x[0] + x[1]);
                in.periodSamples = (float) (2048.0 / juce::jmax (step, 1.0e-9));
                if (sv.meshOn)
                {
                    const auto& c = read->left;
                    const auto& table = s.current->tables[(size_t) juce::jlimit (0, (int) s.current->tables.size() - 1, c.tableA)];
                    in.frame = { table.bandDb (c.frameA), table.bandDb (c.frameB), c.frameFrac,
                                 table.frameLevel (c.frameA) + (table.frameLevel (c.frameB) - table.frameLevel (c.frameA)) * c.frameFrac,
                                 table.frameCrest (c.frameA) + (table.frameCrest (c.frameB) - table.frameCrest (c.frameA)) * c.frameFrac };
                }
                const float a = veskvoice::airContribution (v.sound, air, in);
                x[0] += a;
                x[1] += a;
            }

            if (sv.harmonic.on && v.fromPattern)
                v.sound.harmonicEmphasis().process (x, channels, sv.harmonic, (float) (step * e.sampleRate / 2048.0), e.sampleRate,
                                          coef30ms);

            pending.state = &v.sound;
            pending.x[0] = x[0];
            pending.x[1] = x[1];
            if (sectionOn)
            {
                auto& controls = pending.values;
                std::array<veskvoice::FilterVoiceOffsets, 2> offsets {};
                for (int f = 0; f < 2; ++f)
                    if (ownFilter[(size_t) f])
                        offsets[(size_t) f] = { v.offsetOf (filterRows[f][0]), v.offsetOf (filterRows[f][1]),
                                                v.offsetOf (filterRows[f][2]) };
                veskvoice::voiceFilterControls (v, frame, offsets, { v.filterEnv.level, v.filter2Env.level }, eco,
                                                v.samplesSinceStart, e.sampleRate, controls, pending.warped);
                if (anyReso && veskvoice::resoSetupDue (v.sound, resoInterval))
                {
                    veskvoice::VoiceResoOffsets own {};
                    if (ownReso)
                        for (size_t f = 0; f < 2; ++f)
                            for (size_t q = 0; q < 6; ++q)
                                own[f][q] = v.offsetOf (resoFirstRow + 6 * (int) f + (int) q);
                    veskvoice::setupVoiceResos (v.sound, resoSample, controls, own, step, stereo);
                }
            }

            const float amp = amplitude (v, envelope);
            const float levelGain = voiceLevelGain (v, blockLevelDb + (level ? v.offsetOf (levelRow) : 0.0f), (float) e.coef3ms);
            float panLeft = v.panGain[0], panRight = v.panGain[1];
            if (sv.panOn)
                panGains (v, panLanes, { ownPan ? v.offsetOf (panRows[0]) : 0.0f, ownPan ? v.offsetOf (panRows[1]) : 0.0f },
                          sv.engineMode, morph, (float) e.coef3ms, panLeft, panRight);
            pool.pendingOutputs[(size_t) k] = { &v, amp * levelGain * panLeft, amp * levelGain * panRight };

            v.oscPhase = wrapPhase (v.oscPhase + step);
            ++v.samplesSinceStart;
        }

        // The filter section of every voice of this sample: they share its settings and channel count.
        const int channels = shared.stereoRead ? 2 : 1;
        if (sectionOn)
        {
            if (pool.laneFilters)
                veskvoice::runFilterSectionLanes (pool.sectionVoices.data(), pendingCount, section, channels);
            else
                for (int k = 0; k < pendingCount; ++k)
                {
                    auto& pending = pool.sectionVoices[(size_t) k];
                    veskvoice::runFilterSection (*pending.state, section, pending.values, pending.x, channels);
                }
        }
        for (int k = 0; k < pendingCount; ++k)
        {
            const auto& pending = pool.sectionVoices[(size_t) k];
            const auto& out = pool.pendingOutputs[(size_t) k];
            auto& v = *out.voice;
            const float vl = pending.x[0] * out.gainLeft, vr = pending.x[channels - 1] * out.gainRight;
            v.followInput = 0.5f * (vl + vr); // what a follower of this voice hears next sample

            if (auto* poly = v.sound.poly.get(); anyPoly && poly != nullptr)
            {
                poly->buffer[0][(size_t) (i - start)] = vl;
                poly->buffer[1][(size_t) (i - start)] = vr;
                poly->rendered = true;
            }
            else
            {
                l += vl;
                rr += vr;
            }
        }

    };

    constexpr int frameRun = veskvoice::frameRunLength;
    auto& frames = pool.frames;
    const int run = perVoiceWork ? 1 : frameRun;
    const int group = perVoiceWork ? juce::jmax (1, soundingCount) : veskvoice::voiceGroupSize;
    veskvoice::PlainRunSettings plain;
    plain.engine = &e;
    plain.held = heldStep;
    plain.sectionOn = sectionOn;
    plain.laneFilters = pool.laneFilters;
    plain.ecoFilters = eco;
    plain.airOn = sv.airOn;
    plain.panOn = sv.panOn;
    plain.harmonicOn = sv.harmonic.on;
    plain.polyEffects = anyPoly;
    plain.sharedEnvelopes = sharedEnvelopes;
    plain.filter2Envelope = filter2Envelope;
    plain.resonator = &filterValues.resonator;
    plain.ecoControl = modEngine.ecoControlRate;
    plain.resoInterval = resoInterval;
    plain.resoShapes = &pool.resoShapes;
    plain.scratch = pool.plainRun.get();
    for (int from = start; from < end; from += run)
    {
        const int n = juce::jmin (run, end - from);
        std::array<float, frameRun> sumL, sumR;
        for (int j = 0; j < n; ++j)
        {
            frameOfSample (from + j, frames[(size_t) j]);
            sumL[(size_t) j] = sumR[(size_t) j] = 0.0f;
        }
        const bool framesPlain = run > 1 && ! silent && veskvoice::framesArePlain (frames.data(), n, plain);
        // Whether voice k may run plain through the run's last `remaining` samples.
        const auto voicePlain = [&] (int k, int remaining) {
            const auto& v = *pool.soundingVoices[(size_t) k];
            auto& settled = pool.detuneSettled[(size_t) k];
            settled = settled || detuneSettled (v, base);
            return veskvoice::voiceIsPlain (v, settled, plain, remaining);
        };
        // Voices first..last-1, every one plain (`plainNow`) or none: those
        // not yet plain (a unison copy's detune reaching its spread, a
        // glide) go sample by sample until they all are, then plainly on.
        const auto renderVoices = [&] (int first, int last, bool plainNow) {
            const auto allPlain = [&] (int remaining) {
                for (int k = first; k < last; ++k)
                    if (! voicePlain (k, remaining))
                        return false;
                return true;
            };
            int j = 0;
            for (; j < n && ! plainNow; ++j)
            {
                if (frames[(size_t) j].sounds)
                    voicesOfSample (frames[(size_t) j], from + j, first, last, sumL[(size_t) j], sumR[(size_t) j]);
                plainNow = framesPlain && j + 1 < n && allPlain (n - j - 1);
            }
            if (j < n)
                veskvoice::runPlain (pool.soundingVoices.data() + first, last - first, frames.data() + j, n - j, plain,
                                     sumL.data() + j, sumR.data() + j);
        };
        for (int first = 0; first < soundingCount; first += group)
        {
            // A group's neighbours that are plain, or not, go together (one
            // being stolen leaves the rest plain); each adds its voices to the
            // sums in their order, so the sums come out the same.
            const int last = juce::jmin (first + group, soundingCount);
            for (int segment = first; segment < last;)
            {
                const bool plainHere = framesPlain && voicePlain (segment, n);
                int segmentEnd = segment + 1;
                while (segmentEnd < last && (framesPlain && voicePlain (segmentEnd, n)) == plainHere)
                    ++segmentEnd;
                renderVoices (segment, segmentEnd, plainHere);
                segment = segmentEnd;
            }
        }
        for (int j = 0; j < n; ++j)
        {
            if (! frames[(size_t) j].sounds)
                continue;
            const int i = from + j;
            const float l = sumL[(size_t) j], rr = sumR[(size_t) j];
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

    // The table display marks each sounding voice's own position, or the
    // shared one; only the first `shown` are written and read.
    std::array<float, maxVoices> positions;
    int shown = 0;
    if (ownPosition)
    {
        for (int k = 0; k < count; ++k)
            if (const auto& v = voiceAt (k); v.isActive() && ! v.listenVoice)
                veskvoice::collectDistinct (positions.data(), shown, maxVoices, v.sound.morph);
    }
    else
    {
        positions[0] = lastPosition;
        shown = 1;
    }
    displayPositions.publish (positions.data(), shown);
    if (end > start)
        publishPlayheads (lastPosition);
}
