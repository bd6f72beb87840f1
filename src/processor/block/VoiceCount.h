#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace veskblock
{
/** The number of live voices a block allows: the largest class the pool can
    hold, and no more than the user's polyphony setting (64 when unset or odd). */
inline int voiceCapFor (int poolSize, int setting) noexcept
{
    const int poolCap = poolSize > 271 ? 256 : (poolSize > 143 ? 128 : (poolSize >= 80 ? 64 : 32));
    const bool valid = setting == 32 || setting == 64 || setting == 128 || setting == 256;
    return juce::jmin (poolCap, valid ? setting : 64);
}

/** The live-voice meter the editor polls: a peak is held for 300 ms before it may fall. */
struct VoiceMeter
{
    int blockPeak = 0, heldPeak = 0, holdLeft = 0;
    std::atomic<int> displayed { 0 };

    void see (int liveVoices) noexcept { blockPeak = juce::jmax (blockPeak, liveVoices); }

    void endBlock (int numSamples, double sampleRate) noexcept
    {
        if (blockPeak >= heldPeak)
        {
            heldPeak = blockPeak;
            holdLeft = (int) (sampleRate * 0.3);
        }
        else if ((holdLeft -= numSamples) <= 0)
        {
            heldPeak = blockPeak;
            holdLeft = 0;
        }
        displayed.store (heldPeak, std::memory_order_relaxed);
    }
};

/** The notes the pattern player generated for the current block; the
    voices tell pattern notes from played ones with it. */
struct PatternNotes
{
    struct Entry
    {
        int position = 0, note = 0, channel = 0;
    };
    static constexpr int capacity = 512;

    std::array<Entry, capacity> ons {}, offs {};
    int numOns = 0, numOffs = 0;
    bool generated = false;

    void clear() noexcept
    {
        numOns = numOffs = 0;
        generated = false;
    }

    /** Counts the entries at exactly this position, note and channel. */
    int count (bool noteOn, int position, int note, int channel) const noexcept
    {
        const auto& list = noteOn ? ons : offs;
        const int n = noteOn ? numOns : numOffs;
        int g = 0;
        for (int i = 0; i < n; ++i)
            g += (list[(size_t) i].position == position && list[(size_t) i].note == note && list[(size_t) i].channel == channel) ? 1 : 0;
        return g;
    }
};
} // namespace veskblock
