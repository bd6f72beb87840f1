/*
 * Conditions a pitch reading in log2 units: readings enter a three-entry ring per elapsed hop,
 * whose median drives a one-pole smoother. restart fills the whole ring, so the median is valid
 * from the first block.
 */
#include "processor/block/ListenVoiceState.h"

#include <algorithm>
#include <cmath>

namespace veskblock
{
void ListenVoiceState::restart (double x) noexcept
{
    history.fill (x);
    historyIndex = 0;
    hopAccumulator = 0.0;
    smoothedReady = false;
    noteChosen = false;
}

void ListenVoiceState::addReading (double x, int n, double sampleRate) noexcept
{
    hopAccumulator += n;
    const double hop = std::max (1.0, sampleRate * hopSeconds);
    // With hops of 384 samples, a block of 1000 writes two entries and carries 232 samples over.
    for (int i = 0; i < 3 && hopAccumulator >= hop; ++i)
    {
        history[(size_t) historyIndex] = x;
        historyIndex = (historyIndex + 1) % 3;
        hopAccumulator -= hop;
    }
    if (hopAccumulator >= hop)
        hopAccumulator = 0.0;
}

double ListenVoiceState::smooth (int n, double sampleRate, float smoothSec) noexcept
{
    auto sorted = history;
    std::sort (sorted.begin(), sorted.end());
    const double m = sorted[1];
    if (! smoothedReady)
    {
        smoothedLog2 = m;
        smoothedReady = true;
    }
    // The coefficient follows the block's duration, so the glide takes the same time at any block
    // size.
    if (smoothSec > 0.001f)
        smoothedLog2 += (1.0 - std::exp (-((double) n / sampleRate) / (double) smoothSec)) * (m - smoothedLog2);
    else
        smoothedLog2 = m;
    return smoothedLog2;
}

int ListenVoiceState::holdNote (double distanceSemitones, int nearest) noexcept
{
    if (! noteChosen || std::abs (distanceSemitones) > hysteresisSemitones)
        chosenNote = nearest;
    noteChosen = true;
    return chosenNote;
}
} // namespace veskblock
