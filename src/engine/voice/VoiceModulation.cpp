/*
 * Sums each voice's routed slot values into v.offsets, one entry per row of kPerVoiceTargets, and
 * derives that voice's envelope settings, unison gain and pan from them. sumVoiceOffsets fills the
 * offsets; rebuildVoiceEnvelope reads them directly, while unisonBlockStep reads the copies kept
 * in blendOffset and widthOffset. Flags in routing.voiceModFlags decide per target group whether a
 * voice uses its own value or the shared one in voiceEngine. Offsets therefore have to be summed
 * before the envelopes advance or the unison targets are set, or those work from the previous
 * sums.
 */
#include "engine/voice/VoicePool.h"

#include <cmath>

// Per-voice targets: the voice's three envelopes with their own settings
// when per-voice routings reach the envelope times, the sums of its
// per-voice routings (ramped under the eco control rate), and the unison
// gain and pan the block sets from WIDTH and BLEND.

namespace
{
using Voice = VeskAudioProcessor::Voice;
using veskblock::kPerVoiceTargets;
using veskblock::perVoiceRow;
constexpr int numSlots = Voice::numSlots;

constexpr int filterEnvRow = perVoiceRow (7), ampEnvRow = perVoiceRow (11), filter2EnvRow = perVoiceRow (488);
constexpr int detuneRow = perVoiceRow (23), widthRow = perVoiceRow (24), blendRow = perVoiceRow (25);
// Each envelope takes four consecutive rows in the order attack, decay, sustain, release, and a
// negative row would index outside v.offsets.
static_assert (filterEnvRow >= 0 && ampEnvRow == filterEnvRow + 4 && filter2EnvRow >= 0);

/** Rows whose offsets hold between eco computations instead of ramping. */
constexpr bool isEnvelopeRow (int row) noexcept
{
    const auto g = kPerVoiceTargets[(size_t) row].group;
    return g == veskblock::groupAmpEnv || g == veskblock::groupFilterEnv || g == veskblock::groupFilter2Env;
}
} // namespace

// Rebuilds only when one of the voice's four offsets or the generation has changed, so the
// parameter reads are skipped while modulation stands still. `firstRow` indexes v.offsets,
// `firstTarget` numbers the matching targets, and `cache` must hold four floats.
void VeskAudioProcessor::rebuildVoiceEnvelope (Voice& v, tarvol::EnvConfig& config, const tarvol::EnvConfig& global,
                                               int firstRow, int firstTarget, float* cache, int& cacheEpoch,
                                               const float* blockOffsets) noexcept
{
    // The cache holds only the voice's own offsets, so a change in the parameters or
    // `blockOffsets` shows up here through the generation alone.
    bool changed = cacheEpoch != voiceEngine.envGeneration;
    for (int i = 0; i < 4 && ! changed; ++i)
        changed = cache[i] != v.offsets[(size_t) (firstRow + i)];
    if (! changed)
        return;

    const auto& p = paramCache.paramPtrs;
    const veskparams::ValuePtr filter[] = { p.fattack, p.fdecay, p.fsustain, p.frelease };
    const veskparams::ValuePtr amp[] = { p.aattack, p.adecay, p.asustain, p.arelease };
    const veskparams::ValuePtr filter2[] = { p.f2_fattack, p.f2_fdecay, p.f2_fsustain, p.f2_frelease };
    const auto* values = firstRow == ampEnvRow ? amp : firstRow == filterEnvRow ? filter : filter2;

    // Copying the shared config first brings along its other settings, such as the mode; only the
    // four fields below become the voice's own.
    config = global;
    float* fields[] = { &config.attack, &config.decay, &config.sustain, &config.release };
    for (int i = 0; i < 4; ++i)
    {
        const float voiceOffset = v.offsets[(size_t) (firstRow + i)];
        // Block and voice offsets are added before the read, so the limits below apply to their
        // combined result. Index 2 is sustain, a level from 0 to 1; the times never fall below
        // 0.001.
        const float x = blockModulatedRead (firstTarget + i, values[i], blockOffsets[i] + voiceOffset, true);
        *fields[i] = i == 2 ? juce::jlimit (0.0f, 1.0f, x) : juce::jlimit (0.001f, 30.0f, x);
        cache[i] = voiceOffset;
    }
    cacheEpoch = voiceEngine.envGeneration;
}

