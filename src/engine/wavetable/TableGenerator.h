#pragma once

#include "platform/DispatchSemaphore.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** Everything one wavetable generation needs. */
struct VeskTableParams
{
};

/** The wavetable generator: renders table sets on its own thread
    ("VeskTableGen") when the audio or message thread asks for them. */
class VeskTableGenerator : private juce::Thread
{
public:
    VeskTableGenerator();
    ~VeskTableGenerator() override;

    /** Starts the generator thread; the first set must already be published. */
    void start();

    /** Asks for a generation. Lock-free: the audio thread may call it. The
        semaphore is signalled only by the request that raised the wake flag,
        so a burst of requests wakes the thread once. */
    void request (bool fullRebuild) noexcept;

    std::function<VeskTableParams()> parameterProvider;
    std::function<float()> displayPositionA;
    std::function<float()> displayPositionB;
    std::function<bool()> displayWanted;

    std::atomic<int> requestCounter { 0 };
    std::atomic<int> doneCounter { 0 };
    std::atomic<bool> doneSignalled { false };
    std::atomic<bool> offline { false };
    int offlineTarget = 0;
    int offlineClockMs = 0;

    veskplatform::DispatchSemaphore& doneSemaphore() noexcept { return done; }

private:
    void run() override;

    bool immediate = false;
    std::atomic<bool> fullRebuildPending { false };
    std::atomic<bool> dirty { false };
    std::atomic<bool> wakePending { false };
    veskplatform::DispatchSemaphore wake { 0 };
    veskplatform::DispatchSemaphore done { 0 };
};
