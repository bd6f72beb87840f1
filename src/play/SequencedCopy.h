#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace VeskPlay
{
/** A plain record published by one writer for readers on other threads
    under a sequence counter (odd while a write is under way). Readers never
    wait: they retry a few times and then give up. The record is kept as
    atomic words, so a reader that races a write sees a changed counter, never
    a data race. */
template <typename T>
class SequencedCopy
{
    static_assert (std::is_trivially_copyable_v<T>);

public:
    static constexpr int maxAttempts = 8;

    /** Writer only. */
    void publish (const T& value) noexcept
    {
        Words words {};
        std::memcpy (words.data(), &value, sizeof (T));
        beginWrite();
        for (std::size_t i = 0; i < numWords; ++i)
            data[i].store (words[i], std::memory_order_relaxed);
        endWrite();
    }

    /** Any thread: copies the record; false after `maxAttempts` tries that
        each met a write, in which case `out` may hold a mixed copy. */
    bool read (T& out) const noexcept
    {
        Words words {};
        std::uint32_t at = 0;
        const bool whole = copyWords (words, at, nullptr);
        std::memcpy (&out, words.data(), sizeof (T));
        return whole;
    }

    /** Any thread: copies the record when its counter moved past `seen`
        and the copy is whole, then sets `seen` to the counter it copied at;
        otherwise leaves `out` and `seen` as they were. True when it copied. */
    bool readIfChanged (T& out, std::uint32_t& seen) const noexcept
    {
        // Left unset: a whole copy fills every word, and none is read otherwise.
        Words words;
        std::uint32_t at = 0;
        if (! copyWords (words, at, &seen))
            return false;
        std::memcpy (&out, words.data(), sizeof (T));
        seen = at;
        return true;
    }

    /** The two halves of a write, for a writer that copies in place. */
    void beginWrite() noexcept
    {
        sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }
    void endWrite() noexcept { sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    static constexpr std::size_t numWords = (sizeof (T) + 3) / 4;
    using Words = std::array<std::uint32_t, numWords>;

    /** Copies the words at an even counter that stayed put, at most
        `maxAttempts` times; gives up at once when the counter equals
        `unchanged`. `at` is the counter of a whole copy. */
    bool copyWords (Words& words, std::uint32_t& at, const std::uint32_t* unchanged) const noexcept
    {
        for (int attempt = 0; attempt < maxAttempts; ++attempt)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if (unchanged != nullptr && before == *unchanged)
                return false;
            if ((before & 1u) != 0)
                continue;
            for (std::size_t i = 0; i < numWords; ++i)
                words[i] = data[i].load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);
            if (sequence.load (std::memory_order_relaxed) == before)
            {
                at = before;
                return true;
            }
        }
        return false;
    }

    std::atomic<std::uint32_t> sequence { 0 };
    std::array<std::atomic<std::uint32_t>, numWords> data {};
};
} // namespace VeskPlay
