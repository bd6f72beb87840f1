#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The voices of one block: rendered in stretches between the block's MIDI
// events, each event applied at its sample position. Note-on and the
// rendering itself belong to the voice engine; releasing, all notes off,
// the voice cap and the MONO note stack are decided here.

namespace
{
constexpr int monoGlide = 2;
constexpr juce::uint32 noAgeLimit = 0xffffffffu;
} // namespace

int VeskAudioProcessor::countLiveVoices() noexcept
{
    int live = 0;
    for (int i = 0; i < voicePool->inUse(); ++i)
        live += voiceAt (i).isLive() ? 1 : 0;
    return live;
}

void VeskAudioProcessor::fadeExcessVoices() noexcept
{
    // The pool only grows, so right after the setting is lowered it holds
    // more live voices than allowed: the oldest fade out over 3 ms.
    polyphonyLimit = veskblock::voiceCapFor (numConstructedVoices(), globalVoiceCapSetting().load());

    const int fade = juce::jmax (1, juce::roundToInt (getSampleRate() * 0.003));
    voicePool->noteBatch.valid = false;
    for (int live = countLiveVoices(); live > polyphonyLimit; --live)
    {
        auto* victim = pickLiveStealVictim (noAgeLimit);
        if (victim == nullptr)
            break;
        victim->stealing = true;
        victim->stealFadeTotal = victim->stealFadeLeft = fade;
        victim->keyHeld = false;
        victim->sustained = false;
    }
    voiceMeter.blockPeak = 0;
}

void VeskAudioProcessor::renderSegmentAndProbe (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    // The TIME curves' gains follow the clock to every stretch between events.
    if (start > 0 && remaps.timeRemapCount() > 0)
        updateRemapTimeGains (start);
    renderSegment (buffer, start, length);
    // Voices moved on: the next note start scans the pool afresh.
    voicePool->noteBatch.valid = false;
    if (segmentProbe != nullptr)
        segmentProbe->segmentRendered (buffer, start, length);
}

void VeskAudioProcessor::renderVoicesBetweenEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    // Whatever ran since the last block may have changed any voice.
    voicePool->noteBatch.valid = false;
    fadeExcessVoices();
    // Notes at the block's first sample start before its first stretch, whose start picks their mips.
    voicePool->mipsPickedAtBlockStart = buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0;

    const int n = buffer.getNumSamples();
    int segmentStart = 0, index = 0;
    for (const auto meta : midi)
    {
        const int p = juce::jlimit (0, n, meta.samplePosition);
        if (p > segmentStart)
        {
            renderSegmentAndProbe (buffer, segmentStart, p - segmentStart);
            segmentStart = p;
        }
        handleVoiceEvent (meta, midi, p, index++);
    }
    if (segmentStart < n)
        renderSegmentAndProbe (buffer, segmentStart, n - segmentStart);

    // The voices that fell silent in this block were just rendered: the bound
    // comes down over them now rather than over cold lines at the next block.
    // A note start after the block's events (the listening voice's) scans afresh.
    voicePool->findInUse();
    voicePool->noteBatch.valid = false;
    voicePool->mipsPickedAtBlockStart = false;
    voiceMeter.see (countLiveVoices());
    voiceMeter.endBlock (n, getSampleRate());

    // The pattern player's note lists hold for this block only.
    patternNotes.clear();
}

void VeskAudioProcessor::handleVoiceEvent (const juce::MidiMessageMetadata& event, const juce::MidiBuffer& midi,
                                           int position, int bufferIndex) noexcept
{
    const veskblock::MidiBytes m (event);
    if (! m.isChannelMessage())
        return;

    const int channel = m.channelIndex() + 1;
    const int note = m.data1();
    const float velocity = (float) m.data2() / 127.0f;

    // Only a note start keeps what the last one knew of the pool (see NoteBatchScan).
    if (! m.isNoteOn())
        voicePool->noteBatch.valid = false;

    if (m.isNoteOn())
    {
        controllerState.resetNotePressure (note);
        releaseListenVoiceIfActive();
        const bool fromPattern = patternNotes.generated && isPatternEvent (midi, bufferIndex, true, position, note, channel);
        noteOn (note, velocity, channel, fromPattern ? position : -1);
        voiceMeter.see (liveAfterNoteOn >= 0 ? liveAfterNoteOn : countLiveVoices());
    }
    else if (m.isNoteOff())
    {
        if (glideModeOfBlock == monoGlide)
            monoNoteOff (note, velocity, channel);
        else
            noteOff (note, velocity, channel,
                     ! patternNotes.generated ? 0 : (isPatternEvent (midi, bufferIndex, false, position, note, channel) ? 1 : 2));
    }
    else if (m.isController (120))
    {
        doPanic();
    }
    else if (m.isController (123))
    {
        allNotesOff();
    }
    else if (m.kind() == 0xa0 || m.kind() == 0xb0 || m.kind() == 0xd0 || m.kind() == 0xe0)
    {
        if (m.isController (64))
            setSustainPedal (m.data2() >= 64);
        controllerState.apply ((juce::uint8) m.status(), (juce::uint8) m.data1(), (juce::uint8) m.data2(), channel, mpeOn(),
                               juce::Time::getMillisecondCounter());
    }
}

