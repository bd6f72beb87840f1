#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace vesktest
{
/** A MIDI message at a sample position within a block. */
struct TimedMessage
{
    juce::MidiMessage message;
    int position;
};

/** Plays the part of the host's audio thread: buffers sized once, then
    block after block with the heap calls and bad samples counted. The inputs
    carry a sine. Only `blocks` may be read while another thread plays. */
struct AudioThread
{
    AudioThread (juce::AudioProcessor& p, int blockSize);

    void block (const std::vector<TimedMessage>& events);

    /** From another thread: returns once `count` more blocks have been played. */
    void waitForBlocks (int count) const;

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::size_t heapCalls = 0;
    int nonFinite = 0;
    juce::int64 sample = 0;
    std::atomic<int> blocks { 0 };
};
} // namespace vesktest
