#pragma once

#include "processor/block/OutputStage.h"

#include <functional>

namespace veskblock
{
/** Milliseconds of one monotonic 64-bit clock, never 0: the audio side stamps
    its blocks with it and the message thread compares against it, so the
    comparison holds at any uptime. */
juce::uint64 monotonicMs() noexcept;

/** The message thread's time source for the gate wait; tests drive their own. */
struct GateClock
{
    std::function<juce::uint64()> now;
    std::function<void()> sleepOneMs;
};

/** monotonicMs and a 1 ms sleep of the calling thread. */
GateClock systemGateClock();

/** The message thread's side of a load gate: opens a new gate (releasing
    nothing) and, when audio ran in the last 250 ms, waits in 1 ms sleeps until
    the audio side has faded out for it, at most 20 ms. Returns the gate number. */
juce::uint32 raiseLoadGate (LoadFade& fade, const GateClock& clock);

/** Ends the load of the newest gate: the generator's request counter first, then the release. */
void releaseLoadGate (LoadFade& fade, int tableRequestCounter) noexcept;
} // namespace veskblock
