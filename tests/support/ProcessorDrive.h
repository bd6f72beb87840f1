#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <functional>

class VeskAudioProcessor;

namespace vesktest
{
/** Sets a parameter by its plain value, as the host or the editor would. Fails the test for an unknown id. */
void setPlain (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plain);
void setPlain (VeskAudioProcessor& processor, const juce::String& id, float plain);

/** The modulation target index of a parameter id; fails the test for an id that is no target. */
int targetIndex (const char* id);

/** Runs processBlock `blocks` times on a buffer of every input and output
    channel, filled per channel and absolute sample by `signal`, and returns
    the heap allocations the processing made. */
std::size_t allocationsWhileProcessing (juce::AudioProcessor& processor, int blockSize, int blocks,
                                        const std::function<float (int channel, juce::int64 sample)>& signal);
} // namespace vesktest
