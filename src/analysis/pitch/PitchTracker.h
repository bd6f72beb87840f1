#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace veskpitch
{
/** One pitch estimate of the side-chain tracker. */
struct Estimate
{
    float hz = 0.0f;
    float confidence = 0.0f;
    float levelDb = -120.0f;
    bool voiced = false;
};

/** The lowest trackable pitch of a range setting 0..3. */
inline float rangeMinHz (int range) noexcept
{
    constexpr float mins[] = { 30.0f, 40.0f, 80.0f, 160.0f };
    return mins[range < 0 ? 0 : (range > 3 ? 3 : range)];
}

/** The side-chain pitch tracker. The audio thread pushes samples hop by
    hop and calls hopStep after each full hop; the estimate it publishes is
    read back on the same thread.

    The analysis itself is not in yet: hopStep leaves the estimate empty. */
class Tracker
{
public:
    /** Sizes the history for a rate and resets. The only call that allocates. */
    void prepare (double rate)
    {
        sampleRate = rate > 0.0 ? rate : 44100.0;
        hopSize = std::max (32, (int) std::lround (sampleRate * 0.0025));

        // Room for twice the longest analysis window (0.12 s).
        size_t size = 1024;
        while (size < (size_t) (2.0 * 0.12 * sampleRate))
            size *= 2;
        history.assign (size, 0.0f);
        reset();
    }

    /** Forgets every sample and the estimate; called before feeding again after a pause. */
    void reset() noexcept
    {
        std::fill (history.begin(), history.end(), 0.0f);
        writeIndex = 0;
        hopCounter = 0;
        totalSamples = 0;
        validSamples = 0;
        valid = false;
        frequency = latestFrequency = confidence = 0.0f;
        levelDb = -120.0f;
    }

    void setRange (int newRange) noexcept { range = std::clamp (newRange, 0, 3); }
    void setVoices (int newVoices) noexcept { voices = std::clamp (newVoices, 1, 4); }

    /** Appends samples to the history. The caller stops at the end of the current hop. */
    void push (const float* samples, int count) noexcept
    {
        if (! hasBuffers() || count <= 0)
            return;
        const int mask = (int) history.size() - 1;
        for (int i = 0; i < count; ++i)
            history[(size_t) ((writeIndex + i) & mask)] = samples[i];
        writeIndex = (writeIndex + count) & mask;
        hopCounter += count;
        totalSamples += count;
        validSamples = std::min (validSamples + count, (int) history.size());
    }

    /** Runs after every full hop. */
    void hopStep() noexcept {}

    bool hasBuffers() const noexcept { return ! history.empty() && hopSize > 0; }
    int getRange() const noexcept { return range; }
    int getVoices() const noexcept { return voices; }

    double sampleRate = 44100.0;
    int hopSize = 0;    // samples per hop, at least 32 once prepared
    int hopCounter = 0; // samples pushed into the current hop

    // The published estimate.
    bool valid = false;
    float frequency = 0.0f;       // published (held) frequency, Hz
    float latestFrequency = 0.0f; // frequency of the latest hop, Hz
    float confidence = 0.0f;
    float levelDb = -120.0f;

private:
    std::vector<float> history;
    int writeIndex = 0;
    long long totalSamples = 0;
    int validSamples = 0;
    int range = 0;
    int voices = 1;
};
} // namespace veskpitch
