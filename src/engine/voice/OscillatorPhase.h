#pragma once

#include <cmath>

namespace veskvoice
{
/** An oscillator phase brought back into 0..4096 (two periods of level-0 units). */
inline double wrapPhase (double p) noexcept
{
    if (p >= 4096.0)
    {
        p -= 4096.0;
        if (p >= 4096.0)
            p = std::fmod (p, 4096.0);
    }
    else if (p < 0.0)
    {
        p = std::fmod (p, 4096.0);
        if (p < 0.0)
            p += 4096.0;
    }
    return p;
}
} // namespace veskvoice
