#include "play/SlotBank.h"

#include <algorithm>

namespace VeskPlay
{
SlotBank::SlotBank()
{
    for (int i = 0; i < numSlots; ++i)
        publish (i);
}

void SlotBank::publish (int i)
{
    i = clampSlot (i);
    auto block = std::make_unique<PlaySnapshot> (slots[(size_t) i].snapshot);
    const PlaySnapshot* address = block.get();
    {
        const std::lock_guard<std::mutex> lock (retireMutex);
        retired.push_back ({ std::move (block) });
    }
    published[(size_t) i].store (address, std::memory_order_seq_cst);
    publishedUsed[(size_t) i].store (slots[(size_t) i].used, std::memory_order_relaxed);
    if (blockRetired)
        blockRetired();
}

bool SlotBank::copyPublished (int i, PlaySnapshot& out) noexcept
{
    // Sequentially consistent with the pointer store in publish and the count
    // load in freeRetired: either this load sees the newer pointer, or the
    // message thread sees the odd count and keeps the replaced block.
    copyCounter.fetch_add (1, std::memory_order_seq_cst);
    const auto* block = published[(size_t) clampSlot (i)].load (std::memory_order_seq_cst);
    if (block != nullptr)
        out = *block;
    copyCounter.fetch_add (1, std::memory_order_release);
    return block != nullptr;
}

void SlotBank::freeRetired()
{
    const auto count = copyCounter.load (std::memory_order_seq_cst);
    const bool copying = (count & 1u) != 0;

    const std::lock_guard<std::mutex> lock (retireMutex);
    std::vector<RetiredBlock> kept;
    kept.reserve (retired.size());
    for (auto& entry : retired)
    {
        const auto* address = entry.block.get();
        const bool isPublished = std::any_of (published.begin(), published.end(),
                                              [address] (const auto& p) { return p.load (std::memory_order_relaxed) == address; });
        if (! isPublished)
        {
            // A copy that began before the block was replaced ends before the
            // counter moves on from the odd value it showed then.
            if (! copying || (entry.seenUnpublished && entry.seenUnpublishedAt != count))
                continue;
            if (! entry.seenUnpublished)
            {
                entry.seenUnpublished = true;
                entry.seenUnpublishedAt = count;
            }
        }
        kept.push_back (std::move (entry));
    }
    retired = std::move (kept);
}

bool SlotBank::holdsRetired()
{
    // Every slot publishes one block from the start, and those stay listed too.
    const std::lock_guard<std::mutex> lock (retireMutex);
    return retired.size() > (size_t) numSlots;
}

void SlotBank::clear (int i)
{
    i = clampSlot (i);
    auto& slot = slots[(size_t) i];
    slot.used = false;
    slot.name = {};
    slot.snapshot = {};
    publish (i);
}
} // namespace VeskPlay
