#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// The routing stage of the block: after the slots have their values, every
// routing turns into the weights the voices apply per sample and per voice,
// and into one modulation sum per target for the block-level readers.

namespace
{
using SourceType = tarvol::SourceType;
using veskblock::kFastTargets;
using veskblock::kPerVoiceTargets;
namespace tg = veskblock::targets;

constexpr int numTargetsHere = veskblock::routingTargets;

/** Where the readers of the pitch and gain group find each of its seven targets. */
constexpr bool isFilter2Row (int row) noexcept { return row >= 8; }

/** What the block-level sums make of each target. */
struct SummedTarget
{
    bool summed = false;      ///< not a slot's own parameter nor one whose total comes from rows alone
    bool perVoice = false;    ///< a per-voice target: its per-voice slots add their part elsewhere
    bool pitchOrGain = false; ///< its global slots are in the fast rows
    bool onSwitch = false;    ///< an on/off target
};

constexpr auto kSummedTargets = [] {
    std::array<SummedTarget, numTargetsHere> table {};
    for (int t = 0; t < numTargetsHere; ++t)
        table[(size_t) t] = { ! tg::isSlotParameter (t) && ! tg::isRowOnly (t), veskblock::perVoiceRow (t) >= 0,
                              t == tg::gain || t == tg::pitch, tg::isSwitch (t) };
    return table;
}();

/** Whether any of `count` floats differ bit for bit; a count known when
    compiling runs in vector lanes. */
template <int Count>
bool bitsDiffer (const float* a, const float* b) noexcept
{
    std::uint32_t moved = 0;
    for (int i = 0; i < Count; ++i)
        moved |= std::bit_cast<std::uint32_t> (a[i]) ^ std::bit_cast<std::uint32_t> (b[i]);
    return moved != 0;
}

bool rowsDiffer (const float* a, const float* b, size_t count) noexcept
{
    // Rows mostly match: without an early way out the comparison runs in vector lanes.
    bool differ = false;
    for (size_t i = 0; i < count; ++i)
        differ |= ! (a[i] == b[i]);
    return differ;
}
} // namespace

void VeskAudioProcessor::runRoutingStage (int numSamples) noexcept
{
    auto& r = routing;
    r.shapingModulated = false;

    findRoutedTargets();
    sumFastTargets();
    sumPerVoiceAmounts();

    // cutoff, resonance, filtenv and their filter-2 forms.
    static constexpr int fastFilterTargets[] = { 1, 2, 3, 484, 485, 486 };
    modEngine.decideEco (isEcoMode(), juce::jmax (1.0, getSampleRate()), fastFilterTargets,
                         (int) std::size (fastFilterTargets));

    runInheritedOutputStage ((float) (numSamples / juce::jmax (1.0, getSampleRate())));
    sumTargets();
    addPadEdges();
    applyListenOffsets (r.shared, r.shapingModulated, numSamples);
    closeRoutingStage();
    publishTargetSums();
}

void VeskAudioProcessor::publishTargetSums() noexcept
{
    // Most sums hold still from block to block: a run of them is stored only
    // when one of it moved, bit for bit. After a store from another thread
    // every sum is stored again, as if none had been stored before.
    auto& r = routing;
    const auto overwritten = targetSumsOverwritten.load (std::memory_order_acquire);
    const bool storeAll = overwritten != r.sumsOverwrittenSeen;
    r.sumsOverwrittenSeen = overwritten;
    constexpr int run = 16, lastRun = numTargetsHere % run;
    for (int from = 0; from < numTargetsHere; from += run)
    {
        const int to = juce::jmin (from + run, numTargetsHere);
        const float* now = r.total.data() + from;
        const float* stored = r.totalStored.data() + from;
        const bool moved = to - from == run ? bitsDiffer<run> (now, stored) : bitsDiffer<lastRun> (now, stored);
        if (! moved && ! storeAll)
            continue;
        for (int t = from; t < to; ++t)
        {
            targetModSum[(size_t) t].store (r.total[(size_t) t], std::memory_order_relaxed);
            r.totalStored[(size_t) t] = r.total[(size_t) t];
        }
    }
}

