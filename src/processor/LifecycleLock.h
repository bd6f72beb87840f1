#pragma once

#include <juce_events/juce_events.h>

namespace veskrun
{
/** Keeps the message thread out of an object's construction and teardown
    when another thread runs them, as an LV2 host makes and frees instances
    on its own thread while the plug-in's message thread goes on dispatching.

    The owner's timers, and the framework's own (the parameter state starts
    its flush timer before it has added its parameters), read what is being
    built or torn down. Stopping a timer does not wait for a callback already
    running either: the framework calls it with its timer lock released. The
    message-manager lock is granted only between two messages and holds every
    later message back until it is released, so while it is held no callback
    is running and none can start.

    The owner declares it as its first member, so it is taken before any
    other member is built; calls release() last in its constructor; and calls
    hold() first in its destructor, so the lock is let go only after every
    other member is gone. The message thread must keep dispatching while
    another thread builds or destroys the owner (a host's message loop does).
    On the message thread itself, without a message manager, or once its loop
    was told to stop (it then takes no more messages), there is nothing to
    wait for and nothing is held. */
class LifecycleLock
{
public:
    /** Holds the message thread off until release(). */
    LifecycleLock() noexcept { hold(); }

    /** The owner is built: the message thread may run its callbacks. */
    void release() noexcept { lock.exit(); }

    /** Waits for a message-thread callback in progress to end and keeps the
        rest out until release() or the end of this object. */
    void hold() noexcept
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            lock.tryEnter();
    }

private:
    // Its destructor lets the message thread go again.
    juce::MessageManager::Lock lock;

    JUCE_DECLARE_NON_COPYABLE (LifecycleLock)
};
} // namespace veskrun
