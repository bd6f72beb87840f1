/*
 * Raises and releases a numbered gate through atomics shared with the audio side, with a bounded
 * wait for its acknowledgement.
 */
#include "processor/block/LoadGate.h"

#include <chrono>

namespace veskblock
{
juce::uint64 monotonicMs() noexcept
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    // The added 1 keeps 0 free to mean that no block has been stamped.
    return (juce::uint64) std::chrono::duration_cast<std::chrono::milliseconds> (sinceEpoch).count() + 1;
}

GateClock systemGateClock()
{
    return { [] { return monotonicMs(); }, [] { juce::Thread::sleep (1); } };
}

juce::uint32 raiseLoadGate (LoadFade& fade, const GateClock& clock)
{
    const auto start = clock.now();
    const auto gate = fade.gateSerial.fetch_add (1, std::memory_order_acq_rel) + 1;
    fade.gateReleased.store (0, std::memory_order_release);

    const auto last = fade.lastBlockMs.load (std::memory_order_relaxed);
    // Checking start > last first keeps the unsigned subtraction from wrapping.
    if (last == 0 || (start > last && start - last >= 250))
        return gate; // no audio ran recently: nobody would answer

    const auto deadline = start + 20;
    while (fade.gateAck.load (std::memory_order_acquire) != gate && clock.now() < deadline)
        clock.sleepOneMs();
    return gate;
}

void releaseLoadGate (LoadFade& fade, int tableRequestCounter) noexcept
{
    fade.gateTableMark.store (tableRequestCounter, std::memory_order_relaxed);
    // The release store comes last, so a reader that acquires this serial also sees the table
    // mark.
    fade.gateReleased.store (fade.gateSerial.load (std::memory_order_acquire), std::memory_order_release);
}
} // namespace veskblock
