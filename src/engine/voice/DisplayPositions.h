#pragma once

#include <array>
#include <atomic>

namespace veskvoice
{
/** The morph positions the editor's table display marks: written by the
    audio thread after every rendered stretch, read by the editor. Each value
    is its own atomic; a reader may see a mix of two neighbouring stretches,
    which a display does not mind. */
class DisplayPositions
{
public:
    static constexpr int maxShown = 16;

    /** Publishes up to 16 of the collected positions: all of them when they
        fit, else the first two, thirteen spread evenly over the rest, and the last. */
    void publish (const float* collected, int count) noexcept;

    /** Copies the published positions into `out` (16 places) and returns how many there are. */
    int read (float* out) const noexcept;

private:
    std::array<std::atomic<float>, maxShown> values {};
    std::atomic<int> count { 0 };
};

/** Adds a position unless one within 1/256 of it is already collected. */
void collectDistinct (float* collected, int& count, int capacity, float position) noexcept;
} // namespace veskvoice
