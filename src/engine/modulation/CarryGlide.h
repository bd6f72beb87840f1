#pragma once

#include <cmath>
#include <cstdint>

namespace tarvol
{
/** The CARRY crossfade of a per-voice slot's shared reading: when the newest
    voice changes (or the last one ends) the reading glides from where it was
    to the new voice's value with time constant CARRY, landing after 5 x CARRY. */
struct CarryGlide
{
    std::int64_t stamp = -1;
    float hold = 0.0f;
    double elapsed = 0.0;
    float last = 0.0f;

    float next (float x, std::int64_t newestStamp, float carrySeconds, double blockSeconds) noexcept
    {
        if (newestStamp != stamp)
        {
            hold = last;
            elapsed = 0.0;
            stamp = newestStamp;
        }

        float y = x;
        if (carrySeconds > 0.0f)
        {
            elapsed += blockSeconds;
            if (elapsed < 5.0 * carrySeconds)
            {
                y = x + (float) std::exp (-elapsed / carrySeconds) * (hold - x);
                if (std::abs (y - x) < 0.0001f)
                    y = x;
            }
        }
        last = y;
        return y;
    }
};
} // namespace tarvol
