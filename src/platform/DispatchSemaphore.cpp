/*
 * Wraps libdispatch semaphores on Apple systems and unnamed POSIX semaphores elsewhere behind the
 * same calls. Both waits return true only when they took one from the count.
 */
#include "platform/DispatchSemaphore.h"

#include <cerrno>
#include <ctime>

namespace veskplatform
{
#if defined(__APPLE__)
DispatchSemaphore::DispatchSemaphore (int initialCount) noexcept
    : handle (dispatch_semaphore_create (initialCount)) {}
DispatchSemaphore::~DispatchSemaphore() { dispatch_release (handle); }
void DispatchSemaphore::signal() noexcept { dispatch_semaphore_signal (handle); }
bool DispatchSemaphore::tryWait() noexcept { return dispatch_semaphore_wait (handle, DISPATCH_TIME_NOW) == 0; }
bool DispatchSemaphore::wait (int timeoutMs) noexcept
{
    // Widened before the conversion to nanoseconds, since 3000 ms is already 3,000,000,000 and
    // would overflow an int.
    const auto when = timeoutMs < 0 ? DISPATCH_TIME_FOREVER
                                     : dispatch_time (DISPATCH_TIME_NOW, (int64_t) timeoutMs * 1000000);
    return dispatch_semaphore_wait (handle, when) == 0;
}
#else
DispatchSemaphore::DispatchSemaphore (int initialCount) noexcept
{
    sem_init (&handle, 0, (unsigned int) (initialCount < 0 ? 0 : initialCount));
}

DispatchSemaphore::~DispatchSemaphore() { sem_destroy (&handle); }

void DispatchSemaphore::signal() noexcept { sem_post (&handle); }

bool DispatchSemaphore::tryWait() noexcept
{
    // A signal handler can interrupt the call with EINTR, which says nothing about the count, so
    // it is tried again.
    while (sem_trywait (&handle) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool DispatchSemaphore::wait (int timeoutMs) noexcept
{
    if (timeoutMs < 0)
    {
        while (sem_wait (&handle) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }

    timespec deadline {};
    clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    // sem_timedwait takes an absolute time, not a duration. For 1500 ms from 10.7 s this gives 11
    // s and 1,200,000,000 ns, which the carry below turns into 12.2 s.
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    // The deadline stays fixed across interrupted waits, so retries do not lengthen the timeout.
    while (sem_timedwait (&handle, &deadline) != 0)
        if (errno != EINTR)
            return false;
    return true;
}
#endif
} // namespace veskplatform
