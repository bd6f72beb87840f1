#include "engine/wavetable/TableGenerator.h"

VeskTableGenerator::VeskTableGenerator() : juce::Thread ("VeskTableGen") {}

VeskTableGenerator::~VeskTableGenerator()
{
    signalThreadShouldExit();
    if (! wakePending.exchange (true))
        wake.signal();
    stopThread (2000);
}

void VeskTableGenerator::start() { startThread (juce::Thread::Priority::normal); }

void VeskTableGenerator::request (bool fullRebuild) noexcept
{
    immediate = true;
    if (fullRebuild)
        fullRebuildPending.store (true, std::memory_order_release);
    dirty.exchange (true);
    requestCounter.fetch_add (1);
    if (! wakePending.exchange (true))
        wake.signal();
}

void VeskTableGenerator::run()
{
    while (! threadShouldExit())
    {
        wake.wait (-1);
        wakePending.store (false);
        if (threadShouldExit())
            break;

        if (! dirty.exchange (false))
            continue;

        immediate = false;
        fullRebuildPending.store (false);
        const auto target = requestCounter.load();
        if (parameterProvider)
            (void) parameterProvider();

        doneCounter.store (target);
        doneSignalled.store (true);
        done.signal();
    }
}
