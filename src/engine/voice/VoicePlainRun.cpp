#include "engine/voice/VoicePlainRun.h"

#include "engine/voice/OscillatorPhase.h"
#include "engine/voice/VoiceEngineState.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceLanes.h"
#include "engine/voice/VoicePlainScratch.h"
#include "engine/voice/VoicePlainSection.h"
#include "engine/voice/VoiceSmoothing.h"
#include "engine/voice/VoiceSoundPath.h"
#include "engine/voice/WideLanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

// Notes through steady settings are most of what a synth plays: their
// voices need no glide or modulation work, only the phase, the table read,
// the envelopes, the filter and the gains. Here those run voice by voice
// through a whole run of samples and the filters in SIMD lanes through it,
// instead of every voice's whole path at every sample; once a voice's
// envelopes and gains stand still in sustain, they are not stepped at all.

namespace veskvoice
{
namespace
{
using Voice = VeskAudioProcessor::Voice;

/** Whether filter 1 runs alone through the run as one state-variable type,
    fully enabled, without BODY or a settings fade: then its lanes take the
    whole run with no more of the section around them. */
bool filter1Spans (const SampleFrame* frames, int count) noexcept
{
    const auto& first = frames[0].section;
    for (int j = 0; j < count; ++j)
    {
        const auto& f = frames[j];
        const auto& section = f.section;
        if (! f.runFilter1 || f.runFilter2 || f.anyReso || section.g1 < 1.0f || section.gs < 1.0f || section.fade < 1.0f
            || section.bodyOn || ! isStateVariableType (section.setting[0].type)
            || section.setting[0] != first.setting[0])
            return false;
    }
    return true;
}

/** Whether the held step leaves every envelope of the voice where it is. */
bool envelopesStill (const Voice& v, const PlainRunSettings& settings) noexcept
{
    const auto& e = *settings.engine;
    const auto& held = settings.held;
    return held.leavesStill (v.ampEnv, e.ampEnv) && held.leavesStill (v.filterEnv, e.filterEnv)
        && (! settings.filter2Envelope || held.leavesStill (v.filter2Env, e.filter2Env));
}

/** Whether two envelopes stand exactly alike, to the bit: one run then steps both alike. */
bool sameEnvelope (const tarvol::EnvState& a, const tarvol::EnvState& b) noexcept
{
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    const auto wide = [] (double x) { return std::bit_cast<std::uint64_t> (x); };
    return a.stage == b.stage && a.precise == b.precise && bits (a.level) == bits (b.level)
        && bits (a.holdLeft) == bits (b.holdLeft) && bits (a.stageTime) == bits (b.stageTime)
        && bits (a.startLevel) == bits (b.startLevel) && bits (a.progress) == bits (b.progress)
        && bits (a.heldSustain) == bits (b.heldSustain) && wide (a.progressPrecise) == wide (b.progressPrecise)
        && wide (a.stageTimePrecise) == wide (b.stageTimePrecise)
        && wide (a.holdLeftPrecise) == wide (b.holdLeftPrecise);
}

/** A voice's envelopes as they stood before a run. */
struct EnvelopesBefore
{
    tarvol::EnvState amp, filter, filter2;

