#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

// Preparing for a stream format, and the latency the host is told.

namespace
{
int validCap (int cap) noexcept { return (cap == 32 || cap == 64 || cap == 128 || cap == 256) ? cap : 64; }
} // namespace

void VeskAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int block = juce::jmax (1, samplesPerBlock);
    const double fxRate = sampleRate > 0.0 ? sampleRate : 44100.0;

    counters.prepare (sampleRate);
    auditionPlayer.prepare (preparedSampleRate, sampleRate);
    preparedSampleRate = sampleRate;
    prepareBlockDriver (sampleRate, block);
    meshTables.build (sampleRate);

    listenTracker.prepare (sampleRate);
    listenWorker.setSampleRate (sampleRate);
    rezTracker.prepare (sampleRate);
    sideChain.prepare (sampleRate, block);
    rezNotes.prepare();

    playEngine.resetPlayback();

    previewPlayer.prepare (fxRate);

    prepareVoicePool (sampleRate, block);
    modEngine.prepare (block);

    prepareEffects (sampleRate, block);

    // The first block applies the look-ahead at once, so the host learns it now.
    rezLookaheadInUse = rezLookaheadWantedSamples();
    rezLookaheadReported.store (rezLookaheadAppliedSamples());
    latencyReport.reportNow (reportedLatencyNow());
    alignDelay.prepare (juce::jmax (8192, block), 0);

    tableRequests.prepare (fxRate);
    engModeModulated.store (false);

    snapNextBlock.store (true);

    // An offline render waits for the tables asked for so far before the
    // voices take a set, so its first notes never fade in from older tables.
    waitForPendingTablesOffline();
    tablePickup.prepare (fxRate);
    preparedForPlay.store (true, std::memory_order_release);
    // Blocks follow a prepare: their polls take up the quick spacing again.
    if (playSlotSyncPoller != nullptr)
        playSlotSyncPoller->wake();
}

void VeskAudioProcessor::prepareVoicePool (double rate, int block)
{
    std::lock_guard<std::mutex> lock (voicePool->mutex);
    preparedBlockSize = block;

    const int cap = validCap (globalVoiceCapSetting().load());
    const int slots = juce::jmin (cap + 16, maxVoices);
    if (voicePool->size() > slots)
        voicePool->shrinkTo (slots);
    if (voicePool->size() < slots)
        voicePool->growTo (slots);
    voicePool->prepareVoices (rate, block);

    const int count = voicePool->size();
    const int voiceClass = count >= 272 ? 256 : (count >= 144 ? 128 : (count >= 80 ? 64 : 32));
    polyphonyLimit = juce::jmin (voiceClass, cap);
}

void VeskAudioProcessor::prepareBlockDriver (double rate, int block)
{
    // Room for the block's MIDI, so the events added on the audio thread never allocate.
    constexpr int midiBytes = 65536;
    blockMidi.ensureSize (midiBytes);
    playMidiOut.ensureSize (midiBytes);
    noteFilter.reserve (midiBytes);

    controllerState.prepare (rate);
    modContext.prepare (rate);
    filterSwitch.prepare (rate);
    filterValues.prepare (rate);
    soundValues.prepare (rate);
    timeCounters = {};
    listenOffsets.prepare();
    keyState.prepare();
    voiceEngine.sustainPedalDown = false;
    heldNotes.clear();
}

void VeskAudioProcessor::prepareEffects (double rate, int block)
{
    loadFxRackFromState (true);
    fxRack.prepare (rate, block);
    resolveEffectTargets();
    resolvePostTargets();
    // The EQ band knobs' ranges are built on first use; build them here, so
    // the audio block never registers their destruction itself.
    veskpost::veskEqFreqKnobRange();
    veskpost::veskEqGainKnobRange();
    veskpost::veskEqQKnobRange();
    postChain.prepare (rate, block);
    postChain.setAnalyserTaps ({ &eqAnalyzerTapThunk, this, 1, &eqTapEnabled }, { &eqAnalyzerTapDryThunk, this, 1, &eqTapEnabled },
                               { &imageTapThunk, this, 2, &imageTapEnabled });
    limiter.prepare (rate);

    postBlock.masterBypassed = mirrors.postMasterBypass.load();
    postBlock.masterLevel = postBlock.masterStartLevel = postBlock.masterBypassed ? 0.0f : 1.0f;
    postBlock.masterResetDone = postBlock.masterBypassed;
    postBlock.dry.setSize (2, juce::jmax (8192, block));
    rackStage.prepare (rate, block, mirrors.fxMasterBypass.load());
    outputGain.prepare (rate, block);
}

void VeskAudioProcessor::eqAnalyzerTapThunk (void* context, const float* const* channels, int numSamples) noexcept
{
    static_cast<VeskAudioProcessor*> (context)->eqAnalyzerRing.push (channels, numSamples);
}

void VeskAudioProcessor::eqAnalyzerTapDryThunk (void* context, const float* const* channels, int numSamples) noexcept
{
    static_cast<VeskAudioProcessor*> (context)->eqAnalyzerDryRing.push (channels, numSamples);
}

void VeskAudioProcessor::imageTapThunk (void* context, const float* const* channels, int numSamples) noexcept
{
    static_cast<VeskAudioProcessor*> (context)->imageRing.push (channels, numSamples);
}

int VeskAudioProcessor::rezLookaheadWantedSamples() const noexcept
{
    auto* look = blockParams.rezScLook;
    auto* mode = blockParams.rezMode;
    auto* range = blockParams.rezScRange;
    if (look == nullptr || mode == nullptr || range == nullptr)
        return 0;

    constexpr int sideChainMode = 4;
    if (look->load() < 0.5f || juce::roundToInt (mode->load()) != sideChainMode
        || (fxRack.bypassMask.load() & (1u << veskfx::rere8r)) != 0 || mirrors.fxMasterBypass.load())
        return 0;

    const double lowest = veskpitch::rangeMinHz (juce::jlimit (0, 3, juce::roundToInt (range->load())));
    return (int) std::ceil ((2.5 / lowest + 0.005) * preparedSampleRate);
}

int VeskAudioProcessor::rezLookaheadAppliedSamples() const noexcept
{
    // The host is told only the delay the output really has: the RERE8R
    // delays dry and wet by the look-ahead it is handed this block.
    return rezLookaheadInUse;
}

int VeskAudioProcessor::reportedLatencyNow() const noexcept
{
    return veskpost::LimitModule::lookaheadFor (preparedSampleRate) + rezLookaheadReported.load()
         + veskblock::LatencyAlign::coveredLatency (engagedStageLatency());
}

bool VeskAudioProcessor::rendersOffline() const noexcept
{
    return veskrun::isOffline (isNonRealtime(), switches);
}

void VeskAudioProcessor::waitForPendingTablesOffline()
{
    if (! rendersOffline())
        return;

    tableGenerator.offlineClockMs = 0;
    tableGenerator.offline.exchange (true);

    const int target = tableGenerator.requestCounter.load();
    if (tableGenerator.doneCounter.load() - target >= 0)
        return;

    tableGenerator.offlineTarget = target;
    tableGenerator.request (false);

    const double start = juce::Time::getMillisecondCounterHiRes();
    while (tableGenerator.doneCounter.load() - target < 0)
    {
        const double remaining = start + 2000.0 - juce::Time::getMillisecondCounterHiRes();
        if (remaining <= 0.0)
        {
            counters.offlineWaitTimeouts.fetch_add (1);
            return;
        }
        if (tableGenerator.doneSemaphore().wait ((int) std::ceil (remaining)))
            tableGenerator.doneSignalled.store (false);
    }
}
