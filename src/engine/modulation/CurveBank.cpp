#include "engine/modulation/CurveBank.h"
#include "processor/params/CurveParam.h"

#include <algorithm>

namespace veskcurve
{
void Bank::attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
{
    entryList.clear();
    idIndex.clear();

    for (auto* p : processor.getParameters())
    {
        auto* curved = dynamic_cast<Param*> (p);
        if (curved == nullptr)
            continue;
        const auto id = curved->getParameterID();
        if (auto* value = state.getRawParameterValue (id))
        {
            entryList.push_back ({ value, curved });
            idIndex.emplace_back (id, curved);
        }
    }

    std::sort (entryList.begin(), entryList.end(), [] (const Entry& a, const Entry& b) { return a.value < b.value; });
}

float Bank::effSlow (const std::atomic<float>*, float raw) const noexcept
{
    // No response curve can be switched on yet, so every value passes unchanged.
    return raw;
}
} // namespace veskcurve
