#pragma once

#include "play/Pattern.h"
#include "play/PlayParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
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

    /** Audio thread: copies the block published for slot i into `out`; false
        (and `out` untouched) when there is none. The copy is bracketed by the
        copy counter, so the message thread knows when a replaced block can no
        longer be in use. */
    bool copyPublished (int i, PlaySnapshot& out) noexcept;

    /** Message thread: frees the retired blocks that no slot publishes and
        that the audio thread can no longer be copying. A block replaced while
        a copy was under way survives until that copy has ended. */
    void freeRetired();
    /** Message thread: whether a replaced block still waits for freeRetired. */
    bool holdsRetired();
    /** Called by publish once the replaced block waits on the retire list,
        so its owner can have freeRetired run soon; empty: nothing is called. */
    std::function<void()> blockRetired;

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

    struct RetiredBlock
    {
        std::unique_ptr<PlaySnapshot> block;
        /** The copy counter when the block was first seen unpublished; odd while a copy ran. */
        std::uint64_t seenUnpublishedAt = 0;
        bool seenUnpublished = false;
    };
    /** Every block ever published and not yet freed, the published ones included. */
    std::vector<RetiredBlock> retired;

    /** Odd while the audio thread copies a published block, even otherwise. */
    std::atomic<std::uint64_t> copyCounter { 0 };
};
} // namespace VeskPlay
