/*
 * Once per block, this code turns parameters and the modulation sums in routing.shared into plain
 * numbers for the voices to render with. prepareBlockSettings drives it: envelopes first, then
 * glide, unison and FM offsets, then the filter enables and configuration, and last the filter and
 * voice sound values. The readers share one test, whether a target has a drawn curve in force,
 * because that decides if an offset joins the value before or after the curve. After a state
 * reload the smoothed filter levels jump instead of ramping.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"

#include <cmath>

// The block's voice settings: the envelope configurations with their
// modulation, the filter section's enables and configuration fade, and the
// modulation of the unison values, all read once before the voices render.

namespace
{
namespace tg = veskblock::targets;
using veskblock::VoiceModGroup;

// The envelope constants are the targets of each attack. readEnvelopeSettings adds 0 to 3 for
// decay, sustain and release, so those targets must stay consecutive: 7 to 10, 11 to 14 and 488 to
// 491.
constexpr int fattack = 7, aattack = 11, f2attack = 488, glideTime = 5;

/** The time multiplier of an envelope's X10 switch (1 without the parameter). */
float timeMultiplier (veskparams::ValuePtr x10) noexcept
{
    return x10 != nullptr && x10->load (std::memory_order_relaxed) > 0.5f ? 10.0f : 1.0f;
}
} // namespace

// Gives the value before its curve when the target's flag is 1 and a curve is loaded, the same
// form blockModulatedRead passes to throughValueFrom. In all other cases, a null pointer included,
// the result is that of readCurved.
float VeskAudioProcessor::rawIfCurved (int t, veskparams::ValuePtr raw) const noexcept
{
    const auto* param = targetCurveParam (t);
    if (raw != nullptr && param != nullptr && param->curveFlag.load() == 1 && param->curve.load() != nullptr)
        return raw->load (std::memory_order_relaxed);
    return readCurved (raw);
}

// Cutoff, resonance and envelope amount are passed on without their shared offsets; only keytrack
// has its offset added here.
void VeskAudioProcessor::readFilterValues (bool filter2Active, bool reload) noexcept
{
    const auto& p = paramCache.paramPtrs;
    const auto& shared = routing.shared;
    // The offset is added plainly and the sum clamped, so 0.8 with an offset of 0.5 gives 1.0.
    const auto keytrack = [&] (int t, veskparams::ValuePtr v)
    { return juce::jlimit (0.0f, 1.0f, blockModulatedRead (t, v, shared[(size_t) t], false)); };

    filterValues.filters[0].set (rawIfCurved (1, p.cutoff), rawIfCurved (2, p.resonance), rawIfCurved (3, p.filtenv),
                                 keytrack (27, p.keytrack), readCurved (p.keytrack_anchor), reload);
    auto& f2 = filterValues.filters[1];
    const float values[] = { rawIfCurved (484, p.f2_cutoff), rawIfCurved (485, p.f2_resonance), rawIfCurved (486, p.f2_filtenv),
                             keytrack (487, p.f2_keytrack), readCurved (p.f2_keytrack_anchor) };
    // An inactive filter 2 still takes the current parameter values, but through snapTo.
    if (filter2Active)
        f2.set (values[0], values[1], values[2], values[3], values[4], reload);
    else
        f2.snapTo (values[0], values[1], values[2], values[3], values[4]);

    // The modulation targets of the two resonators lie six apart, so inharm is 549 and then 555.
    // The gains sit side by side at 566 and 567.
    for (int f = 0; f < 2; ++f)
    {
        const auto& reso = paramCache.filtReso[(size_t) f];
        auto& r = filterValues.resonator[(size_t) f];
        const auto read = [&] (int t, veskparams::ValuePtr v, float lo, float hi)
        { return juce::jlimit (lo, hi, blockModulatedRead (t, v, shared[(size_t) t], false)); };
        // The mode count takes no modulation. It is truncated before the clamp, so 0.9 becomes 0
        // and then 1.
        r.modes = juce::jlimit (1, 32, (int) readCurved (reso.modes));
        r.inharm = read (549 + 6 * f, reso.inharm, -1.0f, 1.0f);
        r.damp = read (550 + 6 * f, reso.damp, -1.0f, 1.0f);
        r.pos = read (551 + 6 * f, reso.pos, 0.0f, 1.0f);
        r.excite = read (552 + 6 * f, reso.excite, 0.0f, 1.0f);
        r.spread = read (553 + 6 * f, reso.spread, 0.0f, 1.0f);
        r.mix = read (554 + 6 * f, reso.mix, 0.0f, 1.0f);
        r.autoGain = readCurved (paramCache.filtResoAutoGain[(size_t) f]) > 0.5f;
        r.gainDb = read (566 + f, paramCache.filtResoGain[(size_t) f], -24.0f, 24.0f);
    }
}

