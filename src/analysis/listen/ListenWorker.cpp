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
    // Wait for the pass in hand to finish however long it takes: a thread
    // killed by force mid-pass leaves its locks and buffers to freed memory.
    stopThread (-1);
}

void Worker::start()
{
    analysis.assign (8192, 0.0f);
    startThread (juce::Thread::Priority::normal);
}

void Worker::wake() noexcept
{
    // Wakes between two passes coalesce into one signal.
    if (! woken.exchange (true))
        wakeSignal.signal();
}

void Worker::run()
{
    while (! threadShouldExit())
    {
        wakeSignal.wait (-1);
        woken.store (false);
    }
}
} // namespace VeskListen
