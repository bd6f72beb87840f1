#pragma once

#include "platform/DispatchSemaphore.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace veskplatform
{
/** Lets any thread, the audio thread included, have a function run on the
    message thread. `post` takes no lock and never waits: it raises a flag and
    signals a semaphore. A thread of its own sleeps on that semaphore, and
    only once woken hands the call on to the message thread as an
    asynchronous update, which may take a lock and allocate. Posts made
    before the call runs give one call. */
class MessageThreadWake : private juce::Thread, private juce::AsyncUpdater
{
public:
    explicit MessageThreadWake (std::function<void()> onMessageThread);
    ~MessageThreadWake() override;

    /** Any thread: asks for one more call. Lock-free and wait-free. */
    void post() noexcept;

private:
    void run() override;
    void handleAsyncUpdate() override;

    std::function<void()> call;
    std::atomic<bool> posted { false };
    DispatchSemaphore signal;
};
} // namespace veskplatform
