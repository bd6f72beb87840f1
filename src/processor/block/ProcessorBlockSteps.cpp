#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

// The driver's own steps of the audio block: retuning under an MTS-ESP
// master, the switches read once per block, the generator's offline mode,
// the host position, the MIDI scan and the end of the block.

void VeskAudioProcessor::retuneVoicesFromMts() noexcept
{
    refreshMtsState();
    if (! mtsActive.load (std::memory_order_relaxed))
        return;

    const double rate = juce::jmax (1.0, getSampleRate());
    for (int i = 0; i < voicePool->inUse(); ++i)
    {
        auto& v = voiceAt (i);
        if (! v.isActive() || v.stealing || v.listenVoice || v.note < 0 || v.noteHz <= 0.0)
            continue;

        const double f = noteHzOnChannel (juce::jmin (127, v.note), mtsChannelFor (v.channel));
        const double old = v.noteHz;
        if (std::abs (f - old) <= old * 1.0e-9)
            continue;

        // Scale the glide as a whole so it keeps its shape.
        const double r = f / old;
        v.freqCurrent *= r;
        v.freqTarget *= r;
        if (v.gliding)
        {
            v.glideFromLog2 += std::log2 (r);
            v.glideToLog2 += std::log2 (r);
        }
        v.phaseInc = v.freqCurrent * 2048.0 / rate;
        v.noteHz = f;
        v.pitch = (float) (12.0 * std::log2 (juce::jmax (f, 1.0e-6) / 440.0) + 69.0);
    }
}

void VeskAudioProcessor::readBlockSwitches() noexcept
{
    const auto& p = paramCache.paramPtrs;
    const bool playOn = p.play_on != nullptr && p.play_on->load() > 0.5f;
    playSidechainSource = playOn && blockParams.playSource != nullptr && blockParams.playSource->load() > 0.5f;

    const bool rezRuns = (fxRack.bypassMask.load() & (1u << veskfx::rere8r)) == 0 && ! mirrors.fxMasterBypass.load (std::memory_order_relaxed);
    rezSidechainMode = rezRuns && blockParams.rezMode != nullptr && std::lround (blockParams.rezMode->load()) == 4;

    glideModeOfBlock = p.glidemode != nullptr ? juce::jlimit (0, 2, (int) std::lround (p.glidemode->load())) : 0;
}

void VeskAudioProcessor::runGeneratorOfflineStep() noexcept
{
    const bool offline = rendersOffline();
    const double rate = getSampleRate();
    const auto ms = counters.elapsedSamples * 1000 / juce::jmax ((juce::int64) 1, (juce::int64) rate);
    tableGenerator.setOfflineState (offline, (int) juce::jmin (ms, (juce::int64) std::numeric_limits<int>::max()));

    // Offline, the block waits (at most 2 s) for the tables it asked for.
    if (offline && ! tableGenerator.offlineWait (2000))
        counters.offlineWaitTimeouts.fetch_add (1);
}

void VeskAudioProcessor::readHostPosition (int numSamples) noexcept
{
    veskblock::HostPosition pos;
    if (auto* head = getPlayHead())
        if (const auto info = head->getPosition())
        {
            if (const auto bpm = info->getBpm())
                hostTempo = *bpm;
            pos.playing = info->getIsPlaying();
            if (const auto ppq = info->getPpqPosition())
            {
                pos.ppq = *ppq;
                pos.positionReported = true;
            }
            if (const auto bar = info->getPpqPositionOfLastBarStart())
            {
                pos.barStartPpq = *bar;
                pos.barStartReported = true;
            }
            if (const auto sig = info->getTimeSignature())
            {
                pos.numerator = sig->numerator;
                pos.denominator = sig->denominator;
            }
        }

    if (wrapperType == wrapperType_Standalone)
    {
        const auto clock = standaloneSync.runClockStep (VeskStandaloneSync::nowSeconds(), blockMidi, numSamples,
                                                        getSampleRate(), getStandaloneTempo());
        hostTempo = clock.bpm;
        if (clock.followed)
        {
            pos.playing = clock.playing;
            pos.ppq = clock.ppqPosition;
            pos.barStartPpq = clock.barStartPpq;
            pos.positionReported = pos.barStartReported = true;
        }
    }

    blockHostPlaying = pos.playing;
    timeSigNumerator = pos.numerator;
    timeSigDenominator = pos.denominator;
    hostPlaying = pos.playing;
    blockTempoBpm = hostTempo > 0.0 ? hostTempo : 120.0;
    panelFeed.hostTempo = hostTempo;
    modTransport.update (pos, hostTempo, numSamples, getSampleRate());
}

