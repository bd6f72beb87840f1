#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

// The audio block and the panic it runs.

void VeskAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    if (panicRequested.exchange (false))
        doPanic();
    snapNextBlock.exchange (false);

    // A RERE8R look-ahead change is reported from the message thread.
    rezLookaheadInUse = rezLookaheadWantedSamples();
    if (rezLookaheadInUse != rezLookaheadReported.load())
    {
        rezLookaheadReported.store (rezLookaheadInUse);
        rezLatencyUpdater.triggerAsyncUpdate();
    }

    buffer.clear();
    midi.clear();
}

void VeskAudioProcessor::doPanic() noexcept
{
    fxRack.snapCrossfades();
    fxRack.reset();
    postChain.snapCrossfades();
    postChain.reset();
    limiter.reset();

    auto& pool = *voicePool;
    for (int i = 0; i < pool.size(); ++i)
    {
        auto& v = pool[i];
        v.resetFilter2();
        v.note = -1;
        v.ampStage = 0;
        v.stealing = false;
        v.stealFadeTotal = v.stealFadeLeft = 0;
        v.keyHeld = false;
        v.startStamp = 0;
        v.fromPattern = false;
        v.listenVoice = false;
    }

    playEngine.hardResetBookkeeping();
    alignDelay.clear();
    fxRack.masterBypass = mirrors.fxMasterBypass.load();
}
