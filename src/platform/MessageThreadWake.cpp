#include "platform/MessageThreadWake.h"

namespace veskplatform
{
MessageThreadWake::MessageThreadWake (std::function<void()> onMessageThread)
    : juce::Thread ("VeskWake"), call (std::move (onMessageThread))
{
    startThread (juce::Thread::Priority::low);
}

MessageThreadWake::~MessageThreadWake()
{
    signalThreadShouldExit();
    signal.signal();
    stopThread (-1);
    cancelPendingUpdate();
}

void MessageThreadWake::post() noexcept
{
    if (! posted.exchange (true))
        signal.signal();
}

void MessageThreadWake::run()
{
    // Every signal is one post to hand on, or the call to stop.
    for (signal.wait (-1); ! threadShouldExit(); signal.wait (-1))
        triggerAsyncUpdate();
}

void MessageThreadWake::handleAsyncUpdate()
{
    // A post from here on asks for a call of its own.
    posted.store (false);
    if (call)
        call();
}
} // namespace veskplatform