    /** Whether the voice's envelopes stand exactly as these stood. */
    bool standFor (const Voice& v, bool filter2Envelope) const noexcept
    {
        return sameEnvelope (v.ampEnv, amp) && sameEnvelope (v.filterEnv, filter)
            && (! filter2Envelope || sameEnvelope (v.filter2Env, filter2));
    }
};

/** The held step on an envelope it leaves still, after its stage clock moved on to `stageTime`. */
void holdEnvelope (tarvol::EnvState& s, float stageTime) noexcept
{
    s.stageTime = stageTime;
    s.level = s.startLevel = s.heldSustain;
}

/** A voice's left and right gains from its amp envelope's level, gain,
    steal fade (1 when not fading) and pan gains: on floats for one voice,
    on lanes for several. */
template <typename Value>
VESK_LANES_INLINE void gainsOf (Value level, Value gain, Value fade, Value panLeft, Value panRight, Value& left,
                                Value& right) noexcept
{
    const Value amp = level * gain * fade;
    left = amp * panLeft;
    right = amp * panRight;
}

/** A fade gain of 1 for every voice of a group, for runs where none fades. */
constexpr std::array<float, voiceGroupSize> unfaded = [] {
    std::array<float, voiceGroupSize> r {};
    for (auto& x : r)
        x = 1.0f;
    return r;
}();

/** The smoothed values of a group's voices, voice k in lane k (0 past the voices). */
struct GainRows
{
    using Row = std::array<float, voiceGroupSize>;
    alignas (64) Row gain {}, panLeft {}, panRight {}, pan {}, rank {};
    alignas (64) Row gainTo {}, panLeftTo {}, panRightTo {}, panTo {}, rankTo {};
    /** Per voice: its gain and pan smoothing stand still (true past the voices, whose rows are 0). */
    std::array<bool, voiceGroupSize> settled {};
};

/** Whether the gains and pans of the lanes from k to k + width all stand still. */
inline bool groupSettled (const GainRows& r, int k, int width) noexcept
{
    for (int i = k; i < k + width; ++i)
        if (! r.settled[(size_t) i])
            return false;
    return true;
}

/** The chord ranks of a group's voices and their targets, voice k in lane k (0 past the voices). */
struct RankRows
{
    alignas (64) GainRows::Row rank {}, rankTo {};
};

/** One chain of chord-rank steps through the run, on the lanes of W from voice k. */
template <typename W>
VESK_LANES_INLINE void smoothRanksFrom (float* ranks, const float* targets, int k, const SampleFrame* frames,
                                        int count) noexcept
{
    W rank = W::load (ranks + k);
    const W rankTo = W::load (targets + k);
    for (int j = 0; j < count; ++j)
        rank = smoothedStep (rank, rankTo, W::splat (frames[j].s.coef20ms));
    rank.store (ranks + k);
}

/** The chord ranks' smoothing through a run on the lanes of V (a whole
    number of registers over `lanes` voices): each voice's chain of steps as
    on its own path. Four registers step side by side, so their chains overlap. */
template <typename V>
VESK_LANES_INLINE void smoothRanksOf (float* ranks, const float* targets, int lanes, const SampleFrame* frames,
                                      int count) noexcept
{
    using Four = LaneBlock<4, V>;
    int k = 0;
    for (; k + Four::width <= lanes; k += Four::width)
        smoothRanksFrom<Four> (ranks, targets, k, frames, count);
    for (; k < lanes; k += V::width)
        smoothRanksFrom<V> (ranks, targets, k, frames, count);
}

/** smoothedGains' steps on the lanes of V, a register of voices at a time
    through the whole run (each voice's chain of steps as on its own path),
    over `lanes` voices (a whole number of registers). A register whose gains
    and pans all stand still only multiplies them by the levels. */
template <typename V>
VESK_LANES_INLINE void smoothGainsOf (GainRows& r, int lanes, const SampleFrame* frames, int count, const float* levels,
                                      const float* fades, float* left, float* right) noexcept
{
    constexpr int stride = voiceGroupSize;
    // The registers whose gains stand still go a sample at a time across
    // them, along the rows: a register of one sample after another would
    // write a new line of each row at every sample.
    std::array<int, voiceGroupSize> still;
    int stillCount = 0;
    for (int k = 0; k < lanes; k += V::width)
        if (groupSettled (r, k, V::width))
            still[(size_t) stillCount++] = k;
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < stillCount; ++i)
        {
            const int k = still[(size_t) i], at = j * stride + k;
            const V fade = V::load (fades != nullptr ? fades + at : unfaded.data() + k);
            V l, rt;
            gainsOf (V::load (levels + at), V::load (r.gain.data() + k), fade, V::load (r.panLeft.data() + k),
                     V::load (r.panRight.data() + k), l, rt);
            l.store (left + at);
            rt.store (right + at);
        }
    for (int k = 0; k < lanes; k += V::width)
    {
        if (groupSettled (r, k, V::width))
            continue;
        V gain = V::load (r.gain.data() + k), panLeft = V::load (r.panLeft.data() + k);
        V panRight = V::load (r.panRight.data() + k), pan = V::load (r.pan.data() + k);
        const V gainTo = V::load (r.gainTo.data() + k), panLeftTo = V::load (r.panLeftTo.data() + k);
        const V panRightTo = V::load (r.panRightTo.data() + k), panTo = V::load (r.panTo.data() + k);
        for (int j = 0; j < count; ++j)
        {
            const V coef8ms = V::splat (frames[j].s.coef8ms);
            gain = smoothedStep (gain, gainTo, coef8ms);
            panLeft = smoothedStep (panLeft, panLeftTo, coef8ms);
            panRight = smoothedStep (panRight, panRightTo, coef8ms);
            pan = smoothedStep (pan, panTo, coef8ms);
            const int at = j * stride + k;
            const V fade = V::load (fades != nullptr ? fades + at : unfaded.data() + k);
            V l, rt;
            gainsOf (V::load (levels + at), gain, fade, panLeft, panRight, l, rt);
            l.store (left + at);
            rt.store (right + at);
        }
        gain.store (r.gain.data() + k);
        panLeft.store (r.panLeft.data() + k);
        panRight.store (r.panRight.data() + k);
        pan.store (r.pan.data() + k);
    }
    smoothRanksOf<V> (r.rank.data(), r.rankTo.data(), lanes, frames, count);
}

#if VESK_WIDE_LANES_AVX
VESK_AVX_ENTRY void smoothGainsWide (GainRows& r, int voiceCount, const SampleFrame* frames, int count, const float* levels,
                                     const float* fades, float* left, float* right) noexcept
{
    smoothGainsOf<OctoLanes> (r, (voiceCount + 7) / 8 * 8, frames, count, levels, fades, left, right);
}

VESK_AVX512_ENTRY void smoothGainsWidest (GainRows& r, int voiceCount, const SampleFrame* frames, int count,
                                          const float* levels, const float* fades, float* left, float* right) noexcept
{
    smoothGainsOf<HexaLanes> (r, (voiceCount + 15) / 16 * 16, frames, count, levels, fades, left, right);
}

VESK_AVX_ENTRY void smoothRanksWide (RankRows& r, int voiceCount, const SampleFrame* frames, int count) noexcept
{
    smoothRanksOf<OctoLanes> (r.rank.data(), r.rankTo.data(), (voiceCount + 7) / 8 * 8, frames, count);
}

VESK_AVX512_ENTRY void smoothRanksWidest (RankRows& r, int voiceCount, const SampleFrame* frames, int count) noexcept
{
    smoothRanksOf<HexaLanes> (r.rank.data(), r.rankTo.data(), (voiceCount + 15) / 16 * 16, frames, count);
}
#endif

/** The group's smoothing values in rows, and whether each voice's gains stand still. */
void gainRowsOf (Voice* const* voices, int voiceCount, const SampleShared& s, GainRows& r) noexcept
{
    r.settled.fill (true);
    for (size_t k = 0; k < (size_t) voiceCount; ++k)
    {
        const auto& v = *voices[k];
        r.gain[k] = v.gain;
        r.panLeft[k] = v.panGain[0];
        r.panRight[k] = v.panGain[1];
        r.pan[k] = v.pan;
        r.rank[k] = v.chordRank;
        r.gainTo[k] = v.gainTarget;
        r.panLeftTo[k] = v.panGainTarget[0];
        r.panRightTo[k] = v.panGainTarget[1];
        r.panTo[k] = v.panTarget;
        r.rankTo[k] = v.chordRankTarget;
        r.settled[k] = gainsSettled (v, s);
    }
}

/** The group's gains at each sample of a run, from their amp envelopes'
    levels (laid out as the gains): the voices' gain, pan and chord-rank
    smoothing steps sample by sample as on each voice's own path, across the
    voices at once and in registers. A settled voice's stays put. A stolen
    voice's gains fade (`fades`, laid out as the levels, when any voice
    fades) and its fade moves on through the run. The gains past the
    voices are written but mean nothing. */
void smoothedGains (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count, const float* levels,
                    const float* fades, PlainRunScratch::Channels& gains) noexcept
{
    GainRows r;
    gainRowsOf (voices, voiceCount, frames[0].s, r);
#if VESK_WIDE_LANES_AVX
    if (widestLanesAvailable())
        smoothGainsWidest (r, voiceCount, frames, count, levels, fades, gains[0].data(), gains[1].data());
    else if (wideLanesAvailable())
        smoothGainsWide (r, voiceCount, frames, count, levels, fades, gains[0].data(), gains[1].data());
    else
#endif
        smoothGainsOf<Lanes> (r, (voiceCount + Lanes::width - 1) / Lanes::width * Lanes::width, frames, count, levels,
                              fades, gains[0].data(), gains[1].data());
    for (size_t k = 0; k < (size_t) voiceCount; ++k)
    {
        auto& v = *voices[k];
        v.gain = r.gain[k];
        v.panGain = { r.panLeft[k], r.panRight[k] };
        v.pan = r.pan[k];
        v.chordRank = r.rank[k];
    }
}

/** The chord ranks' smoothing through a run of voices whose gains stand still. */
void smoothedRanks (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count) noexcept
{
    RankRows r;
    for (size_t k = 0; k < (size_t) voiceCount; ++k)
    {
        r.rank[k] = voices[k]->chordRank;
        r.rankTo[k] = voices[k]->chordRankTarget;
    }
#if VESK_WIDE_LANES_AVX
    if (widestLanesAvailable())
        smoothRanksWidest (r, voiceCount, frames, count);
    else if (wideLanesAvailable())
        smoothRanksWide (r, voiceCount, frames, count);
    else
#endif
        smoothRanksOf<Lanes> (r.rank.data(), r.rankTo.data(), (voiceCount + Lanes::width - 1) / Lanes::width * Lanes::width,
                              frames, count);
    for (size_t k = 0; k < (size_t) voiceCount; ++k)
        voices[k]->chordRank = r.rank[k];
}
/** The mix's samples four at a time in a Quad. */
struct MixNarrow
{
    using Value = Quad;
    static constexpr int samples = 4;
    /** Row t of the samples from p (rows rowStride apart): four voices of sample t. */
    VESK_LANES_INLINE static Quad row (const float* p, int rowStride, int t) noexcept { return Quad::load (p + t * rowStride); }
    /** One voice's samples from p, rowStride apart. */
    VESK_LANES_INLINE static Quad column (const float* p, int rowStride) noexcept
    {
        return Quad::of (p[0], p[rowStride], p[2 * rowStride], p[3 * rowStride]);
    }
};

#if VESK_WIDE_LANES_AVX
/** Eight at a time in an AVX register: samples 0 .. 3 in its low half, 4 .. 7 in its high one. */
struct MixWide
{
    using Value = Octo;
    static constexpr int samples = 8;
    VESK_AVX static Octo row (const float* p, int rowStride, int t) noexcept
    {
        return Octo::rows (p + t * rowStride, p + (4 + t) * rowStride);
    }
    VESK_AVX static Octo column (const float* p, int rowStride) noexcept
    {
        return Octo::of (MixNarrow::column (p, rowStride), MixNarrow::column (p + 4 * rowStride, rowStride));
    }
};
#endif

/** The gain each voice's samples take in the mix: gains[j * stride + k] at
    sample j of voice k, or, where `levels` is given, its level there times
    its gain and its pan, (levels[j * voiceGroupSize + k] * gains[k]) * pans[k]:
    the very product a gains row would have held, worked out as it is read. */
struct MixGains
{
    const float* gains = nullptr;
    int stride = 0;
    const float* levels = nullptr;
    const float* pans = nullptr;
};

/** Four voices' gains at sample j + t (see MixGains). */
template <typename Mix, bool scaled>
VESK_LANES_INLINE typename Mix::Value gainRowOf (const MixGains& m, int j, int k, int t) noexcept
{
    if constexpr (scaled)
        return (Mix::row (m.levels + j * voiceGroupSize + k, voiceGroupSize, t) * Mix::row (m.gains + k, 0, t))
             * Mix::row (m.pans + k, 0, t);
    else
        return Mix::row (m.gains + j * m.stride + k, m.stride, t);
}

/** One voice's gains from sample j on (see MixGains). */
template <typename Mix, bool scaled>
VESK_LANES_INLINE typename Mix::Value gainColumnOf (const MixGains& m, int j, int k) noexcept
{
    if constexpr (scaled)
        return (Mix::column (m.levels + j * voiceGroupSize + k, voiceGroupSize) * Mix::column (m.gains + k, 0))
             * Mix::column (m.pans + k, 0);
    else
        return Mix::column (m.gains + j * m.stride + k, m.stride);
}

/** Adds each voice's output times its gain into the sum from sample j on,
    Mix::samples samples at a time: sum[j] += out[j * stride + k] * gain (j, k)
    for the voices k in order. Each sample's sum is a chain of adds, so the
    samples' chains run side by side in one register, each adding in the
    same order as it would alone. Returns the first sample left (fewer than
    Mix::samples). */
template <typename Mix, bool scaled>
VESK_LANES_INLINE int mixVoicesIn (int j, const float* out, const MixGains& m, int voiceCount, int count, float* sum) noexcept
{
    using V = typename Mix::Value;
    constexpr int stride = voiceGroupSize;
    for (; j + Mix::samples <= count; j += Mix::samples)
    {
        V acc = V::load (sum + j);
        int k = 0;
        for (; k + 4 <= voiceCount; k += 4)
        {
            // Four voices of each sample, turned so each register holds one voice's samples.
            V x[4], g[4];
            for (int t = 0; t < 4; ++t)
            {
                x[t] = Mix::row (out + j * stride + k, stride, t);
                g[t] = gainRowOf<Mix, scaled> (m, j, k, t);
            }
            V::transpose (x[0], x[1], x[2], x[3]);
            V::transpose (g[0], g[1], g[2], g[3]);
            for (int v = 0; v < 4; ++v)
                acc = acc + x[v] * g[v];
        }
        for (; k < voiceCount; ++k)
            acc = acc + Mix::column (out + j * stride + k, stride) * gainColumnOf<Mix, scaled> (m, j, k);
        acc.store (sum + j);
    }
    return j;
}

#if VESK_WIDE_LANES_AVX
template <bool scaled>
VESK_AVX_ENTRY int mixVoicesWide (const float* out, const MixGains& m, int voiceCount, int count, float* sum) noexcept
{
    return mixVoicesIn<MixWide, scaled> (0, out, m, voiceCount, count, sum);
}
#endif

/** mixVoicesIn in the widest lanes the processor runs, then the samples left one by one. */
template <bool scaled>
void mixVoicesOf (const float* out, const MixGains& m, int voiceCount, int count, float* sum) noexcept
{
    constexpr int stride = voiceGroupSize;
    int j = 0;
#if VESK_WIDE_LANES_AVX
    if (wideLanesAvailable())
        j = mixVoicesWide<scaled> (out, m, voiceCount, count, sum);
#endif
    j = mixVoicesIn<MixNarrow, scaled> (j, out, m, voiceCount, count, sum);
    for (; j < count; ++j)
    {
        float s = sum[j];
        for (int k = 0; k < voiceCount; ++k)
            s += out[j * stride + k]
               * (scaled ? (m.levels[j * stride + k] * m.gains[k]) * m.pans[k] : m.gains[j * m.stride + k]);
        sum[j] = s;
    }
}

void mixVoices (const float* out, const MixGains& m, int voiceCount, int count, float* sum) noexcept
{
    if (m.levels != nullptr)
        mixVoicesOf<true> (out, m, voiceCount, count, sum);
    else
        mixVoicesOf<false> (out, m, voiceCount, count, sum);
}
} // namespace

