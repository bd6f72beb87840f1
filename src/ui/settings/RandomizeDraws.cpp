#include "ui/settings/RandomizeDraws.h"

namespace veskrandomize
{
std::optional<juce::int64>& nextSeed()
{
    static std::optional<juce::int64> seed;
    return seed;
}

juce::Random makeGenerator()
{
    juce::Random random;
    if (const auto& seed = nextSeed())
        random.setSeed (*seed);
    else
        random.setSeedRandomly();
    return random;
}

void writeParam (juce::AudioProcessorValueTreeState& state, const juce::String& id, float normalised)
{
    if (auto* param = state.getParameter (id))
    {
        // A stepped parameter takes its nearest step, so the host records the value it plays.
        const float snapped = param->convertTo0to1 (param->convertFrom0to1 (normalised));
        param->beginChangeGesture();
        param->setValueNotifyingHost (snapped);
        param->endChangeGesture();
    }
}
} // namespace veskrandomize