// With a drawn curve in force, the offset goes in with the raw value and onTop is ignored.
// Otherwise onTop chooses between applyModOffsetOnTop and a plain sum, which callers clamp
// themselves.
float VeskAudioProcessor::blockModulatedRead (int t, veskparams::ValuePtr raw, float offset, bool onTop) const noexcept
{
    const float curved = readCurved (raw);
    const auto* param = targetCurveParam (t);
    if (raw != nullptr && param != nullptr && param->curveFlag.load() == 1 && param->curve.load() != nullptr)
        return throughValueFrom (t, raw->load (std::memory_order_relaxed), offset);
    return onTop ? applyModOffsetOnTop (t, curved, offset) : curved + offset;
}

// base and offsets must each have room for four floats, in the order attack, decay, sustain,
// release. They keep the unmodulated value and its offset apart, both unclamped, while config gets
// the combined, clamped result.
void VeskAudioProcessor::readEnvelopeSettings (tarvol::EnvConfig& config, const EnvelopeParams& params, int firstTarget,
                                               float* base, float* offsets) noexcept
{
    const auto& shared = routing.shared;
    float* fields[] = { &config.attack, &config.decay, &config.sustain, &config.release };
    for (int i = 0; i < 4; ++i)
    {
        const int t = firstTarget + i;
        base[i] = readCurved (params.values[(size_t) i]);
        offsets[i] = shared[(size_t) t];
        const float v = blockModulatedRead (t, params.values[(size_t) i], offsets[i], true);
        // Times stay within 1 ms .. 30 s, the sustain within 0..1.
        *fields[i] = i == 2 ? juce::jlimit (0.0f, 1.0f, v) : juce::jlimit (0.001f, 30.0f, v);
    }
    // The X10 factor is kept apart from the times, so the 30 s limit applies before it.
    config.timeScale = timeMultiplier (params.x10);
    params.shape->applyTo (config);
}

