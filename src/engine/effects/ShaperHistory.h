#pragma once

#include <array>

namespace veskfx
{
/** The recent input of an oversampled shaper (SATURATE, GRIND), one short
    circular line per channel. It delays the dry signal by the shaper's
    latency, so a gated-off shaper keeps its timing, and holds the samples
    that warm the shaper's filters up before it comes back. */
struct ShaperHistory
{
    static constexpr int size = 128;

    /** Writes x and returns the sample `latency` (below size) positions back. */
    float through (int ch, float x, int latency) noexcept
    {
        auto& line = lines[(size_t) ch];
        int& pos = positions[(size_t) ch];
        line[(size_t) pos] = x;
        const float out = line[(size_t) ((pos - latency + size) % size)];
        pos = (pos + 1) % size;
        return out;
    }

    /** Copies the `count` (at most size) latest samples of a channel, oldest first. */
    void latest (int ch, int count, float* out) const noexcept
    {
        const auto& line = lines[(size_t) ch];
        const int pos = positions[(size_t) ch];
        for (int i = 0; i < count; ++i)
            out[i] = line[(size_t) ((pos - count + i + 2 * size) % size)];
    }

private:
    std::array<std::array<float, size>, 2> lines {};
    std::array<int, 2> positions {};
};
} // namespace veskfx
