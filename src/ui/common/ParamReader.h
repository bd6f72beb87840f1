#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace veskui
{
/** Parameters the editor's poll reads on every tick, found by id once: a
    lookup by name costs a string search per read, and the poll reads
    dozens of them thirty times a second. The values live in the parameter
    state, which outlives every editor. */
class ParamReader
{
public:
    ParamReader() = default;
    ParamReader (const juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids)
    {
        values.reserve ((size_t) ids.size());
        for (const auto& id : ids)
            values.push_back (state.getRawParameterValue (id));
    }

    bool empty() const noexcept { return values.empty(); }
    size_t size() const noexcept { return values.size(); }

    /** The value of the `index`th id given; 0 for an id the state does not hold. */
    float value (size_t index) const noexcept
    {
        const auto* v = values[index];
        return v != nullptr ? v->load (std::memory_order_relaxed) : 0.0f;
    }

    /** Where the `index`th value lives in the state; null for an id the state does not hold. */
    const std::atomic<float>* pointer (size_t index) const noexcept { return values[index]; }

    /** Whether the `index`th switch is on (above 0.5); a missing one is off. */
    bool on (size_t index) const noexcept { return value (index) > 0.5f; }

private:
    std::vector<const std::atomic<float>*> values;
};
} // namespace veskui