void VeskAudioProcessor::updateRemapTimeGains (int sampleOffset) noexcept
{
    veskmod::TimeRemapClock clock;
    clock.sampleRate = juce::jmax (1.0, getSampleRate());
    clock.tempo = modTransport.tempo;
    clock.playing = modTransport.positionWhilePlaying;
    clock.songPosition = modTransport.ppq;
    clock.barStart = modTransport.barStartReported ? modTransport.barStartPpq : -1.0;
    clock.numerator = modTransport.numerator;
    clock.denominator = modTransport.denominator;
    clock.freeBeats = modTransport.positionUsed;
    clock.freeSeconds = modTransport.blockStartSeconds;
    clock.noteTriggerTime = timeCounters.noteTriggerTime;

    // The newest sounding voice, searched once per pass.
    const Voice* newest = nullptr;
    for (int i = 0; i < voicePool->inUse(); ++i)
        if (const auto& v = (*voicePool)[i]; v.isActive() && (newest == nullptr || v.startStamp > newest->startStamp))
            newest = &v;
    if (newest != nullptr)
        timeCounters.newestVoiceAge = (double) newest->samplesSinceStart / clock.sampleRate;
    clock.newestVoiceAge = timeCounters.newestVoiceAge;
    clock.voiceSounding = newest != nullptr;

    remaps.updateTimeGains (clock, sampleOffset);
}

void VeskAudioProcessor::refreshRoutedLists() noexcept
{
    // A zero depth gives a zero amount, which every sum skips: only the
    // routed targets need visiting, and a slot has few of them. The depths
    // only move with the count, so the lists are worked out again only then.
    auto& r = routing;
    if (! r.depthsWatch.moved())
        return;
    r.routedSlots.fill (0);
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        auto& list = r.routed[(size_t) s];
        int count = 0;
        const auto* depth = modEngine.depth.data() + (size_t) s * (size_t) numTargetsHere;
        // Most depths are zero: a run of eight is passed over when none
        // has a bit set but the sign's.
        for (int from = 0; from < numTargetsHere; from += 8)
        {
            const int to = juce::jmin (from + 8, numTargetsHere);
            std::uint32_t set = 0;
            for (int t = from; t < to; ++t)
                set |= std::bit_cast<std::uint32_t> (depth[t].get());
            if ((set & 0x7fffffffu) == 0)
                continue;
            for (int t = from; t < to; ++t)
                if (depth[t].get() != 0.0f)
                {
                    list[(size_t) count++] = (short) t;
                    r.routedSlots[(size_t) t] |= (std::uint16_t) (1u << s);
                }
        }
        r.depthCount[(size_t) s] = count;
    }
}

void VeskAudioProcessor::findRoutedTargets() noexcept
{
    auto& r = routing;
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        int count = 0;
        if (modEngine.slots[(size_t) s].active)
        {
            count = r.depthCount[(size_t) s];
            // A weight that is not finite makes even a zero depth contribute:
            // such a slot lists every target, and its list is worked out
            // again next block.
            if (! std::isfinite (modEngine.state[(size_t) s].weight.get()))
            {
                auto& list = r.routed[(size_t) s];
                for (int t = 0; t < numTargetsHere; ++t)
                    list[(size_t) t] = (short) t;
                count = numTargetsHere;
                r.depthsWatch.forget();
            }
        }
        r.routedCount[(size_t) s] = count;
    }
}

void VeskAudioProcessor::sumFastTargets() noexcept
{
    // Global slots only: the voices apply these weights to the slots' own
    // values sample by sample.
    auto& r = routing;
    r.fastCoeffPrev = r.fastCoeff;
    r.fastSumPrev = r.fastSum;
    std::array<bool, veskblock::routingSlots> global {};
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        global[(size_t) s] = c.active && c.domain != 1 && ! modEngine.state[(size_t) s].voiceDependent;
    }
    for (size_t row = 0; row < kFastTargets.size(); ++row)
    {
        const int t = kFastTargets[row];
        float sum = 0.0f;
        for (int s = 0; s < veskblock::routingSlots; ++s)
        {
            float w = 0.0f;
            if (global[(size_t) s])
            {
                const auto& st = modEngine.state[(size_t) s];
                const bool bipolar = modEngine.slots[(size_t) s].bipolar;
                w = modEngine.routedDepth (s, t) * st.weight * targetModSpan[(size_t) t] * (bipolar ? 1.0f : 2.0f);
                if (w != 0.0f)
                    sum += w * remapSlot (s, t, st.blockValue, bipolar);
            }
            r.fastCoeff[row][(size_t) s] = w;
        }
        r.fastSum[row] = sum;
        r.total[(size_t) t] = sum;
    }
}

