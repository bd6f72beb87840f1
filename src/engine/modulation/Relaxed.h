#pragma once

#include "processor/params/SettingChangeCount.h"

#include <atomic>

namespace veskmod
{
/** A setting the message thread writes in place and the audio thread reads
    once per block: a relaxed atomic that still copies and converts like the
    plain value, so settings records stay simple aggregates.

    An announced one also raises the setting-change count after every store,
    so a reader that keeps what it worked out from it looks again. */
template <typename T, bool announced = false>
class Relaxed
{
public:
    Relaxed (T initial = T {}) noexcept : value (initial) {}
    Relaxed (const Relaxed& other) noexcept : value (other.get()) {}

    Relaxed& operator= (const Relaxed& other) noexcept { set (other.get()); return *this; }
    Relaxed& operator= (T v) noexcept { set (v); return *this; }

    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T v) noexcept
    {
        value.store (v, std::memory_order_relaxed);
        if constexpr (announced)
            veskparams::raiseSettingChange();
    }
    operator T() const noexcept { return get(); }

    /** Explicit casts to other types go through the stored value (an enum to int, for one). */
    template <typename U>
    explicit operator U() const noexcept { return static_cast<U> (get()); }

private:
    std::atomic<T> value;
};

template <typename T>
using Announced = Relaxed<T, true>;
} // namespace veskmod
