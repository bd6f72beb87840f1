/*
 * Makes random variations of a patch as maps from parameter id to plain value, and can put
 * parameters back after a trial. mutateOne only reads the ranges and returns a new map, leaving
 * the parameters alone. currentValues and valuesOf read the live values in the same plain units,
 * and giveBackUntouched is the one function here that writes to parameters, using such a map to
 * tell which ones have changed since.
 */
#include "ui/presets/PatchMutation.h"

#include "state/LockGroups.h"

namespace veskmutate
{
namespace
{
float plainValueOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

bool isLocked (const juce::String& id, int lockMask)
{
    const int group = vesklocks::groupForParam (id);
    // Group 2 is locked when the mask contains 4. A negative group is never locked, and testing
    // for it first avoids a negative shift.
    return group >= 0 && (lockMask & (1 << group)) != 0;
}
} // namespace

ParamMap mutateOne (juce::AudioProcessorValueTreeState& state, const ParamMap& base, float amount, int lockMask,
                    juce::Random& random)
{
    ParamMap result;
    for (const auto& [id, value] : base)
    {
        auto* param = state.getParameter (id);
        // These pass through unchanged, so the result has the same ids as base. They also draw no
        // random number.
        if (param == nullptr || id.startsWith ("fm_") || isLocked (id, lockMask))
        {
            result[id] = value;
            continue;
        }
        const auto& range = param->getNormalisableRange();
        const float start = range.start, end = range.end;
        if (dynamic_cast<juce::AudioParameterFloat*> (param) != nullptr)
        {
            const float r = random.nextFloat();
            // With range 0 to 10, value 4, amount 0.5 and r 0.9, the offset is 0.8 * 0.5 * 10 = 4,
            // giving 8. From value 8 it would reach 12 and be clipped to 10.
            result[id] = juce::jlimit (start, end, value + (2.0f * r - 1.0f) * amount * (end - start));
            continue;
        }
        float next = value;
        if (amount > 0.0f && end > start)
        {
            const float r1 = random.nextFloat(); // drawn even when the chance is 0, so seeds stay aligned
            // Parameters that are not floats jump rarely: the chance is 0 up to amount 0.5, 0.05
            // at 0.75 and 0.1 at 1.
            const float chance = amount > 0.5f ? (amount - 0.5f) * 2.0f * 0.1f : 0.0f;
            if (chance > r1)
                next = start + (end - start) * random.nextFloat();
        }
        result[id] = next;
    }
    return result;
}

ParamMap currentValues (juce::AudioProcessorValueTreeState& state)
{
    ParamMap values;
    for (auto* p : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID().isNotEmpty())
            values[ranged->getParameterID()] = plainValueOf (*ranged);
    return values;
}

ParamMap valuesOf (juce::AudioProcessorValueTreeState& state, const ParamMap& ids)
{
    ParamMap values;
    // Only the keys of ids count; its values are ignored, and ids without a parameter are left
    // out.
    for (const auto& entry : ids)
        if (auto* p = state.getParameter (entry.first))
            values[entry.first] = plainValueOf (*p);
    return values;
}

void giveBackUntouched (juce::AudioProcessorValueTreeState& state, const ParamMap& left, const juce::ValueTree& snapshot)
{
    for (const auto& node : snapshot)
    {
        if (! node.hasType ("PARAM"))
            continue;
        const auto id = node.getProperty ("id").toString();
        const auto it = left.find (id);
        auto* p = state.getParameter (id);
        // The comparison is exact, so left should hold values read back as valuesOf does.
        // Requested values could differ through rounding and look like a later edit.
        if (it == left.end() || p == nullptr || plainValueOf (*p) != it->second)
            continue; // not the trial's, or changed since
        p->beginChangeGesture();
        // The snapshot holds plain values while the host call takes 0 to 1, hence the conversion.
        // The gesture pair around it marks the write as one complete change for the host.
        p->setValueNotifyingHost (p->convertTo0to1 ((float) (double) node.getProperty ("value")));
        p->endChangeGesture();
    }
}
} // namespace veskmutate