void VeskAudioProcessor::sumPerVoiceAmounts() noexcept
{
    auto& r = routing;
    const bool filter2On = mirrors.filter2Active.load (std::memory_order_relaxed);
    r.voiceModFlags.fill (false);
    r.voiceModPresent = false;
    r.fmUpAmount = r.fmUpClean = 0.0f;
    r.partialSums.fill (0.0f);
    for (size_t i = 0; i < r.voiceAmountPrev.size(); ++i)
        r.voiceAmountPrev[i] = r.voiceAmount[i];

    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        const auto& st = modEngine.state[(size_t) s];
        const bool perVoice = c.active && (c.domain == 1 || st.voiceDependent);
        r.perVoiceSlot[(size_t) s] = perVoice;
        if (! perVoice)
        {
            if (! r.voiceAmountCleared[(size_t) s])
                for (auto& row : r.voiceAmount)
                    row[(size_t) s] = 0.0f;
            r.voiceAmountCleared[(size_t) s] = true;
            continue;
        }
        r.voiceAmountCleared[(size_t) s] = false;

        const bool bipolar = c.bipolar;
        for (size_t row = 0; row < kPerVoiceTargets.size(); ++row)
        {
            const auto& pv = kPerVoiceTargets[row];
            const float amount = modEngine.routedDepth (s, pv.target) * st.weight * targetModSpan[(size_t) pv.target]
                                 * (bipolar ? 1.0f : 2.0f);
            r.voiceAmount[row][(size_t) s] = amount;
            if (amount == 0.0f)
                continue;

            if (std::abs (amount) > 1.0e-6f)
            {
                const bool filter2Group = pv.group == veskblock::groupFilter2 || pv.group == veskblock::groupFilter2Env;
                if (! filter2Group || filter2On)
                    r.voiceModFlags[(size_t) pv.group] = true;
                if (pv.target == tg::fmAmount)
                {
                    r.voiceModFlags[veskblock::groupFmAmount] = true;
                    r.fmUpAmount += bipolar ? std::abs (amount) : juce::jmax (amount, 0.0f);
                }
                if (pv.target == tg::fmClean)
                    r.fmUpClean += bipolar ? std::abs (amount) : juce::jmax (amount, 0.0f);
            }

            const float contribution = remapSlot (s, pv.target, st.blockValue, bipolar) * amount;
            if (pv.intoSum)
                r.total[(size_t) pv.target] += contribution;
            else
                r.partialSums[row] += contribution;
        }

        const auto& routed = r.routed[(size_t) s];
        for (int i = 0; i < r.routedCount[(size_t) s] && ! r.voiceModPresent; ++i)
            r.voiceModPresent = std::abs (modEngine.routedDepth (s, routed[(size_t) i])) > 1.0e-6f;
        const auto source = c.source.get();
        r.voiceModPresent = r.voiceModPresent || source == SourceType::env || (source == SourceType::mseg && c.domain == 1);
    }
}

void VeskAudioProcessor::runInheritedOutputStage (float blockSeconds) noexcept
{
    // A slot whose second input is per voice gets its function, processors
    // and output mapping here at block level, for the sums that follow.
    auto& r = routing;
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        const auto& st = modEngine.state[(size_t) s];
        r.slotValues[(size_t) s] = c.active && st.voiceDependent ? slotOutputStage (s, st.blockValue, blockSeconds)
                                                                  : st.blockValue;
    }
}

