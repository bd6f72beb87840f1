#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace veskblock
{
/** True, after clearing the whole buffer, when any sample is infinite or NaN. */
bool silenceIfNonFinite (juce::AudioBuffer<float>& buffer) noexcept;

/** The MONO CHECK listening switch: folds the two channels to their mean,
    fading in and out over 10 ms. Mono buffers are left alone. */
struct MonoCheck
{
    float level = 0.0f;

    void process (juce::AudioBuffer<float>& buffer, bool on, double sampleRate) noexcept;
};

/** Delays the output by the part of the fixed 125-sample budget the
    oversampled stages do not use, so the total latency never changes; a
    change of pad crossfades from the old to the new delay over 15 ms. */
struct LatencyAlign
{
    static constexpr int budget = 125;
    static constexpr int ringSize = 256;

    std::array<std::array<float, ringSize>, 2> rings {};
    std::array<int, 2> index {};
    int currentPad = budget, previousPad = budget;
    float position = 1.0f;
    bool crossfading = false;
    std::vector<float> ramp;

    static int padFor (int engagedStageLatency) noexcept { return juce::jmax (0, budget - engagedStageLatency); }

    /** The latency of the stages before the limiter with their pad: the
        budget, or more when the engaged stages alone exceed it. */
    static int coveredLatency (int engagedStageLatency) noexcept { return juce::jmax (budget, engagedStageLatency); }

    /** Sizes the ramp for the longest block and starts at the pad for the stages engaged now. */
    void prepare (int maxBlock, int engagedStageLatency);

    /** Empties the delay lines and ends a running crossfade. */
    void clear() noexcept;

    void process (juce::AudioBuffer<float>& buffer, int engagedStageLatency, double sampleRate) noexcept;
};

/** Mutes the output while the message thread replaces the state: out over
    5 ms, silent until the new state's tables are in (at most 200 ms), back in
    over 10 ms. A new gate at any time restarts the fade-out from where it is. */
struct LoadFade
{
    enum State
    {
        idle,
        fadingOut,
        holding,
        fadingIn
    };

    int gatesSeen = 0, gateFadedOut = 0;
    State state = idle;
    float gain = 1.0f, target = 1.0f, step = 0.0f;
    bool atTarget = true;
    juce::int64 holdSamples = 0;

    /** gateRequests: changes whenever a new fade must start; ready: the loaded
        state is committed and its tables are built and swapped in. */
    void process (juce::AudioBuffer<float>& buffer, int gateRequests, bool ready, double sampleRate) noexcept;

    // The load gate, shared with the message thread; each a single atomic.
    /** Number of the most recent gate; only the message thread raises it. */
    std::atomic<juce::uint32> gateSerial { 0 };
    /** The gate this side has faded out for (audio thread). */
    std::atomic<juce::uint32> gateAck { 0 };
    /** The gate whose load has finished; 0 while a load runs (message thread). */
    std::atomic<juce::uint32> gateReleased { 0 };
    /** The table generator's request counter at the release (message thread, stored before gateReleased). */
    std::atomic<int> gateTableMark { 0 };
    /** Monotonic milliseconds at the start of the last block (audio thread); 0 before the first. */
    std::atomic<juce::uint64> lastBlockMs { 0 };

    /** One block of the audio side: a new gate starts the fade out; silence
        is acknowledged in gateAck; the hold ends once the gate is released,
        the tables asked for up to then are built and the new set is in place
        (tablesSettled), or after 200 ms. A host's state restore raises no
        gate: it commits before the host plays on, so it is never faded. */
    void processGate (juce::AudioBuffer<float>& buffer, int tableRequests, int tablesDone, bool tablesSettled,
                      double sampleRate) noexcept;

private:
    juce::uint32 serialSeen = 0;
    int fadeStarts = 0, tablesAtStart = 0;
};
} // namespace veskblock
