#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// Steps of the audio block whose subsystems plug in here. Each keeps its
// place in the block's order; until its subsystem arrives it does only the
// bookkeeping the rest of the block relies on.

// The pattern player adds its notes here and lists them in patternNotes.
void VeskAudioProcessor::runPlayStep (juce::MidiBuffer&, int) noexcept {}

void VeskAudioProcessor::prepareBlockSettings (int numSamples) noexcept
{
    counters.elapsedSamples += numSamples;
}

void VeskAudioProcessor::runListenVoice (int) noexcept {}

void VeskAudioProcessor::runOutputGainAndLimiter (juce::AudioBuffer<float>& buffer) noexcept
{
    // The limiter's look-ahead is part of the reported latency, so it always runs.
    const int outputs = juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels());
    limiter.process (buffer.getArrayOfWritePointers(), outputs, buffer.getNumSamples());
}

int VeskAudioProcessor::engagedStageLatency() const noexcept
{
    return mirrors.fxMasterBypass.load (std::memory_order_relaxed) ? 0 : fxRack.engagedLatency (fxBlock.settings);
}

// The pattern player publishes its lanes here; until it does, every lane reads 0.
float VeskAudioProcessor::playLaneValue (int) const noexcept { return 0.0f; }
