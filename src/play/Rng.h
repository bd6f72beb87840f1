#pragma once

#include <cstdint>

namespace VeskPlay
{
/** The pattern player's only source of chance: a 32-bit xorshift whose state
    is never 0, so the same seed always replays the same choices. */
struct Rng
{
    static constexpr std::uint32_t defaultState = 0x9E3779B9u;

    std::uint32_t state = defaultState;

    std::uint32_t next() noexcept
    {
        auto x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state = x;
        return x;
    }

    /** A value in [0, 1) from the next state's top 24 bits. */
    float uniform() noexcept { return static_cast<float> (next() >> 8) * (1.0f / 16777216.0f); }

    /** The next value modulo n; 0 for an empty range. */
    int below (int n) noexcept { return n > 0 ? static_cast<int> (next() % static_cast<std::uint32_t> (n)) : 0; }

    /** Seeds from a pattern seed; a mapping that wraps to 0 takes the default. */
    void seedFromPattern (int seed) noexcept
    {
        const auto mapped = static_cast<std::uint32_t> (seed) * 0x9E3779B1u + 1u;
        state = mapped != 0 ? mapped : defaultState;
    }
};
} // namespace VeskPlay