void VeskAudioProcessor::prepareBlockSettings (int numSamples) noexcept
{
    counters.elapsedSamples += numSamples;
    auto& e = voiceEngine;
    const auto& p = paramCache.paramPtrs;
    const auto& flags = routing.voiceModFlags;
    const bool reload = stateReplacedThisBlock;

    // Envelopes.
    readEnvelopeSettings (e.filterEnv, { { p.fattack, p.fdecay, p.fsustain, p.frelease }, p.fenvtimex, &filterShape },
                          fattack, e.envBase.data(), e.envOffsets.data());
    // The amp envelope uses entries 4 to 7 of the arrays whose first four belong to the filter
    // envelope.
    readEnvelopeSettings (e.ampEnv, { { p.aattack, p.adecay, p.asustain, p.arelease }, p.aenvtimex, &ampShape },
                          aattack, e.envBase.data() + 4, e.envOffsets.data() + 4);
    const bool filter2Active = mirrors.filter2Active.load (std::memory_order_relaxed);
    if (filter2Active)
        readEnvelopeSettings (e.filter2Env,
                              { { p.f2_fattack, p.f2_fdecay, p.f2_fsustain, p.f2_frelease }, p.f2_fenvtimex, &filter2Shape },
                              f2attack, e.env2Base.data(), e.env2Offsets.data());
    if (flags[veskblock::groupFilterEnv] || flags[veskblock::groupAmpEnv] || flags[veskblock::groupFilter2Env])
        ++e.envGeneration;
    e.ampEnvBypassed = mirrors.ampEnvBypass.load (std::memory_order_relaxed);
    // This must follow the amp envelope's read, since it overwrites those results. envBase and
    // envOffsets still hold the parameter's values.
    if (e.ampEnvBypassed)
    {
        // A fixed gate: opens in 2 ms, closes in 3 ms.
        auto& a = e.ampEnv;
        a.attack = 0.002f;
        a.decay = 0.001f;
        a.sustain = 1.0f;
        a.release = 0.003f;
        a.timeScale = 1.0f;
    }
    // The old offset is saved before the next line replaces it. Going from 0.2 to 0.5 leaves 0.2
    // and 0.5; after a reload both are 0.5.
    e.voiceLevelOffsetBefore = reload ? routing.shared[(size_t) tg::voiceLevel] : e.voiceLevelOffset;
    e.voiceLevelOffset = routing.shared[(size_t) tg::voiceLevel];

    // Glide, unison, spread, blur and FM: the modulation the renderer's block start adds.
    const auto& shared = routing.shared;
    auto& m = e.modulation;
    // Unlike the fields below, this holds the whole modulated time, not an offset; -1 marks a
    // block without glide modulation.
    m.glideSeconds = shared[glideTime] != 0.0f ? blockModulatedRead (glideTime, p.glidetime, shared[glideTime], true) : -1.0f;
    m.detune = shared[23];
    m.width = shared[24];
    m.blend = shared[25];
    m.posSpread = shared[26];
    m.blur = shared[428];
    m.fmAmount = shared[(size_t) tg::fmAmount];
    m.fmFine = shared[493];
    m.fmFixed = shared[494];
    m.fmFeedback = shared[495];
    m.fmPhase = shared[496];
    m.fmClean = shared[(size_t) tg::fmClean];
    m.fmPerVoice = flags[veskblock::groupFmAmount];
    m.fmUpAmount = routing.fmUpAmount;

    // The filter section: its enables and the fade around a configuration change.
    auto& f = filterSwitch;
    const bool sectionBypassed = mirrors.filterBypass.load (std::memory_order_relaxed);
    const bool filter1Bypassed = mirrors.filter1Bypass.load (std::memory_order_relaxed);
    const bool filter2Bypassed = mirrors.filter2Bypass.load (std::memory_order_relaxed);
    // With nothing routed to target 512 the switch rests at on, so a new routing that starts
    // between the thresholds begins with filter 2 on.
    if (! filter2Active || ! anyActiveRoutingTo (512))
    {
        f.f2SwitchState = true;
    }
    else
    {
        // The gap between the thresholds stops a sum hovering near 0.5 from toggling the filter:
        // 0.6 turns it on, 0.5 then keeps it on, and 0.4 turns it off.
        const float m = routing.shared[512];
        if (m > 0.55f)
            f.f2SwitchState = true;
        else if (m < 0.45f)
            f.f2SwitchState = false;
    }
    f.f2SwitchThisBlock = f.f2SwitchState;
    const bool filter2On = filter2Active && f.f2SwitchThisBlock && ! filter2Bypassed;
    // A state just loaded (a fresh instance's first block among them) takes
    // its enables at once, as it takes the filter values: a filter that is on
    // filters the first note from its first sample rather than fading in.
    const auto enable = [reload] (veskblock::LinearSmoother& level, bool on) {
        if (reload)
            level.jumpTo (on ? 1.0f : 0.0f);
        else
            level.setTarget (on ? 1.0f : 0.0f);
    };
    enable (f.filter1Level, ! filter1Bypassed);
    enable (f.filter2Level, filter2On);
    enable (f.sectionLevel, ! sectionBypassed);

    // A level still ramping counts as active, so a filter that was switched off keeps running
    // until its fade ends.
    const auto ramping = [] (const veskblock::LinearSmoother& s) { return s.countdown > 0; };
    f.sectionActive = ! sectionBypassed || ramping (f.sectionLevel);
    const bool filter1Active = f.sectionActive && (! filter1Bypassed || ramping (f.filter1Level));
    const bool filter2Running = f.sectionActive && (filter2On || ramping (f.filter2Level));
    // This tests filter2Active, not filter2On, so it can stay true while the bypass or the
    // modulated switch holds filter 2 off.
    f.filter2SectionActive = f.sectionActive && (filter2Active || ramping (f.filter2Level));
    // Voices are cleared only in the block where a filter stops running. The comparison needs the
    // previous block's flags, which are therefore updated after both checks.
    if (f.filter1WasActive && ! filter1Active)
        for (int i = 0; i < voicePool->size(); ++i)
            (*voicePool)[i].sound.clearFilter (0);
    if (f.filter2WasActive && ! filter2Running)
        for (int i = 0; i < voicePool->size(); ++i)
            (*voicePool)[i].resetFilter2();
    f.filter1WasActive = filter1Active;
    f.filter2WasActive = filter2Running;

    const auto integer = [this] (veskparams::ValuePtr v) { return (int) readCurved (v); };
    // Starting from the applied configuration leaves entries 4 to 8 unchanged while filter 2 is
    // inactive, so its parameters cannot cause a configuration change then.
    veskblock::FilterSwitch::Config wanted = f.applied;
    wanted[0] = integer (p.filttype);
    wanted[1] = integer (p.filtslope);
    wanted[2] = integer (p.filtstages);
    // Type 9 puts the resonator's material in this entry in place of the shift, so the type must
    // be read first.
    wanted[3] = integer (wanted[0] == 9 ? paramCache.filtReso[0].material : p.filtshift);
    if (filter2Active)
    {
        wanted[4] = integer (p.f2_filttype);
        wanted[5] = integer (p.f2_filtslope);
        wanted[6] = integer (p.f2_filtstages);
        wanted[7] = integer (wanted[4] == 9 ? paramCache.filtReso[1].material : p.f2_filtshift);
        wanted[8] = integer (p.filt2route);
    }
    f.request (wanted, filter1Active, filter2Running, reload);
    // Both reads run even while the section is bypassed.
    readFilterValues (filter2Active, reload);
    readVoiceSoundValues (reload);
}
