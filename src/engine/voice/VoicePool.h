#pragma once

#include "processor/PluginProcessor.h"

#include <mutex>

/** One voice slot of the pool. */
struct VeskAudioProcessor::Voice
{
    int note = -1;
    bool active = false;
    bool releasing = false;
    juce::uint64 age = 0;
    bool fromPattern = false;
    int channel = 1;
    double pitchBendRatio = 1.0;

    void resetFilter2() noexcept {}
};

/** Storage for every voice slot, allocated once; voices are constructed in
    place, in index order, and never move, so pointers to them stay valid. */
class VeskAudioProcessor::VoicePool
{
public:
    VoicePool();
    ~VoicePool();

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    int size() const noexcept { return count; }
    Voice& operator[] (int index) noexcept { return slots()[index]; }

    /** Constructs voices at the top until the pool holds `target` (at most maxVoices). */
    void growTo (int target);

    /** Destroys voices from the top until the pool holds `target`. */
    void shrinkTo (int target);

    std::mutex mutex;

private:
    Voice* slots() noexcept { return reinterpret_cast<Voice*> (storage); }

    void* storage = nullptr;
    int count = 0;
};
