#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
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
        bool throughCurve = false;
        /** A released table stays unused until the audio thread has started
            the block after the release, so a reader still holding it never
            sees it rewritten. */
        juce::int64 reusableFromBlock = 0;
    };

    struct Entry
    {
        const std::atomic<float>* value = nullptr;
        Param* param = nullptr;
    };

    Bank() : slots (numSlots) {}

    /** Rebuilds the entry list from the parameter state, sorted by value pointer. */
    void attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state);

    /** Stores, replaces or removes the curve of one parameter. False (and
        nothing changed, and a line in the log) when the id is no curved
        parameter or every slot is taken. Message thread only. */
    bool set (const juce::String& id, const float* table, const juce::String& nodeText, bool enabled,
              bool throughCurve);

    /** Removes the curve of one parameter; nothing happens when it has none. Message thread only. */
    void clear (const juce::String& id);

    /** Passes a raw value through the response curve of the parameter whose
        value atomic is `value`; unchanged when it has none. Any thread. */
    float effSlow (const std::atomic<float>* value, float raw) const noexcept;

    /** Audio thread, at every block start: lets quarantined tables be reused. */
    void blockStarted() noexcept { blockCount.fetch_add (1, std::memory_order_acq_rel); }

    /** No audio thread reads any more (playback released): every released table is free at once. */
    void audioStopped() noexcept;

    int activeCount() const noexcept { return active.load (std::memory_order_relaxed); }
    int generation() const noexcept { return generationCount.load (std::memory_order_relaxed); }
    const std::vector<Entry>& entries() const noexcept { return entryList; }
    /** The parameters that have a curve now, with their slot. Message thread. */
    const std::map<juce::String, int>& curvedIds() const noexcept { return slotOf; }
    const Slot& slot (int index) const { return slots[(size_t) index]; }

private:
    void release (int index) noexcept;
    void changed() noexcept;
    Param* paramOf (const juce::String& id) const;

    std::vector<Slot> slots;
    std::vector<Entry> entryList;
    std::map<juce::String, Param*> params;
    std::map<juce::String, int> slotOf;
    std::atomic<int> active { 0 };
    std::atomic<int> generationCount { 0 };
    std::atomic<juce::int64> blockCount { 0 };
    int nextSlot = 0;
};
} // namespace veskcurve
