#pragma once

#if defined(__APPLE__)
 #include <dispatch/dispatch.h>
#else
 #include <semaphore.h>
#endif

namespace veskplatform
{
/** A counting semaphore with the semantics the wavetable generator relies on:
    `signal` never blocks and takes no user-space lock, so the audio thread may
    call it; `wait` blocks until a signal arrives or the timeout passes.
    Built on the system's kernel semaphore (a futex on Linux). */
class DispatchSemaphore
{
public:
    explicit DispatchSemaphore (int initialCount = 0) noexcept;
    ~DispatchSemaphore();

    DispatchSemaphore (const DispatchSemaphore&) = delete;
    DispatchSemaphore& operator= (const DispatchSemaphore&) = delete;

    /** Adds one to the count and wakes one waiter. */
    void signal() noexcept;

    /** Takes one from the count, waiting up to timeoutMs (negative: forever).
        Returns false when the timeout passed without a signal. */
    bool wait (int timeoutMs) noexcept;

    /** Takes one from the count when it is positive, without waiting. */
    bool tryWait() noexcept;

private:
#if defined(__APPLE__)
    dispatch_semaphore_t handle;
#else
    sem_t handle;
#endif
};
} // namespace veskplatform
