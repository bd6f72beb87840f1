#pragma once

#include <cmath>

namespace veskpost
{
/** Stored DSP state: a value that is not finite, or at most 1e-30 in magnitude, becomes 0. */
inline float flushed (float v) noexcept
{
    return std::isfinite (v) && std::abs (v) > 1.0e-30f ? v : 0.0f;
}
} // namespace veskpost
