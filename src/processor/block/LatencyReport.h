#pragma once

#include <atomic>
#include <functional>

namespace veskblock
{
/** The latency the host is told, handed from the audio thread to the
    message thread. The audio thread only stores the latency it wants (one
    relaxed atomic store, no lock, no system call); its owner's
    message-thread timer polls it every pollIntervalMs and reports a change,
    so several changes between two polls give one report, with the value
    current at the poll. */
class LatencyReport
{
public:
    using Reporter = std::function<void (int samples)>;

    /** Latency changes are rare; a slow poll lets an idle instance sleep. */
    static constexpr int pollIntervalMs = 50;

    explicit LatencyReport (Reporter reporter) : report (std::move (reporter)) {}

    /** Any thread, lock-free: the latency that should be reported. */
    void setWanted (int samples) noexcept { wanted.store (samples, std::memory_order_relaxed); }
    int wantedSamples() const noexcept { return wanted.load (std::memory_order_relaxed); }

    /** Reports a latency at once (when preparing), and makes it the wanted one. */
    void reportNow (int samples)
    {
        setWanted (samples);
        reported.store (samples, std::memory_order_relaxed);
        report (samples);
    }

    /** One poll (message thread): reports the wanted latency when it differs from the last report. */
    void poll()
    {
        if (stopped.load (std::memory_order_relaxed))
            return;
        const int samples = wanted.load (std::memory_order_relaxed);
        if (reported.exchange (samples, std::memory_order_relaxed) != samples)
            report (samples);
    }

    /** Nothing is reported afterwards. */
    void stop() noexcept { stopped.store (true, std::memory_order_relaxed); }

private:
    Reporter report;
    std::atomic<bool> stopped { false };
    std::atomic<int> wanted { 0 };
    std::atomic<int> reported { 0 };
};
} // namespace veskblock
