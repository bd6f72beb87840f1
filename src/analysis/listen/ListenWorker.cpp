#include "analysis/listen/ListenWorker.h"

namespace VeskListen
{
const char* descriptorParamId (int index) noexcept
{
    static const char* const ids[] = { "bright", "soft", "full", "jag", "warp", "formant", "air", "weight" };
    return index >= 0 && index < 8 ? ids[index] : "";
}

Worker::Worker() : juce::Thread ("VeskListen") {}

Worker::~Worker()
{
    signalThreadShouldExit();
    wake();
    stopThread (1000);
}

void Worker::start()
{
    analysis.assign (8192, 0.0f);
    startThread (juce::Thread::Priority::normal);
}

void Worker::wake()
{
    std::lock_guard<std::mutex> lock (mutex);
    woken = true;
    condition.notify_all();
}

void Worker::run()
{
    while (! threadShouldExit())
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait (lock, [this] { return woken || threadShouldExit(); });
        woken = false;
    }
}
} // namespace VeskListen