// An envelope that is bypassed or whose filter is off counts as shared even when its group is
// routed, which spares the rebuild.
VeskAudioProcessor::VoiceEnvelopeOwnership VeskAudioProcessor::voiceEnvelopeOwnership() const noexcept
{
    const auto& flags = routing.voiceModFlags;
    return { flags[veskblock::groupAmpEnv] && ! voiceEngine.ampEnvBypassed, flags[veskblock::groupFilterEnv],
             filterSwitch.filter2WasActive && flags[veskblock::groupFilter2Env] };
}

// Steps the voice's envelopes once and returns the amp level. Any rebuild comes before the step,
// so the step already uses the new settings.
float VeskAudioProcessor::advanceVoiceEnvelopes (Voice& v) noexcept
{
    auto& e = voiceEngine;
    const double rate = e.sampleRate;
    const auto own = voiceEnvelopeOwnership();
    const bool ownAmp = own.amp, ownFilter = own.filter;
    // Both caches share one array, filter in entries 0 to 3 and amp from 4, but each has its own
    // epoch, so rebuilding one does not mark the other as current.
    if (ownAmp)
        rebuildVoiceEnvelope (v, v.ampEnvConfig, e.ampEnv, ampEnvRow, 11, v.envCache.data() + 4, v.envEpoch[0],
                              e.envOffsets.data() + 4);
    if (ownFilter)
        rebuildVoiceEnvelope (v, v.filterEnvConfig, e.filterEnv, filterEnvRow, 7, v.envCache.data(), v.envEpoch[1],
                              e.envOffsets.data());
    const float level = tarvol::envAdvanceInline (v.ampEnv, ownAmp ? v.ampEnvConfig : e.ampEnv, rate);
    tarvol::envAdvanceInline (v.filterEnv, ownFilter ? v.filterEnvConfig : e.filterEnv, rate);

    // While filter 2 is off its envelope is not stepped and keeps its state.
    if (filterSwitch.filter2WasActive)
    {
        const bool own2 = own.filter2;
        if (own2)
            rebuildVoiceEnvelope (v, v.filter2EnvConfig, e.filter2Env, filter2EnvRow, 488, v.env2Cache.data(),
                                  v.envEpoch[2], e.env2Offsets.data());
        tarvol::envAdvanceInline (v.filter2Env, own2 ? v.filter2EnvConfig : e.filter2Env, rate);
    }
    return level;
}

