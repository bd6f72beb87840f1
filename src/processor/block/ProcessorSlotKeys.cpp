#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"

#include <bit>

// Slots modulating other slots' own knobs: the offsets of the 24 key targets
// of a slot and of its SYNC MULT, and the knob values with those offsets.

namespace
{
} // namespace

void VeskAudioProcessor::sumSlotKeys (int slot, std::initializer_list<int> keys, const veskblock::SlotRow& sources) noexcept
{
    auto& st = modEngine.state[(size_t) slot];
    for (const int key : keys)
    {
        const int t = veskblock::targets::slotKey (slot, key);
        float sum = 0.0f;
        // Only the slots with a depth into this knob, in slot order.
        for (auto from = (unsigned) routing.routedSlots[(size_t) t]; from != 0; from &= from - 1)
        {
            const int j = std::countr_zero (from);
            const auto& c = modEngine.slots[(size_t) j];
            // A slot never moves its own DEPTH.
            if (! c.active || c.bypass || (key == veskblock::targets::depth && j == slot))
                continue;
            const float d = modEngine.routedDepth (j, t);
            if (d == 0.0f)
                continue;
            const bool bipolar = c.bipolar;
            sum += modEngine.state[(size_t) j].depthLevel * remapSlot (j, t, sources[(size_t) j], bipolar) * d
                   * targetModSpan[(size_t) t] * (bipolar ? 1.0f : 2.0f);
        }
        st.keyOffset[(size_t) key] = sum;
        routing.total[(size_t) t] = sum;
    }
}

void VeskAudioProcessor::sumSyncMult (int slot, const veskblock::SlotRow& sources) noexcept
{
    auto& st = modEngine.state[(size_t) slot];
    const int t = veskblock::targets::firstSyncMult + slot;
    float sum = 0.0f;
    bool routed = false;
    for (auto from = (unsigned) routing.routedSlots[(size_t) t]; from != 0; from &= from - 1)
    {
        const int j = std::countr_zero (from);
        const auto& c = modEngine.slots[(size_t) j];
        const float d = modEngine.routedDepth (j, t);
        if (! c.active || c.bypass || std::abs (d) <= 1.0e-6f)
            continue;
        routed = true;
        const bool bipolar = c.bipolar;
        sum += modEngine.state[(size_t) j].depthLevel * remapSlot (j, t, sources[(size_t) j], bipolar) * d
               * targetModSpan[(size_t) t] * (bipolar ? 1.0f : 2.0f);
    }
    st.syncMultSum = sum;
    st.syncMultRouted = routed;
    routing.total[(size_t) t] = sum;
}

float VeskAudioProcessor::modulatedSlotKey (int slot, int key, veskparams::ValuePtr value, float fallback) const noexcept
{
    if (value == nullptr)
        return fallback;
    const int t = veskblock::targets::slotKey (slot, key);
    const float offset = modEngine.state[(size_t) slot].keyOffset[(size_t) key];
    const float raw = value->load (std::memory_order_relaxed);
    // A drawn curve that modulation passes through takes the offset before the curve.
    if (const auto* param = targetCurveParams[(size_t) t];
        param != nullptr && param->curveFlag.load() == 1 && param->curve.load() != nullptr)
        return throughValueFrom (t, raw, offset);
    const float curved = curveBank.activeCount() > 0 ? curveBank.effSlow (value, raw) : raw;
    return applyModOffsetOnTop (t, curved, offset);
}