bool VeskAudioProcessor::isPatternEvent (const juce::MidiBuffer& midi, int bufferIndex, bool noteOn, int position,
                                         int note, int channel) const noexcept
{
    const int generated = patternNotes.count (noteOn, position, note, channel);
    if (generated == 0)
        return false;

    // The pattern's copies of a note at one position come last among equal ones.
    int later = 0, index = 0;
    for (const auto meta : midi)
    {
        if (index++ <= bufferIndex || meta.samplePosition != position)
            continue;
        const veskblock::MidiBytes m (meta);
        if ((noteOn ? m.isNoteOn() : m.isNoteOff()) && m.data1() == note && m.channelIndex() + 1 == channel)
            ++later;
    }
    return later < generated;
}

void VeskAudioProcessor::noteOff (int note, float velocity, int channel, int origin) noexcept
{
    heldNotes.remove (note);

    const bool wantPattern = origin == 1;
    bool anyOrigin = true;
    auto candidate = [note] (const Voice& v) { return v.note == note && v.isLive() && ! v.listenVoice; };

    if (origin != 0)
    {
        bool ownOrigin = false;
        for (int i = 0; i < numConstructedVoices() && ! ownOrigin; ++i)
            ownOrigin = candidate (voiceAt (i)) && voiceAt (i).fromPattern == wantPattern;
        if (ownOrigin)
            anyOrigin = false;
        else if (wantPattern)
            return; // a pattern note-off never releases a played note
    }

    auto releases = [&] (const Voice& v) { return candidate (v) && (anyOrigin || v.fromPattern == wantPattern); };

    if (mpeOn())
    {
        bool released = false;
        for (int i = 0; i < numConstructedVoices(); ++i)
            if (auto& v = voiceAt (i); releases (v) && v.channel == channel)
            {
                releaseOrSustain (v, velocity);
                released = true;
            }
        if (released)
            return;
    }

    for (int i = 0; i < numConstructedVoices(); ++i)
        if (auto& v = voiceAt (i); releases (v))
            releaseOrSustain (v, velocity);
}

void VeskAudioProcessor::releaseOrSustain (Voice& voice, float velocity) noexcept
{
    // While PLAY is on the pedal belongs to the pattern player, so keys release as usual.
    if (voiceEngine.sustainPedalDown && ! voiceEngine.block.playOn)
    {
        voice.sustained = true;
        voice.releaseVelocity = juce::jlimit (0.0f, 1.0f, velocity);
        return;
    }
    releaseVoice (voice, velocity);
}

void VeskAudioProcessor::setSustainPedal (bool down) noexcept
{
    voiceEngine.sustainPedalDown = down;
    if (down)
        return;
    // A sustained voice's key is up (striking it again replaces the voice),
    // so pedal up releases every one, with the velocity of its note-off.
    for (int i = 0; i < numConstructedVoices(); ++i)
        if (auto& v = voiceAt (i); v.sustained && v.isLive())
            releaseVoice (v, v.releaseVelocity);
}

void VeskAudioProcessor::monoNoteOff (int note, float velocity, int channel) noexcept
{
    juce::ignoreUnused (channel);
    if (numConstructedVoices() == 0)
        return;

    auto& mono = voiceAt (0);
    const int monoChannel = mpeOn() ? -1 : (mono.channel == 0 ? 0 : juce::jlimit (0, 15, mono.channel - 1));
    const bool mts = mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr;

    if (! heldNotes.remove (note))
    {
        // A note the tuning never let start releases nothing either.
        const int k = juce::jlimit (0, 127, note);
        if (mts ? veskplatform::mts::MTS_ShouldFilterNote (mtsClient, k, monoChannel) : ! tuningTables.current().mapped[(size_t) k])
            return;

        bool released = false;
        for (int i = 0; i < numConstructedVoices(); ++i)
            if (auto& v = voiceAt (i); v.note == note && v.keyHeld && v.isLive() && ! v.listenVoice)
            {
                releaseOrSustain (v, juce::jmin (velocity, 1.0f));
                released = true;
            }
        if (released)
            return;
    }

    if (heldNotes.empty())
    {
        if (mono.isActive())
            releaseOrSustain (mono, juce::jmin (velocity, 1.0f));
        return;
    }

    // Glide back to the newest key still held, without a new attack.
    const int top = heldNotes.top();
    const double f = noteHzOnChannel (top, monoChannel);
    mono.note = top;
    mono.noteHz = f;
    mono.pitch = (mts || ! tuningTables.isStandard()) ? (float) (std::log2 (juce::jmax (f, 1.0e-6) / 440.0) * 12.0 + 69.0)
                                                      : (float) top;
    setVoicePitchState (mono, mono.freqCurrent, f, true);
}

void VeskAudioProcessor::allNotesOff() noexcept
{
    // Voices ring out through their release; the release velocity of an
    // earlier note-off is kept.
    for (int i = 0; i < numConstructedVoices(); ++i)
    {
        auto& v = voiceAt (i);
        if (v.isActive())
            releaseVoice (v, v.releaseVelocity);
        v.keyHeld = v.sustained = false;
    }
    heldNotes.clear();
}
