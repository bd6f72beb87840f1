#include "processor/PluginProcessor.h"

// The side-chain input of the block, read before the output overwrites it.

void VeskAudioProcessor::feedSideChain (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    veskblock::SideChainFeed::Block block;
    block.numSamples = numSamples;
    block.sampleRate = getSampleRate();
    block.listenOn = listenSettings.on();
    block.listenRange = listenSettings.pitchRange.load (std::memory_order_relaxed);
    block.playSidechainSource = playSidechainSource;
    block.rezSidechainMode = rezSidechainMode;
    block.needed = modFollowsSidechain || block.listenOn || block.playSidechainSource || block.rezSidechainMode;

    const auto raw = [] (const std::atomic<float>* value) { return value != nullptr ? value->load() : 0.0f; };
    block.rezVoicesRaw = raw (blockParams.rezScVoices);
    block.rezRangeRaw = raw (blockParams.rezScRange);

    // A view of input bus 0's channels in the block buffer; a disabled bus has none.
    if (block.needed && getBusCount (true) > 0)
    {
        const int first = getChannelIndexInProcessBlockBuffer (true, 0, 0);
        const int count = juce::jmin (getChannelCountOfBus (true, 0), buffer.getNumChannels() - first);
        if (count > 0)
        {
            block.channels = buffer.getArrayOfReadPointers() + first;
            block.numChannels = count;
        }
    }

    sideChain.run (block, rezTracker, listenTracker, listenWorker);
}
