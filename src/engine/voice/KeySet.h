#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace veskvoice
{
/** A set of MIDI keys (0..127) as 128 bits. Keys outside that range are not
    kept: `mayHold` answers true for them, so a caller never misses one. */
struct KeySet
{
    std::array<std::uint64_t, 2> bits {};

    void clear() noexcept { bits = {}; }

    void add (int note) noexcept
    {
        if (note >= 0 && note < 128)
            bits[(size_t) (note >> 6)] |= std::uint64_t { 1 } << (note & 63);
    }

    /** Whether `note` is in the set (always true for a key outside 0..127). */
    bool mayHold (int note) const noexcept
    {
        return note < 0 || note >= 128 || (bits[(size_t) (note >> 6)] >> (note & 63) & 1u) != 0;
    }

    /** How many keys of the set lie below `note` (all of them for 128 and up, none for 0 and below). */
    int countBelow (int note) const noexcept
    {
        const auto below = [&] (int word) {
            const int n = std::clamp (note - 64 * word, 0, 64);
            return n == 64 ? bits[(size_t) word] : bits[(size_t) word] & ((std::uint64_t { 1 } << n) - 1);
        };
        return std::popcount (below (0)) + std::popcount (below (1));
    }
};
} // namespace veskvoice
