/*
 * Turns a stream of pitch readings into one held note with hysteresis. Each update either feeds
 * the three-value history and picks a note from its median, or counts silence until the note is
 * released. The first pitch after an emptied history fills all three slots, so the median never
 * mixes in old or unset values.
 */
#include "processor/block/SideChainTrigger.h"

#include <algorithm>
#include <cmath>

namespace veskblock
{
namespace
{
double medianOf (const std::array<double, 3>& v) noexcept
{
    // One outlier is dropped: 8.8, 9.8 and 8.7 give 8.8.
    return std::max (std::min (v[0], v[1]), std::min (std::max (v[0], v[1]), v[2]));
}

/** The side chain's level as a note velocity: -48 dB and below give 1, -6 dB and above 127. */
int velocityFromLevel (float level) noexcept
{
    const double db = 20.0 * std::log10 (std::max ((double) level, 1.0e-6));
    // Maps 42 dB onto 126 steps: -27 dB gives 63, hence velocity 64.
    const long q = std::lround ((db + 48.0) / 42.0 * 126.0);
    return q < 0 ? 1 : (int) std::min (q + 1, 127L);
}
} // namespace

void SideChainTrigger::emptyHistory() noexcept
{
    silence = 0;
    historyFilled = false;
    clock = 0.0;
}

void SideChainTrigger::disable() noexcept
{
    note = -1;
    emptyHistory();
    pushes = 0;
    velocity = 100;
    display.store (-1, std::memory_order_relaxed);
}

void SideChainTrigger::update (bool pitched, float pitchHz, float level, int numSamples, double sampleRate) noexcept
{
    if (pitched)
    {
        silence = 0;
        const double x = std::log2 (std::max ((double) pitchHz, 1.0));
        const double hop = std::max (1.0, sampleRate * 0.008);
        if (! historyFilled)
        {
            history.fill (x);
            historyIndex = 0;
            historyFilled = true;
            clock = 0.0;
            pushes = 0;
        }
        else
        {
            clock += numSamples;
            int pushed = 0;
            while (pushed < 3 && clock >= hop)
            {
                history[(size_t) historyIndex] = x;
                historyIndex = (historyIndex + 1) % 3;
                clock -= hop;
                ++pushed;
            }
            // Three pushes replace the whole history, so any further backlog from a long block is
            // discarded.
            if (clock >= hop)
                clock = 0.0;
            pushes += pushed;
        }

        const double v = (medianOf (history) - std::log2 (440.0)) * 12.0 + 69.0;
        // A new note waits for two pushes after the first pitch, which keeps a brief blip from
        // starting one; a held note can change without that wait.
        const bool waiting = note < 0 && pushes < 2;
        const bool near = note >= 0 && std::abs (v - note) <= 0.6;
        if (! waiting && ! near)
        {
            const int candidate = (int) std::clamp (std::lround (v), 0L, 127L);
            // Clamping can return the held note, as with a median of 128 while 127 sounds; the
            // velocity then stays as it was.
            if (candidate != note)
            {
                velocity = velocityFromLevel (level);
                note = candidate;
            }
        }
    }
    else
    {
        pushes = 0;
        silence = std::min (silence + std::max (numSamples, 0), 1 << 30);
        if (note >= 0 && silence > (int) (sampleRate * 0.1))
        {
            note = -1;
            emptyHistory();
        }
    }
    display.store (note, std::memory_order_relaxed);
}
} // namespace veskblock
