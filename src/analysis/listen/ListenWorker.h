#pragma once

#include <juce_core/juce_core.h>

#include "platform/DispatchSemaphore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace VeskListen
{
/** The ids of the eight listen descriptors, in order. */
const char* descriptorParamId (int index) noexcept;

/** The listen thread: analyses the side-chain ring when the audio thread wakes it. */
class Worker : private juce::Thread
{
public:
    Worker();
    ~Worker() override;

    void start();

    /** Wakes the worker. Never blocks and takes no lock: the audio thread calls it. */
    void wake() noexcept;

    static constexpr int listenRingSize = 16384;

    /** The side-chain input, written by the audio thread before each wake. */
    std::array<float, listenRingSize> listenRing {};
    /** Free-running count of samples written; the write position is this
        modulo the ring size. Unsigned, so it wraps cleanly after hours of input. */
    std::atomic<std::uint32_t> listenRingWrite { 0 };
    std::atomic<bool> listenDataReady { false };
    std::vector<float> analysis;
    double analysisRate = 44100.0;

private:
    void run() override;

    veskplatform::DispatchSemaphore wakeSignal;
    std::atomic<bool> woken { false };
};
} // namespace VeskListen
