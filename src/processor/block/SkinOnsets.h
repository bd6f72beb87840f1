#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace veskblock
{
/** Counts onsets in the output for the editor's audio-reactive background:
    a fast envelope jumping well above a slow one, at most one onset per
    120 ms, and one published event per eight onsets. */
class SkinOnsets
{
public:
    /** Runs only while reactive is set; restarts cleanly when it is set again. */
    void process (const juce::AudioBuffer<float>& buffer, bool reactive, double sampleRate) noexcept;

    /** Incremented once per block that took an event; the level is written first. */
    std::atomic<int> events { 0 };
    std::atomic<float> eventLevel { 0.0f };

private:
    void remake (double sampleRate) noexcept;

    bool started = false, armed = true;
    double rateSeen = 0.0;
    float attack = 0.0f, release = 0.0f, slow = 0.0f, threshold = 0.01f;
    int holdOff = 0, holdOffLeft = 0;
    float fastEnv = 0.0f, slowEnv = 0.0f;
    int onsets = 0, onsetsSinceEvent = 0;
};
} // namespace veskblock
