#include "engine/voice/WideLanes.h"

#include <atomic>

namespace veskvoice
{
namespace
{
bool detectWideLanes() noexcept
{
#if VESK_WIDE_LANES_AVX
    // The check covers the system too: AVX is reported only when it saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

// Taken once at start-up, so the audio thread only reads a constant.
const bool processorHasWideLanes = detectWideLanes();
std::atomic<bool> wideAllowed { true };
} // namespace

bool wideLanesAvailable() noexcept
{
    return processorHasWideLanes && wideAllowed.load (std::memory_order_relaxed);
}

ScopedLaneWidth::ScopedLaneWidth (LaneWidth width) noexcept
    : previous (wideAllowed.exchange (width == LaneWidth::wide, std::memory_order_relaxed))
{
}

ScopedLaneWidth::~ScopedLaneWidth()
{
    wideAllowed.store (previous, std::memory_order_relaxed);
}
} // namespace veskvoice
