/*
 * Turns the sample rate into sample counts for the eco and offline timers and zeroes the progress
 * counted so far.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <atomic>
#include <vector>

namespace veskrun
{
/** Eco and offline counters that a prepare starts afresh. */
struct PrepareCounters
{
    juce::int64 ecoIdleThreshold = 0;
    juce::int64 ecoIdleSamples = 0;
    bool ecoSuspended = false;
    juce::int64 elapsedSamples = 0;
    juce::int64 offlineRegenInterval = 0;
    juce::int64 offlineRegenCountdown = 0;
    std::atomic<int> offlineWaitTimeouts { 0 };

    void prepare (double rate) noexcept
    {
        // Two seconds in samples: 96000 at 48 kHz.
        ecoIdleThreshold = (int) std::lround (rate * 2000.0 / 1000.0);
        ecoIdleSamples = 0;
        ecoSuspended = false;
        elapsedSamples = 0;
        // 60 ms in samples, 2880 at 48 kHz; the countdown starts at a full interval.
        offlineRegenInterval = offlineRegenCountdown = (int) std::lround (rate * 60.0 / 1000.0);
    }
};

} // namespace veskrun