void VeskAudioProcessor::scanMidiBeforeAudition (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    engineSeconds += numSamples / juce::jmax (1.0, getSampleRate());

    const auto clockAtStart = previewRecorder.clockNow();
    for (const auto meta : midi)
    {
        midiLearnCapture (meta.data, meta.numBytes);

        const veskblock::MidiBytes m (meta);
        if (m.isNoteOn() || m.isNoteOff())
            previewRecorder.recordNote (m.data1(), m.isNoteOn() ? m.data2() : 0,
                                        clockAtStart + juce::jlimit (0, numSamples, meta.samplePosition), m.isNoteOn());
    }
}

void VeskAudioProcessor::filterNotesAndTrackKeys (juce::MidiBuffer& midi) noexcept
{
    const bool mts = mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr;
    const auto& table = tuningTables.current();
    if (mts || table.hasUnmapped || noteFilter.hasSuppressed())
        noteFilter.run (midi, [this, mts, &table] (int note, int channelIndex) {
            if (mts)
                return veskplatform::mts::MTS_ShouldFilterNote (mtsClient, note, mpeOn() ? -1 : channelIndex);
            return ! table.mapped[(size_t) note];
        });

    keyState.scan (midi, blockHostPlaying);
}

void VeskAudioProcessor::runOutputGuardAndAlignment (juce::AudioBuffer<float>& buffer) noexcept
{
    // After the limiter: a broken sample silences the block and the effect
    // memories, but the voices play on.
    if (veskblock::silenceIfNonFinite (buffer))
    {
        fxRack.reset();
        outputGain.clearDcBlocker();
        rackStage.clearDryRings();
        nonFiniteEvents.fetch_add (1, std::memory_order_relaxed);
    }

    monoFold.process (buffer, monoCheck.load (std::memory_order_relaxed), getSampleRate());
    alignDelay.process (buffer, engagedStageLatency(), getSampleRate());
}

void VeskAudioProcessor::runLoadFadeAndPreview (juce::AudioBuffer<float>& buffer) noexcept
{
    // Only the editor's loads raise the gate; the fade waits for their release
    // and for the tables asked for by then.
    loadFade.processGate (buffer, tableGenerator.requestCounter.load(), tableGenerator.doneCounter.load(),
                          tablePickup.fade() >= 1.0f, getSampleRate());
    skinOnsets.process (buffer, reactiveSkin.load (std::memory_order_relaxed), getSampleRate());

    // The audition was decoded ahead on the preview thread: this only copies.
    if (previewPlaying.load (std::memory_order_relaxed))
        previewPlayer.mixInto (buffer, buffer.getNumSamples(), 0.9f);
}

void VeskAudioProcessor::sendBlockMidi (juce::MidiBuffer& hostMidi) noexcept
{
    // The host only ever hears the pattern player; the incoming MIDI never
    // goes back. While the player's MIDI output is closed it still sends the
    // note-offs owed to notes it sent before (PLAY or PLAY MIDI OUT just
    // switched off, a panic, a new prepare), so no note hangs on external gear.
    // Copied, not swapped: a swap would hand our reserved room to the host and
    // leave the pattern player a buffer that allocates on its next event.
    hostMidi.clear();
    hostMidi.addEvents (playEngine.midiOutRouted ? playMidiOut : playEngine.owedMidiOut, 0, -1, 0);
    playMidiOut.clear();
}