bool framesArePlain (const SampleFrame* frames, int count, const PlainRunSettings& settings) noexcept
{
    if (count <= 0 || ! settings.laneFilters || settings.airOn || settings.panOn
        || settings.polyEffects || ! settings.sharedEnvelopes)
        return false;
    const auto& first = frames[0];
    for (int j = 0; j < count; ++j)
    {
        const auto& f = frames[j];
        const auto& s = f.s;
        if (! f.sounds || s.previous != nullptr || s.blur > 1.0e-4f || s.fmOn || f.blockLevelDb != 0.0f
            || s.pitchRatio != first.s.pitchRatio || s.position != first.s.position || s.spread != first.s.spread)
            return false;
    }
    return true;
}

bool voiceIsPlain (const Voice& v, bool detuneSettled, const PlainRunSettings& settings, int count) noexcept
{
    // The amp envelope may move, but not into its end within the run: its
    // attack, hold, decay or sustain, and no one-shot decay, or a release
    // that ends after the run. A stolen voice's fade may run, but not to
    // its end, where the voice stops.
    const auto& amp = v.ampEnv;
    const auto& config = settings.engine->ampEnv;
    const bool ampGoesOn = (amp.stage >= 1 && amp.stage <= 4 && config.mode != tarvol::envmode::oneShot)
                        || tarvol::releaseGoesOn (amp, config, settings.engine->sampleRate, count);
    return v.isActive() && detuneSettled && ! v.gliding && ! (v.stealing && v.stealFadeLeft <= count)
        && ! (settings.harmonicOn && v.fromPattern) && (! v.sound.levelStarted || v.sound.levelDb == 0.0f) && ampGoesOn;
}

