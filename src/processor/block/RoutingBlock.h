#pragma once

#include "engine/modulation/Relaxed.h"
#include "processor/params/SettingChangeCount.h"

#include <array>
#include <cstdint>

namespace veskblock
{
constexpr int routingSlots = 12;
constexpr int routingTargets = 569;

/** Target indices the routing stage treats apart. */
namespace targets
{
constexpr int position = 0, cutoff = 1, resonance = 2, filtenv = 3, gain = 4, pitch = 6;
constexpr int firstSlotKey = 70, lastSlotKey = 357, firstSyncMult = 514, lastSyncMult = 525;
constexpr int firstShaping = 32, lastShaping = 69;
constexpr int firstPad = 404; // "mod1_padx"; slot s has x at 404 + 2s and y at 405 + 2s
constexpr int fmAmount = 492, fmClean = 497, voiceLevel = 568;
constexpr int keysPerSlot = 24;

/** The key index k of a slot key target 70 + 24 x slot + k. */
enum Key : int
{
    rate = 0, depth, atk, hold, dec, sus, rel, glide, macro, thresh, width, gslew, p1amt, p2amt,
    fatk, frel, fgain, ffreq, carry, prob, lock, scatter, tilt, grid
};

constexpr int slotKey (int slot, int key) noexcept { return firstSlotKey + keysPerSlot * slot + key; }
constexpr bool isSlotParameter (int t) noexcept
{
    return (t >= firstSlotKey && t <= lastSlotKey) || (t >= firstSyncMult && t <= lastSyncMult);
}
constexpr bool isShaping (int t) noexcept { return t >= firstShaping && t <= lastShaping; }
constexpr bool isSwitch (int t) noexcept { return t == 498 || t == 499 || (t >= 506 && t <= 512) || t == 564; }
/** pan, pan_b and the three filter-2 fast targets: their totals come from the fast and per-voice rows. */
constexpr bool isRowOnly (int t) noexcept { return t == 473 || t == 474 || (t >= 484 && t <= 486); }
} // namespace targets

/** The eleven targets the voices modulate sample by sample, in row order:
    position, cutoff, resonance, filtenv, then pitch, gain, pan, pan_b and
    the three filter-2 targets (the last seven are `kPgRealTarget`). */
inline constexpr std::array<int, 11> kFastTargets { 0, 1, 2, 3, 6, 4, 473, 474, 484, 485, 486 };
constexpr int firstPgRow = 4;

/** Groups of per-voice targets the voices can skip as a whole. */
enum VoiceModGroup : int
{
    groupPosition, groupFilter, groupPitch, groupFilterEnv, groupAmpEnv, groupDetune, groupWidth, groupBlend,
    groupAir, groupPan, groupMesh, groupFilter2, groupFilter2Env, groupFm, groupFmAmount, groupFmClean,
    groupReso, groupLevel, numVoiceModGroups
};

/** A per-voice target, its group and whether its block-level contribution
    goes straight into the target's sum (else into its per-voice partial sum). */
struct PerVoiceTarget
{
    int target;
    VoiceModGroup group;
    bool intoSum;
};

/** The 47 targets a per-voice slot reaches in every voice. */
inline constexpr std::array<PerVoiceTarget, 47> kPerVoiceTargets { {
    { 0, groupPosition, true }, { 1, groupFilter, true }, { 2, groupFilter, true }, { 3, groupFilter, true },
    { 6, groupPitch, false },
    { 7, groupFilterEnv, false }, { 8, groupFilterEnv, false }, { 9, groupFilterEnv, false }, { 10, groupFilterEnv, false },
    { 11, groupAmpEnv, false }, { 12, groupAmpEnv, false }, { 13, groupAmpEnv, false }, { 14, groupAmpEnv, false },
    { 23, groupDetune, false }, { 24, groupWidth, false }, { 25, groupBlend, false },
    { 28, groupAir, false }, { 29, groupAir, false },
    { 473, groupPan, true }, { 474, groupPan, true },
    { 478, groupMesh, false }, { 479, groupMesh, false },
    { 484, groupFilter2, true }, { 485, groupFilter2, true }, { 486, groupFilter2, true },
    { 488, groupFilter2Env, false }, { 489, groupFilter2Env, false }, { 490, groupFilter2Env, false },
    { 491, groupFilter2Env, false },
    { 492, groupFm, false }, { 493, groupFm, false }, { 495, groupFm, false }, { 496, groupFm, false },
    { 497, groupFmClean, false },
    { 549, groupReso, false }, { 550, groupReso, false }, { 551, groupReso, false }, { 552, groupReso, false },
    { 553, groupReso, false }, { 554, groupReso, false }, { 555, groupReso, false }, { 556, groupReso, false },
    { 557, groupReso, false }, { 558, groupReso, false }, { 559, groupReso, false }, { 560, groupReso, false },
    { 568, groupLevel, false },
} };

/** Each target's row in kPerVoiceTargets, or -1: looked up for every target
    in every block, so it is a table rather than a search. */
inline constexpr std::array<signed char, routingTargets> kPerVoiceRows = [] {
    std::array<signed char, routingTargets> rows {};
    rows.fill (-1);
    for (size_t i = 0; i < kPerVoiceTargets.size(); ++i)
        rows[(size_t) kPerVoiceTargets[i].target] = (signed char) i;
    return rows;
}();

/** The row of a target in kPerVoiceTargets, or -1. */
constexpr int perVoiceRow (int target) noexcept
{
    return target >= 0 && target < routingTargets ? kPerVoiceRows[(size_t) target] : -1;
}

using SlotRow = std::array<float, routingSlots>;

/** The four edge amounts of an X/Y pad at (x, y), both 0..1, in the order top,
    right, bottom, left: 0 at the centre, 1 at an edge. */
constexpr std::array<float, 4> padEdgeAmounts (float x, float y) noexcept
{
    return { y < 0.5f ? 2.0f * (0.5f - y) : 0.0f, x > 0.5f ? 2.0f * (x - 0.5f) : 0.0f,
             y > 0.5f ? 2.0f * (y - 0.5f) : 0.0f, x < 0.5f ? 2.0f * (0.5f - x) : 0.0f };
}

/** What the block's routing stage leaves for the voices, the block-level
    readers and the next block. Audio thread only. */
struct RoutingBlock
{
    /** The MOD master gain, ramped over 30 ms toward 0 while MOD master bypass
        is on. Read by the table generator for the pads' shaping contribution. */
    veskmod::Relaxed<float> masterGain { 1.0f };

