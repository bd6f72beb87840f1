/*
 * Judges whether the pattern, lanes and settings of a PLAY bank lie in range. The two fault
 * functions only report: they return a fixed text, or null when nothing is wrong, so callers
 * outside the bank can use them too. The bank check feeds their results to require, which ends the
 * process on a fault. It looks at a slot's own record first and then at the block published from
 * it, so a mismatch is reported only for content already found in range.
 */
#include "fuzz/support/FuzzPlayBank.h"

#include "fuzz/support/FuzzProcessor.h"
#include "play/PatternTree.h"
#include "play/PlayingCopies.h"

#include <cmath>
#include <cstring>

namespace veskfuzz
{
namespace
{
// Both ends count as inside. NaN and the infinities fail whatever the limits are.
bool within (double v, double lo, double hi) { return std::isfinite (v) && v >= lo && v <= hi; }

struct LaneCheck
{
    const char* fault = nullptr;
    int index = 0;

    template <typename T>
    void operator() (const VeskPlay::Lane<T>& lane)
    {
        // The index moves on by one per call, so the first lane visited is checked against id 0,
        // the next against id 1. forEachLane therefore has to visit in LaneId order, and a
        // LaneCheck serves a single pass.
        const auto bounds = VeskPlay::laneBounds ((VeskPlay::LaneId) index++);
        if (lane.length < 1 || lane.length > VeskPlay::maxSteps)
            fault = "a lane length lies in 1..64";
        // Runs over the whole of lane.v, not just the first lane.length entries.
        for (const auto v : lane.v)
            if (! within ((double) v, bounds.lo, bounds.hi))
                fault = "a lane value lies in its control's range";
    }
};
} // namespace

const char* patternFault (const VeskPlay::Pattern& p, const VeskPlay::Lanes& lanes)
{
    if (p.length < 1 || p.length > VeskPlay::maxSteps || p.mode < 0 || p.mode > 7 || p.stepMode < 0 || p.stepMode > 3)
        return "length, playhead and step mode lie in range";
    if (! within (p.randomTimeBeats, VeskPlay::minRandomTimeBeats, VeskPlay::maxRandomTimeBeats))
        return "the random time lies in the window's choices";
    if (p.wrapPitch < 0 || p.wrapPitch > 24 || p.wrapRange < 1 || p.wrapRange > 8 || p.seed < 1)
        return "wrap pitch, wrap range and seed lie in range";
    // Normalising a copy must change nothing, which shows the loaded ranges were already in normal
    // form. The comparison covers 20 ints of memory from genPatLo on, so the order of the fields
    // in Pattern decides what is compared.
    auto normalised = p;
    normalised.normalizeGenRanges();
    if (std::memcmp (&normalised.genPatLo, &p.genPatLo, sizeof (int) * 20) != 0)
        return "the generator ranges are normalised";
    // Steps beyond p.length are held to the range as well.
    for (const auto& step : p.steps)
        if (step.index < VeskPlay::minStepIndex || step.index > VeskPlay::maxStepIndex)
            return "a step index lies in the pattern window's range";
    LaneCheck check;
    VeskPlay::forEachLane (check, lanes);
    return check.fault;
}

const char* paramsFault (const VeskPlay::Params& p)
{
    const bool wholeOk = p.order >= 0 && p.order <= 14 && p.octorder >= 0 && p.octorder <= 4 && p.retrig >= 0
                         && p.retrig <= 3 && (p.velmode == 0 || p.velmode == 1) && p.octaves >= 1 && p.octaves <= 4
                         && p.key >= 0 && p.key <= 11 && p.scale >= 0 && p.scale <= 14 && p.velocity >= 1
                         && p.velocity <= 127 && p.mode >= 0 && p.mode <= 2 && (p.chancemode == 0 || p.chancemode == 1)
                         && p.shift >= -24 && p.shift <= 24 && p.transpose >= -24 && p.transpose <= 24 && p.range >= 1
                         && p.range <= 8 && p.rangeshape >= 0 && p.rangeshape <= 17 && p.offset >= 0 && p.offset <= 63
                         && p.repeats >= 1 && p.repeats <= 8 && p.veltarget >= 1 && p.veltarget <= 127
                         && p.retrigeveryn >= 0 && p.retrigeveryn <= 64 && p.triggeroctave >= -1
                         && p.triggeroctave <= 10 && p.launchquant >= 0 && p.launchquant <= 6;
    if (! wholeOk)
        return "every whole-number setting lies in its control's range";
    // The small slack lets a lower limit survive rounding: 0.01 as a float is about 0.0099999998
    // and would fail a bare 0.01.
    const bool realOk = within (p.stepLenQuarters, 4.0 / 99.0 - 1e-6, 396.0) && within (p.rate, 0.05 - 1e-6, 200.0)
                        && within (p.swing, 0.0, 0.75) && within (p.gate, 0.01 - 1e-6, 2.0) && within (p.chance, 0.0, 1.0)
                        && within (p.veldecay, 0.0, 1.0) && within (p.accentamt, 0.0, 1.0) && within (p.lock, 0.0, 1.0)
                        && within (p.drift, 0.0, 1.0) && within (p.home, 0.0, 1.0) && within (p.harm_amount, 0.0, 1.0)
                        && within (p.harm_width, 0.0, 1.0);
    return realOk ? nullptr : "every real setting is finite and in its control's range";
}

void requirePlayBankInRange (const VeskPlay::SlotBank& bank)
{
    for (int i = 0; i < VeskPlay::SlotBank::numSlots; ++i)
    {
        const auto& slot = bank.slots[(size_t) i];
        const char* fault = paramsFault (slot.snapshot.params);
        // The fault doubles as the message. It is null only when the condition holds, and require
        // then returns before it reads the text.
        require (fault == nullptr, fault);
        fault = patternFault (slot.snapshot.pattern, slot.snapshot.lanes);
        require (fault == nullptr, fault);
        const auto* block = bank.publishedBlock (i);
        require (block != nullptr, "every slot has a published block");
        require (bank.isPublishedUsed (i) == slot.used, "the published used flag is the slot's");
        // An unused slot needs only a block and a matching flag; its block may differ from the
        // record. For a used one, pattern and lanes are compared in serialized form, and of the
        // settings the rate.
        if (slot.used)
            require (VeskPlay::serializePatternAndLanes (block->pattern, block->lanes)
                             .isEquivalentTo (VeskPlay::serializePatternAndLanes (slot.snapshot.pattern, slot.snapshot.lanes))
                         && block->params.rate == slot.snapshot.params.rate,
                     "a used slot's published block is its record");
    }
}
} // namespace veskfuzz
