#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace veskblock
{
/** The latency the host is told, handed from the audio thread to the
    message thread. The audio thread only stores the latency it wants (one
    relaxed atomic store, no lock, no system call); a message-thread timer
    polls it and reports a change, so several changes between two polls
    give one report, with the value current at the poll. */
class LatencyReport : private juce::Timer
{
public:
    using Reporter = std::function<void (int samples)>;

    /** Latency changes are rare; a slow poll lets an idle instance sleep. */
    static constexpr int pollIntervalMs = 50;

    /** Starts polling; construct and destroy on the message thread. */
    explicit LatencyReport (Reporter reporter) : report (std::move (reporter)) { startTimer (pollIntervalMs); }
    ~LatencyReport() override { stop(); }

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

    /** One poll: reports the wanted latency when it differs from the last report. */
    void poll()
    {
        const int samples = wanted.load (std::memory_order_relaxed);
        if (reported.exchange (samples, std::memory_order_relaxed) != samples)
            report (samples);
    }

    /** Stops polling; nothing is reported afterwards. */
    void stop() { stopTimer(); }

private:
    void timerCallback() override { poll(); }

    Reporter report;
    std::atomic<int> wanted { 0 };
    std::atomic<int> reported { 0 };
};
} // namespace veskblock
