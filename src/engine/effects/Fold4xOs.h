#pragma once

#include <array>

namespace veskfx
{
/** History of one 4x oversampler: two half-band stages up and two down,
    each with its own tap line. */
struct Fold4xOs
{
    static constexpr int taps = 16;
    std::array<std::array<float, taps>, 2> up {}, down {};
    int upPos = 0, downPos = 0;

    void reset() noexcept
    {
        for (auto* stages : { &up, &down })
            for (auto& line : *stages)
                line.fill (0.0f);
        upPos = downPos = 0;
    }
};
} // namespace veskfx
