#include "engine/voice/WideLanes.h"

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
const bool wideLanes = detectWideLanes();
} // namespace

bool wideLanesAvailable() noexcept
{
    return wideLanes;
}
} // namespace veskvoice