void VeskAudioProcessor::sumTargets() noexcept
{
    auto& r = routing;
    r.shared.fill (0.0f);

    // Slot by slot, each through its row of depths, so one slot's settings
    // are read once and its depths in order; every target still adds its
    // slots' contributions in slot order, as a sum per target would.
    // Only the targets reached are visited; each one's sums start at zero
    // when it is first reached.
    std::array<float, numTargetsHere> sums, absSums;
    std::array<short, numTargetsHere> reached;
    std::array<bool, numTargetsHere> touched {};
    int numReached = 0;
    const auto reach = [&] (int t)
    {
        if (touched[(size_t) t])
            return;
        touched[(size_t) t] = true;
        sums[(size_t) t] = absSums[(size_t) t] = 0.0f;
        reached[(size_t) numReached++] = (short) t;
    };
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        if (! c.active)
            continue;
        const bool perVoiceSlot = r.perVoiceSlot[(size_t) s];
        const float weight = modEngine.state[(size_t) s].weight;
        const bool bipolar = c.bipolar;
        const float value = r.slotValues[(size_t) s];
        const auto& routed = r.routed[(size_t) s];
        for (int i = 0; i < r.routedCount[(size_t) s]; ++i)
        {
            const int t = routed[(size_t) i];
            if (t < tg::gain)
                continue;
            const auto& target = kSummedTargets[(size_t) t];
            if (! target.summed)
                continue;
            // Gain and pitch take only the per-voice slots here (the global
            // ones are in the fast rows); per-voice targets only the others.
            if ((target.pitchOrGain && ! perVoiceSlot) || (target.perVoice && perVoiceSlot))
                continue;

            const float d = modEngine.routedDepth (s, t);
            const float amount = d * weight * targetModSpan[(size_t) t] * (bipolar ? 1.0f : 2.0f);
            if (amount == 0.0f)
                continue;
            reach (t);
            float contribution = remapSlot (s, t, value, bipolar) * amount;
            if (target.onSwitch)
            {
                // An on/off target never goes below 0: a negative depth runs the source backwards.
                const float dw = d * weight;
                if (bipolar)
                    contribution += 0.5f * dw;
                if (dw < 0.0f)
                    contribution -= dw;
            }
            sums[(size_t) t] += contribution;
            absSums[(size_t) t] += std::abs (amount);
        }
    }

    // A target no slot reached keeps a zero shared sum and, but for the
    // per-voice partial sums and the fast rows, a zero total.
    for (const auto& pv : kPerVoiceTargets)
        if (pv.target >= tg::gain)
            reach (pv.target);
    reach (tg::gain);
    reach (tg::pitch);

    for (int i = 0; i < numReached; ++i)
    {
        const int t = reached[(size_t) i];
        const auto& target = kSummedTargets[(size_t) t];
        if (! target.summed)
            continue;
        const float sum = sums[(size_t) t];
        r.shared[(size_t) t] = sum;
        const float partial = target.perVoice ? r.partialSums[(size_t) veskblock::perVoiceRow (t)] : 0.0f;
        if (target.pitchOrGain)
            r.total[(size_t) t] += sum + partial;
        else
            r.total[(size_t) t] = sum + partial;

        if (tg::isShaping (t) && absSums[(size_t) t] > 1.0e-9f)
            r.shapingModulated = true;
    }
}

void VeskAudioProcessor::addPadEdges() noexcept
{
    auto& r = routing;
    if (! (r.xyClear && r.xyPrevClear))
    {
        r.xyPrev = r.xy;
        r.xy.fill (0.0f);
    }
    r.xyPrevClear = r.xyClear;
    r.xyClear = true;
    const float gain = r.masterGain.get();
    bool anyPad = false;
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        if (! c.active || c.source.get() != SourceType::xy)
            continue;
        anyPad = true;

        const float x = juce::jlimit (0.0f, 1.0f, xyPadX[(size_t) s].load (std::memory_order_relaxed)
                                                      + r.total[(size_t) (tg::firstPad + 2 * s)]);
        const float y = juce::jlimit (0.0f, 1.0f, xyPadY[(size_t) s].load (std::memory_order_relaxed)
                                                      + r.total[(size_t) (tg::firstPad + 2 * s + 1)]);
        const auto edges = veskblock::padEdgeAmounts (x, y);
        for (size_t e = 0; e < 4; ++e)
        {
            const int t = xyEdgeTarget[(size_t) s][e].load (std::memory_order_relaxed);
            if (t < 0 || t >= numTargetsHere)
                continue;
            float v = remapSlot (s, t, edges[e], false) * modEngine.routedDepth (s, t);
            if (! xyEdgePositive[(size_t) s][e].load (std::memory_order_relaxed))
                v = -v;
            r.xy[(size_t) t] += v * 2.0f * targetModSpan[(size_t) t] * gain;
            r.xyClear = false;
            if (tg::isShaping (t))
                r.shapingModulated = true;
        }
    }

    // The table generator adds the pads to the shaping targets itself.
    for (int t = 0; anyPad && t < numTargetsHere; ++t)
    {
        const float c = r.xy[(size_t) t];
        if (std::abs (c) < 1.0e-12f || tg::isShaping (t))
            continue;
        r.total[(size_t) t] += c;
        const bool pitchOrGain = t == tg::gain || t == tg::pitch || tg::isRowOnly (t);
        if (! pitchOrGain)
            r.shared[(size_t) t] += c;
    }
}

