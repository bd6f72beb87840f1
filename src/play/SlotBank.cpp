#include "play/SlotBank.h"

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
        retired.push_back (std::move (block));
    }
    published[(size_t) i].store (address, std::memory_order_release);
    publishedUsed[(size_t) i].store (slots[(size_t) i].used, std::memory_order_relaxed);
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
