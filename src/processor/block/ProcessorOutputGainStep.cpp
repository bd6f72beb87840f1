#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The block's last step, output gain and the limiter on the main outputs,
// and the latency of the effect stages that are engaged.

void VeskAudioProcessor::runOutputGainAndLimiter (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int outputs = juce::jmin (2, juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels()));
    if (n < 1 || outputs < 1)
        return;

    const auto& p = paramCache.paramPtrs;
    const int t = postBlock.gainTarget;
    const float gainDb = readCurved (p.gain) + (t >= 0 ? targetModSum[(size_t) t].load (std::memory_order_relaxed) : 0.0f);
    outputGain.setBlock (gainDb, readCurved (p.gainpos) > 0.5f, stateReplacedThisBlock);

    // The limiter's look-ahead is part of the reported latency, so it always
    // runs, on or off.
    const bool on = ! limitBypassed.load (std::memory_order_relaxed) && ! postBlock.masterBypassed;
    const bool delta = limitDelta.load (std::memory_order_relaxed);
    float* io[2] = { buffer.getWritePointer (0), outputs > 1 ? buffer.getWritePointer (1) : nullptr };
    const int capacity = outputGain.capacity();
    for (int from = 0; from < n; from += capacity)
    {
        const int len = juce::jmin (capacity, n - from);
        float* piece[2] = { io[0] + from, io[1] != nullptr ? io[1] + from : nullptr };
        outputGain.applyBefore (piece, outputs, len);
        limiter.process (piece[0], piece[1], len, postBlock.settings, on, delta);
        outputGain.applyAfter (piece, outputs, len);
    }
}

int VeskAudioProcessor::engagedStageLatency() const noexcept
{
    const int rack = mirrors.fxMasterBypass.load (std::memory_order_relaxed) ? 0 : fxRack.engagedLatency (fxBlock.settings);
    return rack + filterSectionLatency();
}
