/*
 * Hands a thinned copy of the voices' morph positions from the audio thread to the editor without
 * a lock. The rendering side gathers near-distinct positions with collectDistinct and passes them
 * to publish, and read picks up the count and then that many values.
 */
#include "engine/voice/DisplayPositions.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
void DisplayPositions::publish (const float* collected, int n) noexcept
{
    n = std::max (n, 0);
    int shown = std::min (n, maxShown);
    for (int i = 0; i < shown; ++i)
    {
        int from = i;
        if (n > maxShown)
        {
            const int last = n - 1;
            // With 32 collected, last is 31: places 0 and 1 take entries 0 and 1, place 2 takes 31
            // / 14 + 1 = 3, place 14 takes 29 and place 15 takes 31.
            if (i < 2)
                from = i;
            else if (i == maxShown - 1)
                from = last;
            else
                from = std::min (last, (i - 1) * last / 14 + 1);
        }
        values[(size_t) i].store (collected[from], std::memory_order_relaxed);
    }
    // Stored last with release, so a reader that acquires this count finds every place below it
    // already filled.
    count.store (shown, std::memory_order_release);
}

int DisplayPositions::read (float* out) const noexcept
{
    const int n = count.load (std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        out[i] = values[(size_t) i].load (std::memory_order_relaxed);
    return n;
}

void collectDistinct (float* collected, int& count, int capacity, float position) noexcept
{
    if (count >= capacity)
        return;
    for (int i = 0; i < count; ++i)
        if (std::abs (collected[i] - position) <= 1.0f / 256.0f)
            return;
    collected[count++] = position;
}
} // namespace veskvoice
