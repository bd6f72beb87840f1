#pragma once

#include <array>
#include <cmath>

namespace vesktuning
{
/** Note-to-frequency table for MIDI notes 0..127, with a mapped flag per note
    (an unmapped note starts no voice). */
struct Table
{
    std::array<double, 128> hz {};
    std::array<bool, 128> mapped {};
    bool plain12Tet = true;

    /** 12-tone equal temperament with note 69 = 440 Hz, every note mapped. */
    void setTwelveTet() noexcept
    {
        for (int n = 0; n < 128; ++n)
        {
            hz[(size_t) n] = 440.0 * std::pow (2.0, (n - 69) / 12.0);
            mapped[(size_t) n] = true;
        }
        plain12Tet = true;
    }
};
} // namespace vesktuning