void VeskAudioProcessor::closeRoutingStage() noexcept
{
    auto& r = routing;
    const bool filter2On = mirrors.filter2Active.load (std::memory_order_relaxed);

    // Block-modulated flags of pitch, gain, pan, pan_b and the filter-2 targets.
    for (size_t i = 0; i < r.blockModulated.size(); ++i)
    {
        const size_t row = (size_t) veskblock::firstPgRow + i;
        const int t = kFastTargets[row];
        bool on = r.xy[(size_t) t] != 0.0f;
        for (const float w : r.fastCoeff[row])
            on = on || w != 0.0f;
        r.blockModulated[i] = on && (filter2On || ! isFilter2Row ((int) row));
    }

    if (stateReplacedThisBlock)
    {
        r.fastCoeffPrev = r.fastCoeff;
        r.fastSumPrev = r.fastSum;
        for (size_t i = 0; i < r.voiceAmountPrev.size(); ++i)
            r.voiceAmountPrev[i] = r.voiceAmount[i];
        r.xyPrev = r.xy;
        r.xyPrevClear = r.xyClear;
    }
    r.publishedPrev = stateReplacedThisBlock ? r.slotValues : r.published;
    r.published = r.slotValues;

    // Ramp flags: which groups changed since the last block.
    const size_t slots = (size_t) veskblock::routingSlots;
    r.rampFlags[0] = rowsDiffer (r.fastCoeff[0].data(), r.fastCoeffPrev[0].data(), 4 * slots);
    r.rampFlags[1] = rowsDiffer (r.fastCoeff[(size_t) veskblock::firstPgRow].data(),
                                 r.fastCoeffPrev[(size_t) veskblock::firstPgRow].data(), 7 * slots);
    r.rampFlags[2] = rowsDiffer (r.voiceAmount[0].data(), r.voiceAmountPrev[0].data(), 4 * slots);
    r.rampFlags[3] = ! (r.xyClear && r.xyPrevClear) && rowsDiffer (r.xy.data(), r.xyPrev.data(), r.xy.size());

    // A modulation that has just stopped still ramps down for one block.
    if (r.rampFlags[1] || r.rampFlags[3])
        for (size_t i = 0; i < r.blockModulated.size(); ++i)
        {
            const size_t row = (size_t) veskblock::firstPgRow + i;
            if (isFilter2Row ((int) row) && ! filter2On)
                continue;
            bool widen = r.xyPrev[(size_t) kFastTargets[row]] != 0.0f;
            for (const float w : r.fastCoeffPrev[row])
                widen = widen || w != 0.0f;
            r.blockModulated[i] = r.blockModulated[i] || widen;
        }
}

double VeskAudioProcessor::pitchModHeadroomSemitones() const noexcept
{
    // How far the global slots can raise the pitch: every routing at its full swing.
    double headroom = 0.0;
    for (int s = 0; s < veskblock::routingSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        if (! c.active || c.domain == 1 || modEngine.state[(size_t) s].voiceDependent)
            continue;
        headroom += std::abs (modEngine.state[(size_t) s].weight * modEngine.routedDepth (s, tg::pitch))
                    * targetModSpan[(size_t) tg::pitch] * (c.bipolar ? 1.0 : 2.0);
    }
    return headroom;
}
