#pragma once

#include <juce_events/juce_events.h>

namespace veskrun
{
/** Keeps the message thread out of an object's teardown when another thread
    destroys it, as an LV2 host frees an instance on its own thread while the
    plug-in's message thread goes on dispatching.

    Stopping a timer does not wait for a callback that is already running
    (the framework calls it with its timer lock released), so without this a
    timer callback could still be reading members the destructor has freed.
    The message-manager lock is granted only between two messages and holds
    every later message back until it is released: once it is held, no
    callback is running and none can start.

    The owner declares it as its first member and calls hold() first thing in
    its destructor, so the lock is released only after every other member is
    gone. The message thread must keep dispatching while another thread
    destroys the owner (a host's message loop does). */
class TeardownLock
{
public:
    TeardownLock() = default;

    /** Waits for a message-thread callback in progress to end and keeps the
        rest out until this is destroyed. Nothing to wait for on the message
        thread itself, without a message manager, or once its loop was told
        to stop (it then takes no more messages). */
    void hold() noexcept
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            lock.tryEnter();
    }

private:
    // Its destructor lets the message thread go again.
    juce::MessageManager::Lock lock;

    JUCE_DECLARE_NON_COPYABLE (TeardownLock)
};
} // namespace veskrun
