#include "engine/voice/WideLanes.h"

#include <atomic>

namespace veskvoice
{
namespace
{
struct ProcessorLanes
{
    bool wide = false, widest = false;
};

ProcessorLanes detectLanes() noexcept
{
#if VESK_WIDE_LANES_AVX
    // The checks cover the system too: AVX and AVX-512 are reported only when it saves their registers.
    __builtin_cpu_init();
    const bool avx = __builtin_cpu_supports ("avx") != 0;
    return { avx, avx && __builtin_cpu_supports ("avx512f") != 0 };
#else
    return {};
#endif
}

// Taken once at start-up, so the audio thread only reads constants.
const ProcessorLanes processorLanes = detectLanes();
std::atomic<LaneWidth> allowed { LaneWidth::widest };
} // namespace

bool wideLanesAvailable() noexcept
{
    return processorLanes.wide && allowed.load (std::memory_order_relaxed) != LaneWidth::narrow;
}

bool widestLanesAvailable() noexcept
{
    return processorLanes.widest && allowed.load (std::memory_order_relaxed) == LaneWidth::widest;
}

ScopedLaneWidth::ScopedLaneWidth (LaneWidth width) noexcept
    : previous (allowed.exchange (width, std::memory_order_relaxed))
{
}

ScopedLaneWidth::~ScopedLaneWidth()
{
    allowed.store (previous, std::memory_order_relaxed);
}
} // namespace veskvoice
