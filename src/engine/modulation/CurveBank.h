#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace veskcurve
{
class Param;

/** Per-parameter user response curves: 256 slots of 512-point tables. */
class Bank
{
public:
    static constexpr int numSlots = 256;
    static constexpr int curvePoints = 512;

    struct Slot
    {
        std::array<float, curvePoints> table {};
        juce::String nodeText;
        bool on = false;
    };

    struct Entry
    {
        const std::atomic<float>* value = nullptr;
        Param* param = nullptr;
    };

    Bank() : slots (numSlots) {}

    /** Rebuilds the entry list from the parameter state, sorted by value pointer. */
    void attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state);

    /** Passes a raw value through the response curve of the parameter whose
        value atomic is `value`; unchanged when it has none. */
    float effSlow (const std::atomic<float>* value, float raw) const noexcept;

    int activeCount() const noexcept { return active.load (std::memory_order_relaxed); }
    const std::vector<Entry>& entries() const noexcept { return entryList; }

private:
    std::vector<Slot> slots;
    std::vector<Entry> entryList;
    std::vector<std::pair<juce::String, Param*>> idIndex;
    std::atomic<int> active { 0 };
};
} // namespace veskcurve
