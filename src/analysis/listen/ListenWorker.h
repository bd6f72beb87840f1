#pragma once

#include <juce_core/juce_core.h>

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/timbre/VeskAnalyzer.h"
#include "platform/DispatchSemaphore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VeskListen
{
inline constexpr int numDescriptors = 8;

/** The ids of the eight listen descriptors, in order: "bright", "soft",
    "full", "jag", "warp", "formant", "air", "weight" ("" outside 0..7). */
const char* descriptorParamId (int index) noexcept;

/** The listen thread "VeskListen": 40 ms after the audio thread wakes it,
    analyses the newest 8192 side-chain samples into eight timbre values, a
    pitch and a shape class, and publishes them. */
class Worker : private juce::Thread
{
public:
    static constexpr int listenRingSize = 16384;
    static constexpr int windowSize = 8192;
    /** Analyses that must agree before a shape class becomes stable. */
    static constexpr int stableAfter = 12;

    Worker();
    ~Worker() override;

    void start();
    /** Stops the thread, waiting for a pass in hand to finish. */
    void stop();

    /** Wakes the worker. Never blocks and takes no lock: the audio thread calls it. */
    void wake() noexcept;

    void setSampleRate (double rate) noexcept { sampleRate.store (rate, std::memory_order_relaxed); }

    /** One analysis of the ring's newest samples; the thread runs it 40 ms
        after each wake. Passes never overlap. Not for the audio thread. */
    void analyseOnce();

    //============================================================================== results
    // Written by the analysis before `analysisCount` is raised (release);
    // readers load the count with acquire and then the values, relaxed.
    std::atomic<float> listenLevel { 0.0f };
    std::atomic<int> analysisCount { 0 };
    std::array<std::atomic<float>, numDescriptors> listenDescriptors {};
    std::atomic<float> listenHz { 0.0f };
    std::atomic<float> listenConfidence { 0.0f };
    std::atomic<bool> listenValid { false };
    std::atomic<int> listenShape { -1 };
    std::atomic<int> stableShape { -1 };

    //============================================================================== input
    /** The side-chain input, written by the audio thread before each wake. */
    std::array<std::atomic<float>, listenRingSize> listenRing {};
    /** Free-running count of samples written (stored with release after the
        samples); the write position is this modulo the ring size. Unsigned,
        so it wraps cleanly after hours of input. */
    std::atomic<std::uint32_t> listenRingWrite { 0 };
    /** The write count at which the input of this listening run began, after
        the silence written ahead of it (stored before `listenRingWrite`). A
        window reaching back before it is no estimate: the step from that
        silence into the input smears noise and low energy across the whole
        spectrum, which would read as AIR and WEIGHT the input does not have. */
    std::atomic<std::uint32_t> listenInputStart { 0 };
    /** Set by the audio thread with each fed block; the worker clears it. */
    std::atomic<bool> listenDataReady { false };

private:
    void run() override;
    void publishNoEstimate();

    veskplatform::DispatchSemaphore wakeSignal;
    std::atomic<bool> woken { false };
    std::atomic<double> sampleRate { 44100.0 };

    std::mutex passLock;
    std::vector<float> window;
    std::array<float, VeskSampleImport::CycleBuilder::cycleSize> cycle {};
    int harmonicCount = 256;
    VeskSampleImport::CycleBuilder builder;
    VeskSampleImport::CycleMeasure measure;
    VeskAnalyzer analyzer;
    int lastShape = -1, sameShapeCount = 0, heldStableShape = -1;
};
} // namespace VeskListen
