#include "ui/presets/PatchMutation.h"

#include "state/LockGroups.h"

namespace veskmutate
{
namespace
{
bool isLocked (const juce::String& id, int lockMask)
{
    const int group = vesklocks::groupForParam (id);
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
            result[id] = juce::jlimit (start, end, value + (2.0f * r - 1.0f) * amount * (end - start));
            continue;
        }
        float next = value;
        if (amount > 0.0f && end > start)
        {
            const float r1 = random.nextFloat(); // drawn even when the chance is 0, so seeds stay aligned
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
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}
} // namespace veskmutate