void runPlain (Voice* const* voices, int voiceCount, const SampleFrame* frames, int count, const PlainRunSettings& settings,
               float* sumL, float* sumR) noexcept
{
    constexpr int stride = voiceGroupSize;
    const auto& e = *settings.engine;
    const auto& f = frames[0];
    const auto& s = f.s;
    const int channels = f.reads.stereoRead ? 2 : 1;

    // Sample j of voice k at [j * stride + k]; the lanes past the voices
    // filter silence with unit controls and are dropped.
    auto& scratch = *settings.scratch;
    float* const in[2] { scratch.in[0].data(), scratch.in[1].data() };
    float* const out[2] { scratch.out[0].data(), scratch.out[1].data() };
    float* const g = scratch.lanes.g.data();
    float* const damping = scratch.lanes.damping.data();
    float* const cutoffHz = scratch.lanes.cutoffHz.data();
    float* const resonance = scratch.lanes.resonance.data();
    for (int j = 0; j < count; ++j)
    {
        const int from = j * stride + voiceCount, to = j * stride + spanLanesTaken (voiceCount);
        for (auto* channel : in)
            std::fill (channel + from, channel + to, 0.0f);
        std::fill (g + from, g + to, 1.0f);
        std::fill (damping + from, damping + to, 1.0f);
    }
    const bool spans = settings.sectionOn && filter1Spans (frames, count);
    const bool held = filterBlockHolds (frames, count, 0);
    const int type = f.section.setting[0].type;
    auto& envelopes = scratch.envelopes;
    auto& gains = scratch.gains;
    // A voice whose envelopes and gains stand still is still: its chord
    // rank, which no gain reads, may move on.
    bool allStill = true, ranksStill = true, allGainsSettled = true;
    for (int k = 0; k < voiceCount; ++k)
    {
        const auto& v = *voices[k];
        const bool settled = gainsSettled (v, s);
        envelopes.still[(size_t) k] = ! v.stealing && envelopesStill (v, settings) && settled;
        allStill = allStill && envelopes.still[(size_t) k];
        allGainsSettled = allGainsSettled && settled;
        ranksStill = ranksStill && smoothingStill (v.chordRank, v.chordRankTarget, s.coef20ms);
    }
    // A stolen voice's fade through the run; it ends after the run (see voiceIsPlain).
    bool anyFades = false;
    for (int k = 0; k < voiceCount; ++k)
        anyFades = anyFades || voices[k]->stealing;
    if (anyFades)
        for (int k = 0; k < voiceCount; ++k)
        {
            auto& v = *voices[k];
            for (int j = 0; j < count; ++j)
                scratch.fades[(size_t) (j * stride + k)] = v.stealing ? stealFadeGain (v.stealFadeLeft - j, v.stealFadeTotal) : 1.0f;
            if (v.stealing)
                v.stealFadeLeft -= count;
        }
    std::array<float, voiceGroupSize> gainLeft, gainRight;
    std::array<int, voiceGroupSize> controlsTaken;
    std::array<VoiceMips, voiceGroupSize> mips;

    // The phases and the held envelopes' stage clocks: each voice's are a
    // chain of adds, so the voices step side by side rather than one after another.
    double* const phases = scratch.phases.data();
    std::array<double, voiceGroupSize> phase, step;
    std::array<float, voiceGroupSize> ampTime {}, filterTime {}, filter2Time {};
    for (int k = 0; k < voiceCount; ++k)
    {
        const auto& v = *voices[k];
        phase[(size_t) k] = v.oscPhase;
        step[(size_t) k] = s.pitchRatio * v.phaseInc * v.pitchBendRatio;
        ampTime[(size_t) k] = v.ampEnv.stageTime;
        filterTime[(size_t) k] = v.filterEnv.stageTime;
        filter2Time[(size_t) k] = v.filter2Env.stageTime;
    }
    const float dt = settings.held.dt;
    bool within = true;
    for (size_t k = 0; k < (size_t) voiceCount; ++k)
        within = within && phase[k] >= 0.0 && phase[k] < 4096.0 && step[k] >= 0.0 && step[k] < 4096.0;
    if (within)
        stepPhasesThroughRun (phase.data(), step.data(), voiceCount, count, phases, stride);
    else
        for (int j = 0; j < count; ++j)
        {
            double* const row = phases + j * stride;
            for (size_t k = 0; k < (size_t) voiceCount; ++k)
            {
                row[k] = phase[k];
                phase[k] = wrapPhase (phase[k] + step[k]);
            }
        }
    // Each clock is a chain of adds through the run; a register of voices
    // steps its chain at a time, so the clocks stay in registers throughout.
    static_assert (voiceGroupSize % Lanes::width == 0);
    for (int k = 0; k < voiceCount; k += Lanes::width)
        for (auto* time : { ampTime.data(), filterTime.data(), filter2Time.data() })
        {
            Lanes t = Lanes::load (time + k);
            for (int j = 0; j < count; ++j)
                t = t + dt;
            t.store (time + k);
        }

    // Every voice reads through the same context: while it holds, its
    // frames and tables are blended once for all of them.
    const bool throughRecord[2] { scratch.blended[0].readyFor (*s.current, f.reads.left),
                                  channels == 2 && scratch.blended[1].readyFor (*s.current, f.reads.right) };

    // The unison copies of a note start together, so their envelopes step
    // alike: a moving voice whose envelopes stand exactly as the last moving
    // voice's stood takes that voice's levels and ends where it ended.
    // With filter 1's lanes alone, only the amp levels are read after the
    // voice's turn: a copy reads its filter levels from the column they
    // stand in, and filter 2's column is not read at all.
    int lastMoving = -1, lastFilterColumn = -1;
    EnvelopesBefore lastBefore;
    // The column of levels each copy takes (-1: its own), copied row by row
    // after every voice had its turn: a row's voices lie side by side.
    std::array<int, voiceGroupSize> levelsOf;
    levelsOf.fill (-1);
    const int copiedRows = spans ? 1 : (settings.filter2Envelope ? 3 : 2);
    bool anyCopies = false;
    for (int k = 0; k < voiceCount; ++k)
    {
        auto& v = *voices[k];
        int filterColumn = k;
        if (envelopes.still[(size_t) k])
        {
            holdEnvelope (v.ampEnv, ampTime[(size_t) k]);
            holdEnvelope (v.filterEnv, filterTime[(size_t) k]);
            if (settings.filter2Envelope)
                holdEnvelope (v.filter2Env, filter2Time[(size_t) k]);
            gainsOf (v.ampEnv.level, v.gain, 1.0f, v.panGain[0], v.panGain[1], gainLeft[(size_t) k], gainRight[(size_t) k]);
            if (! allStill)
                for (int j = 0; j < count; ++j)
                    envelopes.amp[(size_t) (j * stride + k)] = v.ampEnv.level;
        }
        else
        {
            // A copy stands exactly as the last moving voice stood before its
            // run, so that voice's starting point stays the one to match.
            if (lastMoving >= 0 && lastBefore.standFor (v, settings.filter2Envelope))
            {
                const auto& twin = *voices[lastMoving];
                v.ampEnv = twin.ampEnv;
                v.filterEnv = twin.filterEnv;
                if (spans)
                    filterColumn = lastFilterColumn;
                levelsOf[(size_t) k] = levelsOf[(size_t) lastMoving] >= 0 ? levelsOf[(size_t) lastMoving] : lastMoving;
                anyCopies = true;
                if (settings.filter2Envelope)
                    v.filter2Env = twin.filter2Env;
            }
            else
            {
                lastBefore = { v.ampEnv, v.filterEnv, v.filter2Env };
                // Moving envelopes step as on the voice's own path, each through the run.
                tarvol::envAdvanceRun (v.ampEnv, e.ampEnv, e.sampleRate, envelopes.amp.data() + k, count, stride);
                tarvol::envAdvanceRun (v.filterEnv, e.filterEnv, e.sampleRate, envelopes.filter[0].data() + k, count, stride);
                if (settings.filter2Envelope)
                    tarvol::envAdvanceRun (v.filter2Env, e.filter2Env, e.sampleRate, envelopes.filter[1].data() + k, count,
                                           stride);
            }
            if (! settings.filter2Envelope && ! spans)
                for (int j = 0; j < count; ++j)
                    envelopes.filter[1][(size_t) (j * stride + k)] = v.filter2Env.level;
            lastMoving = k;
            lastFilterColumn = filterColumn;
        }
        mips[(size_t) k] = { v.mipLower, v.mipUpper, v.mipFrac };
        for (int c = 0; c < channels; ++c)
            if (throughRecord[c])
                scratch.blended[(size_t) c].blendMips (v.mipLower, v.mipUpper, v.mipFrac);
            else
                readSharpSpan (*s.current, c == 0 ? f.reads.left : f.reads.right, v.mipLower, v.mipUpper, v.mipFrac,
                               phases + k, stride, count, in[c] + k, stride);

        if (spans)
        {
            const bool rests = filterControlsRest (frames, held, 0, envelopes.still[(size_t) k]);
            controlsTaken[(size_t) k] = voiceControlsThroughRun (v, frames, count, settings, 0, rests,
                                                                 envelopes.filterLevels (v, 0, filterColumn),
                                                                 [&] (int j, const FilterRunValues& c) {
                scratch.lanes.set (j, k, c, type, e.sampleRate);
            });
        }

        v.sound.morph = s.position;
        // Plain frames hold the level at 0 dB: a note's level starts there too.
        v.sound.levelDb = 0.0f;
        v.sound.levelStarted = true;
        v.oscPhase = phase[(size_t) k];
    }
    if (anyCopies)
    {
        // A note's copies lie side by side and take one voice's column: each
        // row fills those runs of copies rather than visiting every voice.
        struct CopyRun
        {
            int to, length, from;
        };
        std::array<CopyRun, voiceGroupSize> runs;
        int runCount = 0;
        for (int k = 0; k < voiceCount; ++k)
            if (const int from = levelsOf[(size_t) k]; from >= 0)
            {
                auto& last = runs[(size_t) std::max (runCount - 1, 0)];
                if (runCount > 0 && last.from == from && last.to + last.length == k)
                    ++last.length;
                else
                    runs[(size_t) runCount++] = { k, 1, from };
            }
        float* const columns[3] { envelopes.amp.data(), envelopes.filter[0].data(), envelopes.filter[1].data() };
        for (int c = 0; c < copiedRows; ++c)
            for (int j = 0; j < count; ++j)
            {
                float* const row = columns[c] + j * stride;
                for (int r = 0; r < runCount; ++r)
                    std::fill_n (row + runs[(size_t) r].to, runs[(size_t) r].length, row[runs[(size_t) r].from]);
            }
    }
    // Through a record the voices read side by side, a sample at a time.
    for (int c = 0; c < channels; ++c)
        if (throughRecord[c])
            readSharpAcross (scratch.blended[(size_t) c], mips.data(), voiceCount, phases, count, in[c], stride);
    for (int k = 0; k < voiceCount; ++k)
        if (const float fade = foldFade (step[(size_t) k]); fade < 1.0f)
            for (int c = 0; c < channels; ++c)
                for (int j = 0; j < count; ++j)
                    in[c][j * stride + k] *= fade;
    // Controls that every voice took once hold through the run: the filter
    // reads their first row alone, so the others are not filled in.
    bool controlsHold = spans;
    for (int k = 0; k < voiceCount && controlsHold; ++k)
        controlsHold = controlsTaken[(size_t) k] == 1;
    if (spans && ! controlsHold)
        scratch.lanes.repeatFirst (controlsTaken, voiceCount, count);
    // Where envelopes move but no voice's gain or pan does and none fades, a
    // voice's gain at each sample is its level times its gain and pan: the
    // mix works it out as it reads, instead of from rows written ahead.
    const bool levelsScaled = ! allStill && allGainsSettled && ! anyFades;
    std::array<float, voiceGroupSize> voiceGain, panLeft, panRight;
    if (levelsScaled)
        for (size_t k = 0; k < (size_t) voiceCount; ++k)
        {
            voiceGain[k] = voices[k]->gain;
            panLeft[k] = voices[k]->panGain[0];
            panRight[k] = voices[k]->panGain[1];
        }
    if (! allStill && ! levelsScaled)
        smoothedGains (voices, voiceCount, frames, count, envelopes.amp.data(), anyFades ? scratch.fades.data() : nullptr, gains);
    else if (! ranksStill)
        smoothedRanks (voices, voiceCount, frames, count);

    // The filter section, its controls counted from the run's first sample:
    // filter 1's lanes alone through the whole run, or the whole section.
    if (spans)
    {
        for (int c = 0; c < channels; ++c)
        {
            std::array<FilterInstanceState*, voiceGroupSize> states;
            for (int k = 0; k < voiceCount; ++k)
                states[(size_t) k] = &voices[k]->sound.filters[0][(size_t) c];
            runStateVariableSpan (states.data(), voiceCount, type, f.section.setting[0].slope24 == 1, g, damping, cutoffHz,
                                  resonance, in[c], out[c], count, stride, controlsHold);
        }
    }
    else if (settings.sectionOn)
    {
        const float* const from[2] { in[0], in[1] };
        float* const to[2] { out[0], out[1] };
        runPlainSection (voices, voiceCount, frames, count, settings, step.data(), from, to, channels);
    }
    else
    {
        for (int c = 0; c < channels; ++c)
            std::copy (in[c], in[c] + count * stride, out[c]);
    }
    for (int k = 0; k < voiceCount; ++k)
        voices[k]->samplesSinceStart += count;

    const float* const levels = envelopes.amp.data();
    const MixGains mixLeft = allStill       ? MixGains { gainLeft.data(), 0 }
                           : levelsScaled ? MixGains { voiceGain.data(), 0, levels, panLeft.data() }
                                          : MixGains { gains[0].data(), stride };
    const MixGains mixRight = allStill       ? MixGains { gainRight.data(), 0 }
                            : levelsScaled ? MixGains { voiceGain.data(), 0, levels, panRight.data() }
                                           : MixGains { gains[1].data(), stride };
    mixVoices (out[0], mixLeft, voiceCount, count, sumL);
    mixVoices (out[channels - 1], mixRight, voiceCount, count, sumR);
    // What a follower of each voice hears next: the mean of its last sample.
    const int last = (count - 1) * stride;
    if (levelsScaled)
        for (size_t k = 0; k < (size_t) voiceCount; ++k)
        {
            gainLeft[k] = (levels[(size_t) last + k] * voiceGain[k]) * panLeft[k];
            gainRight[k] = (levels[(size_t) last + k] * voiceGain[k]) * panRight[k];
        }
    const bool lastInRows = ! allStill && ! levelsScaled;
    const float* lastLeft = lastInRows ? gains[0].data() + last : gainLeft.data();
    const float* lastRight = lastInRows ? gains[1].data() + last : gainRight.data();
    for (int k = 0; k < voiceCount; ++k)
        voices[k]->followInput = 0.5f * (out[0][last + k] * lastLeft[k] + out[channels - 1][last + k] * lastRight[k]);
}
} // namespace veskvoice
