#pragma once

#include <atomic>

namespace veskplatform
{
/** The slot bookkeeping of three rotating buffers between one writer thread
    and one reader thread. The writer always owns a slot to fill, the reader
    owns the slot it reads, and the third sits in the middle; one atomic word
    names the middle slot (bits 0-1) and whether it holds a buffer nobody has
    taken yet (bit 2). Neither side ever waits, and the writer never fills a
    slot the reader may still be reading: several publishes between two takes
    leave the newest in the middle. */
class TripleHandover
{
public:
    /** The slot the writer fills next. Writer only. */
    int writeSlot() const noexcept { return write; }
    /** The slot the reader owns. Reader only. */
    int readSlot() const noexcept { return read; }

    /** Writer: the filled slot becomes the fresh middle; the old middle (taken
        or not) becomes the next slot to fill. */
    void publish() noexcept { write = handover.exchange (write | fresh, std::memory_order_acq_rel) & 3; }

    /** Reader: swaps its slot for a fresh middle one; false when none is fresh. */
    bool take() noexcept
    {
        if ((handover.load (std::memory_order_acquire) & fresh) == 0)
            return false;
        read = handover.exchange (read, std::memory_order_acq_rel) & 3;
        return true;
    }

private:
    static constexpr int fresh = 4;
    int write = 0, read = 2;
    std::atomic<int> handover { 1 };
};
} // namespace veskplatform
