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
        ecoIdleThreshold = (int) std::lround (rate * 2000.0 / 1000.0);
        ecoIdleSamples = 0;
        ecoSuspended = false;
        elapsedSamples = 0;
        offlineRegenInterval = offlineRegenCountdown = (int) std::lround (rate * 60.0 / 1000.0);
    }
};

/** The output alignment: pads the engaged oversampled stages up to the fixed
    125-sample budget, so an oversampling switch never changes the latency. */
struct AlignDelay
{
    static constexpr int budget = 125;
    static constexpr int ringSize = 256;

    int current = 0, target = 0;
    float gain = 1.0f;
    bool ramping = false;
    std::array<std::array<float, ringSize>, 2> rings {};
    std::array<int, 2> writePos {};
    std::vector<float> line;

    /** Sizes the line and sets the delay for the stages engaged now. */
    void prepare (int scratchLength, int engagedStageLatency)
    {
        clear();
        current = target = juce::jmax (0, budget - engagedStageLatency);
        line.assign ((size_t) scratchLength, 0.0f);
    }

    /** Empties the rings and ends any ramp; the delay keeps its target. */
    void clear() noexcept
    {
        for (auto& r : rings)
            r.fill (0.0f);
        writePos.fill (0);
        current = target;
        gain = 1.0f;
        ramping = false;
    }
};
} // namespace veskrun
