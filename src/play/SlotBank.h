#pragma once

#include "play/Pattern.h"
#include "play/PlayParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace VeskPlay
{
/** One PLAY slot: its settings, pattern and lanes. */
struct PlaySnapshot
{
    Params params;
    Pattern pattern;
    Lanes lanes;
};

/** The bank of 12 PLAY slots. The message thread owns the slot records and
    publishes each change as a fresh immutable snapshot; the audio thread only
    loads a published pointer (acquire) and copies the block it names. Old
    blocks stay on the retire list until the message thread frees them once
    the audio thread can no longer be copying them. */
class SlotBank
{
public:
    static constexpr int numSlots = 12;

    struct Slot
    {
        bool used = false;
        juce::String name;
        PlaySnapshot snapshot;
    };

    /** Publishes every slot, so each one has a (default) block from the start. */
    SlotBank();

    /** Publishes slot i (clamped to 0..11): a new block with a copy of its snapshot. */
    void publish (int i);
    /** Empties slot i (clamped to 0..11) and publishes it. */
    void clear (int i);

    /** The block published for slot i, or null; audio thread safe. */
    const PlaySnapshot* publishedBlock (int i) const noexcept
    {
        return published[(size_t) clampSlot (i)].load (std::memory_order_acquire);
    }
    /** The slot's used flag as of its last publication; audio thread safe. */
    bool isPublishedUsed (int i) const noexcept
    {
        return publishedUsed[(size_t) clampSlot (i)].load (std::memory_order_relaxed);
    }

    static int clampSlot (int i) noexcept { return i < 0 ? 0 : (i >= numSlots ? numSlots - 1 : i); }

    std::array<Slot, numSlots> slots {};
    std::array<std::atomic<const PlaySnapshot*>, numSlots> published {};
    std::array<std::atomic<bool>, numSlots> publishedUsed {};
    std::mutex retireMutex;
    /** Every block ever published and not yet freed, the published ones included. */
    std::vector<std::unique_ptr<PlaySnapshot>> retired;
};
} // namespace VeskPlay
