#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace veskmidi
{
/** The audio thread's side of MIDI learn: which CCs are bound (written by the
    message thread), and the values and counters the audio thread captures.
    Values are stored before their counters are bumped (release) so the
    poller, loading counters first (acquire), never sees a count without its
    value. */
struct CaptureTables
{
    std::array<std::atomic<bool>, 128> learnedCc {};
    std::array<std::atomic<float>, 128> ccValue {};
    std::array<std::atomic<int>, 128> ccCounter {};
    std::atomic<int> lastCc { -1 };
    std::atomic<int> ccActivity { 0 };

    /** Captures one MIDI event. Returns the CC number when the event was a
        bound controller, else -1. With MPE input only channel 1 counts.
        Allocation- and lock-free. */
    int capture (const uint8_t* data, int size, bool mpeInput) noexcept
    {
        if (data == nullptr || size != 3)
            return -1;
        const int status = data[0];
        if (status < 0xB0 || status > 0xBF || (mpeInput && status != 0xB0))
            return -1;
        const int cc = data[1] & 0x7F;
        ccValue[(size_t) cc].store ((float) (data[2] & 0x7F) / 127.0f, std::memory_order_relaxed);
        int bound = -1;
        if (learnedCc[(size_t) cc].load (std::memory_order_relaxed))
        {
            ccCounter[(size_t) cc].fetch_add (1, std::memory_order_release);
            bound = cc;
        }
        lastCc.store (cc, std::memory_order_relaxed);
        ccActivity.fetch_add (1, std::memory_order_release);
        return bound;
    }
};
} // namespace veskmidi