// With `computing` false the routings are not read: under eco the offsets move one step along
// their ramps, otherwise they hold.
void VeskAudioProcessor::sumVoiceOffsets (Voice& v, float blockPosition, bool computing) noexcept
{
    const auto& r = routing;
    const auto& flags = r.voiceModFlags;
    const bool eco = modEngine.ecoControlRate;
    bool addSteps = eco;
    v.offsetsClear = false;

    if (computing)
    {
        std::array<float, kPerVoiceTargets.size()> sums {};
        const bool rampFirstRows = r.rampFlags[2];
        std::array<bool, numSlots> bipolarSlots {};
        for (int s = 0; s < numSlots; ++s)
            bipolarSlots[(size_t) s] = modEngine.slots[(size_t) s].bipolar;
        const veskmod::RoutingRemaps::VoiceSlots view { v.slotValue, r.perVoiceSlot, bipolarSlots,
                                                        (double) v.samplesSinceStart / voiceEngine.sampleRate,
                                                        modTransport.tempo };
        const bool timed = remaps.timeRemapCount() > 0;
        for (int s = 0; s < numSlots; ++s)
        {
            if (! r.perVoiceSlot[(size_t) s])
                continue;
            const float w = v.slotValue[(size_t) s];
            const bool bipolar = modEngine.slots[(size_t) s].bipolar;
            for (size_t row = 0; row < kPerVoiceTargets.size(); ++row)
            {
                // Rows of groups without a flag keep a sum of 0.
                if (! flags[(size_t) kPerVoiceTargets[row].group])
                    continue;
                float k = r.voiceAmount[row][(size_t) s];
                // Amounts glide from the previous to the current one across the block, only for
                // the rows voiceAmountPrev covers. From 0.2 to 0.6 at position 0.25 gives 0.3.
                if (row < r.voiceAmountPrev.size() && rampFirstRows)
                {
                    const float before = r.voiceAmountPrev[row][(size_t) s];
                    k = before + (k - before) * blockPosition;
                }
                if (k != 0.0f)
                {
                    const int t = kPerVoiceTargets[row].target;
                    sums[row] += k * (timed ? remaps.remapVoice (s, t, w, bipolar, view) : remapSlot (s, t, w, bipolar));
                }
            }
        }

        // Under the eco control rate the sums become ramp targets 16 samples
        // ahead; the first computation of a voice takes them at once.
        const bool jump = ! eco || ! v.ecoRampsReady;
        for (size_t row = 0; row < sums.size(); ++row)
        {
            // Envelope rows jump because a ramp would change their offsets at each step and force
            // rebuildVoiceEnvelope to rebuild every time.
            if (jump || isEnvelopeRow ((int) row))
            {
                v.offsets[row] = sums[row];
                v.offsetStep[row] = 0.0f;
            }
            else
            {
                // One sixteenth of the distance left, measured from where the offset stands now:
                // from 0 to 0.8 the step is 0.05. The first step is added in this same call, so
                // the target is reached after 15 more; without a new computation by then the ramp
                // would run past it.
                v.offsetStep[row] = (sums[row] - v.offsets[row]) * 0.0625f;
            }
        }
        // Computing with eco off clears this, so the first computation after eco returns jumps
        // again instead of ramping.
        v.ecoRampsReady = eco;
        if (jump)
            addSteps = false;
    }

    if (addSteps)
        for (size_t row = 0; row < v.offsets.size(); ++row)
            v.offsets[row] += v.offsetStep[row];

    // Copies of groups without a flag are left as they were; unisonBlockStep checks the same flags
    // before reading blend and width.
    if (flags[veskblock::groupDetune])
        v.detuneOffset = v.offsets[(size_t) detuneRow];
    if (flags[veskblock::groupWidth])
        v.widthOffset = v.offsets[(size_t) widthRow];
    if (flags[veskblock::groupBlend])
        v.blendOffset = v.offsets[(size_t) blendRow];
}

void VeskAudioProcessor::unisonBlockStep() noexcept
{
    const auto& b = voiceEngine.block;
    if (b.glideMode == 2)
        return; // the MONO voice keeps its note-start placement
    const auto& flags = routing.voiceModFlags;
    const int count = voicePool->inUse();
    for (int i = 0; i < count; ++i)
    {
        auto& v = voiceAt (i);
        if (! v.isActive())
            continue;
        // The voice's offset is added to the raw value and limited afterwards, so an offset can
        // pull back a value that lies beyond the range.
        const float blend = flags[veskblock::groupBlend] ? juce::jlimit (0.0f, 1.0f, b.blendRaw + v.blendOffset) : b.blend;
        const float width = flags[veskblock::groupWidth] ? juce::jlimit (0.0f, 1.0f, b.widthRaw + v.widthOffset) : b.width;
        const float p = v.unisonSpread;
        // BLEND lowers the outer voices only: at spread 0 a voice keeps its full share, while at
        // spread 1 it gets 0.1 of it with blend 0, 0.55 with blend 0.5 and all of it with blend 1.
        v.gainTarget = v.velocityShare * (1.0f - 0.9f * (1.0f - blend) * std::abs (p));
        // Constant-power pan: width * p from -1 to 1 maps to an angle from 0 to half pi. In the
        // centre both gains are 1 thanks to the sqrt2 factor; at 1 the left is 0 and the right
        // about 1.414.
        const float angle = (1.0f + width * p) * 0.5f * juce::MathConstants<float>::halfPi;
        v.panGainTarget = { std::cos (angle) * juce::MathConstants<float>::sqrt2,
                            std::sin (angle) * juce::MathConstants<float>::sqrt2 };
        v.panTarget = width * p;
    }
}
