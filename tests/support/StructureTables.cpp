/*
 * Reads the live tables of a processor and names the first one found outside its limits.
 * structureTablesFault runs the checks in a fixed order: slots, border colour, rack, post chain,
 * then the engine tables. The first fault ends the run, so later ones stay unreported. Each fault
 * is a string literal, so the caller has nothing to free, and null means that every check passed.
 */
#include "support/StructureTables.h"

#include "processor/PluginProcessor.h"
#include "state/SampleBlockText.h"

#include <cmath>

namespace vesktest
{
namespace
{
// isfinite rejects NaN as well as infinity; a value exactly at the limit passes.
bool bounded (float v) { return std::isfinite (v) && std::abs (v) <= veskstate::sampleLimit; }

// With as many values as count, no repeat and none out of range means each number appears once: 0,
// 2, 2 fails at the second 2. count must not exceed the 8 entries of seen.
template <typename Values>
bool isPermutation (const Values& values, int count)
{
    std::array<bool, 8> seen {};
    for (int v : values)
    {
        if (v < 0 || v >= count || seen[(size_t) v])
            return false;
        seen[(size_t) v] = true;
    }
    return true;
}

const char* rackFault (VeskAudioProcessor& p)
{
    // Slot s sits in bits 3s to 3s + 2, so seven slots fill 21 bits; the order 0 to 6 packs to
    // 0x1ac688. A field can also hold 7, which isPermutation refuses.
    const auto word = p.getFxRack().packedOrder.load();
    std::array<int, 7> order {};
    for (size_t s = 0; s < order.size(); ++s)
        order[s] = (int) ((word >> (3 * s)) & 7u);
    if ((word >> 21) != 0 || ! isPermutation (order, 7))
        return "the rack order is a permutation of the seven modules";
    if (p.getFxRack().bypassMask.load() > 0x7fu)
        return "the rack bypass mask uses its seven bits only";
    for (size_t k = 0; k < 3; ++k)
    {
        const int set = p.syncMultSettings().set[k].load(), at = p.syncMultSettings().switchAt[k].load();
        if (set < 0 || set > 2 || at < 0 || at > 4)
            return "SYNC MULT settings stay within their menus";
    }
    return nullptr;
}

const char* postFault (VeskAudioProcessor& p)
{
    auto& chain = p.getPostChain();
    const std::array<int, 3> order { chain.order[0].load(), chain.order[1].load(), chain.order[2].load() };
    if (! isPermutation (order, 3))
        return "the post order is a permutation of COMP, EQ and IMAGE";
    const auto& model = chain.eq.currentModel();
    if (model.mode < 0 || model.mode > 1 || (int) model.nodes.size() > veskpost::VeskEqModel::maxNodes)
        return "the EQ model has a known mode and at most 16 nodes";
    // Finiteness has to be tested separately, since a NaN would slip through both range
    // comparisons.
    for (const auto& n : model.nodes)
        if (! std::isfinite (n.freq) || ! std::isfinite (n.gain) || ! std::isfinite (n.q) || n.q < 0.05f
            || std::abs (n.gain) > 24.0f)
            return "EQ nodes are finite and within their ranges";
    for (float v : model.pen)
        if (! std::isfinite (v))
            return "the EQ pen curve is finite";
    return nullptr;
}

const char* engineTableFault (VeskAudioProcessor& p)
{
    if (p.literalActive.load() && (int) p.literalFrames.size() != VeskAudioProcessor::literalSampleCount)
        return "an active literal table holds 64 frames";
    // The frames are checked even while the literal table is inactive; only the size check depends
    // on the flag.
    for (float v : p.literalFrames)
        if (! bounded (v))
            return "literal frames are finite and bounded";
    for (const auto& cycle : p.drawnCycles)
        for (float v : cycle)
            if (! bounded (v))
                return "drawn cycles are finite and bounded";
    return nullptr;
}
} // namespace

const char* structureTablesFault (VeskAudioProcessor& p)
{
    bool anySlot = false;
    for (const auto& slot : p.getModEngine().slots)
        anySlot = anySlot || slot.active.get();
    if (! anySlot)
        return "at least one MOD slot exists";
    const int border = p.getUiBorderColorIndex();
    if (border < -1 || border > 5)
        return "the border colour is none or one of six";
    if (const char* fault = rackFault (p))
        return fault;
    if (const char* fault = postFault (p))
        return fault;
    return engineTableFault (p);
}
} // namespace vesktest
