#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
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

    /** Wakes the worker. Takes the mutex only briefly. */
    void wake();

    std::vector<float> ring;
    std::vector<float> analysis;
    double analysisRate = 44100.0;

private:
    void run() override;

    std::mutex mutex;
    std::condition_variable condition;
    bool woken = false;
};
} // namespace VeskListen