    /** The block's modulation sum of every target, stored into the published sums at the end. */
    std::array<float, routingTargets> total {};
    /** What this thread last stored into the published sums, and the count of
        stores from elsewhere it had seen then. */
    std::array<float, routingTargets> totalStored {};
    std::uint32_t sumsOverwrittenSeen = 0;

    /** Slot weights of the eleven fast targets (global slots only) and their previous block. */
    std::array<SlotRow, 11> fastCoeff {}, fastCoeffPrev {};
    /** Per-voice amounts of the 47 per-voice targets; the previous block's rows of targets 0..3. */
    std::array<SlotRow, 47> voiceAmount {};
    std::array<SlotRow, 4> voiceAmountPrev {};
    /** Per slot, its column of `voiceAmount` holds only zeros since it last stopped being per voice. */
    std::array<bool, routingSlots> voiceAmountCleared {};
    std::array<bool, routingSlots> perVoiceSlot {};
    std::array<bool, numVoiceModGroups> voiceModFlags {};
    bool voiceModPresent = false;
    float fmUpAmount = 0.0f, fmUpClean = 0.0f;
    std::array<float, 47> partialSums {};

    /** Per active slot, the targets whose routing depth is not zero, in
        ascending order, and how many: the block's sums visit only these. A
        slot whose weight is not finite lists every target, as its zero depths
        then still give a contribution. */
    std::array<std::array<short, routingTargets>, routingSlots> routed {};
    std::array<int, routingSlots> routedCount {};

    /** Every slot's list of targets with a depth, active or not, worked out
        again only when the setting-change count moved (each depth store
        raises it) or a list was lately overwritten; `routedCount` gives the
        active slots theirs each block. */
    std::array<int, routingSlots> depthCount {};
    /** Per target, a bit for each slot with a depth into it, from the same look. */
    std::array<std::uint16_t, routingTargets> routedSlots {};
    veskparams::SettingWatch depthsWatch;

    /** The shared modulation sum: the offset every block-level reader adds, without the per-voice slots. */
    std::array<float, routingTargets> shared {};
    std::array<float, routingTargets> xy {}, xyPrev {};
    /** Whether xy and xyPrev hold nothing but zeros, so a block without pads need not copy or compare them. */
    bool xyClear = true, xyPrevClear = true;
    /** The slot values of this block as the sums used them; published for the
        voices with the previous block's. */
    SlotRow slotValues {}, published {}, publishedPrev {};

    /** The block sums of the fast targets from the global slots, and of the previous block. */
    std::array<float, 11> fastSum {}, fastSumPrev {};

    /** Per `kPgRealTarget` entry: modulated by a global slot or a pad in this block. */
    std::array<bool, 7> blockModulated {};
    /** Changed since the previous block: fast weights 0..3, pitch/gain weights, per-voice amounts 0..3, pads. */
    std::array<bool, 4> rampFlags {};
    /** A wavetable-shaping target was moved in this block. */
    bool shapingModulated = false;
};
} // namespace veskblock
