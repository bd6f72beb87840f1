#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

// The audio block: every step of the instrument in its fixed order, and the
// panic it runs first when asked.

void VeskAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& hostMidi) VESK_NONBLOCKING
{
    // A host that plays before preparing gets silence: nothing is sized yet.
    if (! preparedForPlay.load (std::memory_order_acquire))
    {
        buffer.clear();
        hostMidi.clear();
        return;
    }
    // Counted before the sleeping polls are looked for (see their fallAsleep).
    blocksRendered.fetch_add (1);
    playSlotSyncPoller->wakeIfAsleep();
    const veskmod::RoutingRemaps::BlockScope remapReaders (remaps);
    const int n = buffer.getNumSamples();
    const double rate = getSampleRate();

    blockStartMs.store ((juce::uint64) juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    loadFade.lastBlockMs.store (veskblock::monotonicMs(), std::memory_order_relaxed);

    if (panicRequested.exchange (false))
        doPanic();
    voicePool->findInUse();

    retuneVoicesFromMts();

    stateReplacedThisBlock = snapNextBlock.exchange (false);
    blockSamples = juce::jmax (1, n);

    readBlockSwitches();

    // The latency follows the look-ahead delay applied now; the message
    // thread's poll reports a change to the host.
    rezLookaheadInUse = rezLookaheadWantedSamples();
    rezLookaheadReported.store (rezLookaheadAppliedSamples(), std::memory_order_relaxed);
    latencyReport.setWanted (reportedLatencyNow());

    // The side chain arrives in this buffer and is overwritten from here on.
    feedSideChain (buffer, n);

    const juce::ScopedNoDenormals noDenormals;
    if (! buffer.hasBeenCleared())
        buffer.clear();

    // The block works on its own buffer, whose room was reserved when
    // preparing, so the events added below never allocate. The host's events
    // are in time order already: they are copied as they lie rather than
    // inserted one by one, each insert walking the events before it.
    blockMidi.data.clearQuick();
    blockMidi.data.addArray (hostMidi.data.getRawDataPointer(), hostMidi.data.size());

    runGeneratorOfflineStep();
    tablePickup.pickup();
    readHostPosition (n);

    controllerState.advance (n);
    scanMidiBeforeAudition (blockMidi, n);
    auditionPlayer.process (blockMidi, n, rate, hostTempo);
    previewRecorder.advanceClock (n);
    filterNotesAndTrackKeys (blockMidi);
    runPlayStep (blockMidi, n);
    publishPlayStatus();

    runModulationPass (n);
    runWavetableRequestStep (n);
    runEngineModeStep();
    prepareBlockSettings (n);
    latchPlayModulation();
    prepareEffectParameters (n);

    renderVoicesBetweenEvents (buffer, blockMidi);
    tablePickup.advance (n);
    runListenVoice (n);
    finishBlockModulation (buffer);

    runEffectsStage (buffer);
    runOutputGainAndLimiter (buffer);
    runOutputGuardAndAlignment (buffer);
    runLoadFadeAndPreview (buffer);
    sendBlockMidi (hostMidi);
}

void VeskAudioProcessor::doPanic() noexcept
{
    rezNotes.keyCount = 0;
    fxRack.snapCrossfades();
    fxRack.reset();
    rackStage.clearDryRings();
    outputGain.clearDcBlocker();
    postChain.snapLevels();
    postChain.reset();
    limiter.reset();
    postBlock.masterLevel = postBlock.masterStartLevel = postBlock.masterBypassed ? 0.0f : 1.0f;
    postBlock.masterResetDone = postBlock.masterBypassed;

    auto& pool = *voicePool;
    for (int i = 0; i < pool.size(); ++i)
    {
        auto& v = pool[i];
        v.resetFilter2();
        v.note = -1;
        v.ampEnv = {};
        v.filterEnv = {};
        v.filter2Env = {};
        v.gate = false;
        v.stealing = false;
        v.stealFadeTotal = v.stealFadeLeft = 0;
        v.keyHeld = false;
        v.sustained = false;
        v.startStamp = 0;
        v.fromPattern = false;
        v.listenVoice = false;
    }
    pool.noteBatch.valid = false;
    for (auto& st : modEngine.state)
        st.displayEnv = {};
    heldNotes.clear();
    listenFollow.note = -1;
    keyState.panic();
    auditionPlayer.reset();

    playEngine.resetPlayback();
    alignDelay.clear();
}
