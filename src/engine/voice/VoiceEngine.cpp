#include "engine/voice/Prefetch.h"
#include "engine/voice/VoicePool.h"

#include <cmath>

// Note start, stealing, release and the voice pitch state. All of it runs on
// the audio thread between render segments, walks the flat pool and never
// allocates or locks.

namespace
{
using Voice = VeskAudioProcessor::Voice;

void clearEnvelopes (Voice& v) noexcept
{
    v.ampEnv = {};
    v.filterEnv = {};
    v.filter2Env = {};
}

/** The slot a new voice takes: the first free one, else the oldest ringing
    tail, else the oldest steal fade, else the oldest of all. No slot below
    `firstMaybeFree` is free (the caller knows it from its last pick), so
    the search for a free one starts there. */
int pickSlot (VeskAudioProcessor& p, int count, int firstMaybeFree = 0) noexcept
{
    for (int i = firstMaybeFree; i < count; ++i)
        if (p.voiceAt (i).isFree())
            return i;
    int tail = -1, fading = -1, oldest = -1;
    const auto older = [&p] (int i, int than) { return than < 0 || p.voiceAt (i).startStamp < p.voiceAt (than).startStamp; };
    for (int i = 0; i < count; ++i)
    {
        const auto& v = p.voiceAt (i);
        if (v.ampEnv.stage == 0)
        {
            if (older (i, tail))
                tail = i;
        }
        else if (v.stealing)
        {
            if (older (i, fading))
                fading = i;
        }
        if (older (i, oldest))
            oldest = i;
    }
    return tail >= 0 ? tail : (fading >= 0 ? fading : oldest);
}

void startStealFade (Voice& v, int length) noexcept
{
    v.stealing = true;
    v.stealFadeTotal = v.stealFadeLeft = length;
    v.keyHeld = false;
    v.sustained = false;
}

/** Some sounding voice's key (or the pedal holding it) is still down. */
bool anyKeyDown (VeskAudioProcessor& p, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (const auto& v = p.voiceAt (i); v.isLive() && v.gate)
            return true;
    return false;
}

/** One pass over the voices below the pool's in-use bound (none above it
    sounds) for a new note. A key struck again takes the place of the voices
    it still sounds, held or kept by the pedal: they fade out as stolen voices
    do while its new voices start, so repeated strikes of one key never pile
    up copies of it. Under MPE a key is a note on its own channel; a played
    note and the pattern player's note are different keys. The same pass
    counts the live voices left, finds the first free slot and notes the keys
    still held, for the note starts that follow in the same run. */
void retireKeyVoices (VeskAudioProcessor& p, veskvoice::NoteBatchScan& scan, int inUse, int note, int channel, bool mpe,
                      bool fromPattern, int fadeLength) noexcept
{
    scan.live = 0;
    scan.firstMaybeFree = inUse;
    scan.keys.clear();
    for (int i = 0; i < inUse; ++i)
    {
        auto& v = p.voiceAt (i);
        if (v.isLive() && ! v.listenVoice && (v.keyHeld || v.sustained))
        {
            if (v.note == note && v.fromPattern == fromPattern && (! mpe || v.channel == channel))
                startStealFade (v, fadeLength);
            else
                scan.keys.add (v.note);
        }
        scan.live += v.isLive() ? 1 : 0;
        if (scan.firstMaybeFree == inUse && v.isFree())
            scan.firstMaybeFree = i;
    }
}

/** Asks for the memory a note start writes in a voice ahead of the start: a
    chord starts many voices in a row, most of them untouched since they fell
    silent, so the next one's lines load while this one starts. */
void prefetchForStart (const Voice& v) noexcept
{
    using veskvoice::prefetchLines;
    prefetchLines<true> (&v, &v.ampEnvConfig);
    prefetchLines<true> (&v.ecoRampsReady, &v.sound.resoBanksPending + 1);
    prefetchLines<true> (&v.sound.controlPrimed, &v.sound.controlPrimed + 1);
    prefetchLines<true> (&v.sound.mesh.resetPending, &v.sound.mesh.resetPending + 1);
}

void setUnisonPlace (Voice& v, const veskvoice::UnisonPlace& place, float velocityShare) noexcept
{
    v.unisonSpread = place.spread;
    v.velocityShare = velocityShare;
    v.gainTarget = v.gain = place.level * velocityShare;
    v.panGainTarget = v.panGain = place.panGain;
    v.panTarget = v.pan = place.pan;
}

/** Follows the stream rate: the engine's constants are built for it and, when
    the rate changes, every voice falls silent, its increments being the old rate's. */
void followStreamRate (VeskAudioProcessor& p, veskvoice::VoiceEngineState& engine, double rate) noexcept
{
    if (engine.preparedFor == rate)
        return;
    const bool rateChanged = engine.preparedFor >= 0.0;
    engine.prepare (rate);
    if (! rateChanged)
        return;
    p.getVoicePool().noteBatch.valid = false;
    for (int i = 0; i < p.numConstructedVoices(); ++i)
    {
        auto& v = p.voiceAt (i);
        clearEnvelopes (v);
        v.stealing = v.keyHeld = v.gliding = v.gate = false;
        v.stealFadeLeft = v.stealFadeTotal = 0;
        v.polyTail = 0;
    }
}
} // namespace

VeskAudioProcessor::Voice& VeskAudioProcessor::voiceAt (int index) noexcept { return (*voicePool)[index]; }

void VeskAudioProcessor::setVoiceRandomSeed (juce::int64 seed) noexcept { voiceEngine.setRandomSeed (seed); }

void VeskAudioProcessor::voiceBlockStart() noexcept
{
    followStreamRate (*this, voiceEngine, preparedSampleRate);
    voiceEngine.readBlock (mirrors.fmBypass.load (std::memory_order_relaxed));
    unisonBlockStep();
    voicePool->mipsPickedAtBlockStart = false;

    // The mips hold for the whole block, so choose them for the highest
    // frequency a voice can reach in it.
    const auto& b = voiceEngine.block;
    const double headroom = std::exp2 (((double) b.pitchTarget + pitchModHeadroomSemitones()) / 12.0);
    const int count = voicePool->inUse();
    for (int i = 0; i < count; ++i)
    {
        auto& v = voiceAt (i);
        if (! v.isActive())
            continue;
        // Each MPE member channel bends its own notes; the block's value holds for the whole block.
        v.pitchBendRatio = controllerState.memberBendRatio (v.channel, mpeOn());
        pickVoiceMips (v, headroom * juce::jmax (v.freqCurrent, v.freqTarget) * v.pitchBendRatio, b.fmIndex(), b.fmClean);
    }
}

void VeskAudioProcessor::pickVoiceMips (Voice& voice, double maxHz, float fmIndex, float fmClean) noexcept
{
    const auto c = veskvoice::chooseMips (maxHz, voiceEngine.sampleRate, voiceEngine.block.fm, fmIndex, fmClean);
    voice.mipLower = c.carrier.lower;
    voice.mipUpper = c.carrier.upper;
    voice.mipFrac = c.carrier.frac;
    voice.fmMipLower = c.modulator.lower;
    voice.fmMipUpper = c.modulator.upper;
    voice.fmMipFrac = c.modulator.frac;
}

double VeskAudioProcessor::pitchHeadroomFactor() const noexcept
{
    const double h = pitchModHeadroomSemitones() + voiceEngine.block.pitchTarget;
    return std::exp2 (h / 12.0);
}

void VeskAudioProcessor::setVoicePitchState (Voice& voice, double fromHz, double toHz, bool glide) noexcept
{
    setVoicePitchState (voice, fromHz, toHz, glide, pitchHeadroomFactor());
}

void VeskAudioProcessor::setVoicePitchState (Voice& voice, double fromHz, double toHz, bool glide,
                                             double headroomFactor) noexcept
{
    voice.freqCurrent = fromHz;
    voice.freqTarget = toHz;
    voice.gliding = glide;
    if (glide)
    {
        voice.glideFromLog2 = std::log2 (juce::jmax (fromHz, 1.0e-6));
        voice.glideToLog2 = std::log2 (juce::jmax (toHz, 1.0e-6));
    }
    voice.phaseInc = fromHz * 2048.0 / voiceEngine.sampleRate;

    if (voicePool->mipsPickedAtBlockStart)
        return;
    const auto& b = voiceEngine.block;
    pickVoiceMips (voice, juce::jmax (fromHz, toHz) * headroomFactor, b.fmIndex(), b.fmClean);
}

void VeskAudioProcessor::noteOn (int note, float velocity, int channel, int patternPosition) noexcept
{
    liveAfterNoteOn = -1;
    followStreamRate (*this, voiceEngine, preparedSampleRate);
    // The run's earlier note-ons read the settings at this very instant already.
    if (! voicePool->noteBatch.valid)
        voiceEngine.readBlock (mirrors.fmBypass.load (std::memory_order_relaxed));

    const int n = juce::jlimit (0, 127, note);
    const int mtsChannel = mtsChannelFor (channel);
    if (tuningFiltersNote (n, mtsChannel))
        return;

    tableRequests.noteStarted (tableGenerator);

    const bool masterInUse = mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr;
    const double hz = noteHzOnChannel (n, mtsChannel);
    const float notePitch = (! masterInUse && tuningTables.isStandard())
                                ? (float) n
                                : (float) (12.0 * std::log2 (juce::jmax (hz, 1.0e-6) / 440.0) + 69.0);
    velocity = juce::jlimit (0.0f, 1.0f, velocity);

    const juce::uint32 counterBefore = voiceEngine.voiceStartCounter;
    const bool fromPattern = patternPosition >= 0 && patternNotes.count (true, patternPosition, note, channel) > 0;
    // The latch of the new voices reads this note's place in the history.
    modContext.notes.noteStarted (n, engineSeconds);
    // A pattern note's voices take its own lane values from the player's log.
    startingNoteLanes = patternPosition >= 0 ? generatedNoteLanes (patternPosition, note, channel) : nullptr;
    const bool mono = voiceEngine.block.glideMode == 2;
    // A first key: no other key is down (in MONO the held-note stack is empty).
    const bool firstKey = mono ? heldNotes.empty() : ! anyKeyDown (*this, voicePool->inUse());
    bool started = true;
    if (mono)
    {
        voicePool->noteBatch.valid = false;
        started = startMonoNote (note, velocity, channel, hz, notePitch);
    }
    else
        startPolyNote (note, velocity, channel, hz, notePitch, fromPattern);
    startingNoteLanes = nullptr;
    if (started)
        restartSlotsAtNoteStart (firstKey);

    // The voice this call started carries the note's origin (the poly
    // copies take it as they start).
    if (auto& v = voiceAt (0); mono && v.isActive() && v.startStamp > counterBefore)
        v.fromPattern = fromPattern;
}

bool VeskAudioProcessor::startMonoNote (int note, float velocity, int channel, double hz, float notePitch) noexcept
{
    // A key that is already held is not stacked twice: its one note-off
    // must take it off the stack again.
    const int heldBefore = heldNotes.count;
    if (! heldNotes.contains (note))
        heldNotes.push (note);

    auto& v = voiceAt (0);
    const bool wasSounding = v.isActive();
    v.note = note;
    v.noteHz = hz;
    v.pitch = notePitch;
    v.channel = channel;
    v.listenVoice = false;
    v.gainTarget = velocity;
    v.stealing = false;
    v.stealFadeLeft = v.stealFadeTotal = 0;
    v.unisonSpread = v.panTarget = v.pan = 0.0f;
    v.detuneApplied = v.detuneTarget = v.detuneOffset = v.widthOffset = v.blendOffset = 0.0f;
    v.panGainTarget = { 1.0f, 1.0f };
    v.fromPattern = false;
    v.sustained = false;

    if (! wasSounding)
    {
        v.panGain = { 1.0f, 1.0f };
        v.gain = velocity;
        v.oscPhase = v.fmPhase = 0.0;
        v.fmOut1 = v.fmOut2 = 0.0f;
        v.pitchBendRatio = 1.0;
        setVoicePitchState (v, hz, hz, false);
        {
            const juce::int64 seed = voiceEngine.seedSource.nextInt64();
            v.noise.setSeed (seed);
            v.sound.startNote ((std::uint64_t) seed);
        }
        v.startStamp = ++voiceEngine.voiceStartCounter;
        clearEnvelopes (v);
    }
    else
    {
        setVoicePitchState (v, v.freqCurrent, hz, true);
        if (heldBefore > 0)
            return false; // legato: the held key keeps the envelopes running
        v.startStamp = ++voiceEngine.voiceStartCounter;
    }

    const auto activeSlots = activeSlotMask();
    startVoiceModulation (v, wasSounding, activeSlots);
    v.keyHeld = true;
    v.releaseVelocity = 0.0f;
    v.samplesSinceStart = 0;
    latchVoiceContext (v, note, velocity, 0, activeSlots);
    return true;
}

void VeskAudioProcessor::startPolyNote (int note, float velocity, int channel, double hz, float notePitch,
                                         bool fromPattern) noexcept
{
    const auto& b = voiceEngine.block;
    const int count = voicePool->size();
    const int unison = b.unisonVoices;

    double glideFrom = hz;
    bool glideOn = false;
    if (b.glideMode == 1)
    {
        const Voice* nearest = nullptr;
        for (int i = 0; i < count; ++i)
        {
            const auto& v = voiceAt (i);
            if (v.isLive() && (nearest == nullptr || std::abs (v.note - note) < std::abs (nearest->note - note)))
                nearest = &v;
        }
        if (nearest != nullptr)
        {
            glideFrom = nearest->freqCurrent;
            glideOn = true;
        }
    }
    // Within a run of note-ons the last start's scan still holds: only a key
    // some held voice may sound needs the pass over the pool again.
    auto& scan = voicePool->noteBatch;
    const bool rescanned = ! scan.valid || scan.keys.mayHold (note);
    if (rescanned)
        retireKeyVoices (*this, scan, voicePool->inUse(), note, channel, mpeOn(), fromPattern, voiceEngine.stealFadeLength);
    scan.valid = false;

    const juce::uint32 counterAtCall = voiceEngine.voiceStartCounter;
    const float velocityShare = velocity / std::sqrt ((float) unison);
    // What every copy's mips allow for: the same for all of them.
    const double headroomFactor = pitchHeadroomFactor();
    const auto activeSlots = activeSlotMask();
    auto& places = voicePool->unisonPlaces;
    places.follow (unison, b.detune, b.width, b.blend);

    // The live voices are counted once and kept up to date as the copies
    // start: a voice's state changes only where this loop changes it. A slot
    // found free leaves no free slot below it for the next copy.
    const int voicesBefore = scan.live;
    int live = voicesBefore;
    int firstMaybeFree = scan.firstMaybeFree;
    // A run's earlier starts asked for the first two slots this note takes; a fresh scan did not.
    if (rescanned && firstMaybeFree + 1 < count)
        prefetchForStart (voiceAt (firstMaybeFree + 1));
    for (int u = 0; u < unison; ++u)
    {
        if (live >= polyphonyLimit)
            if (auto* victim = pickLiveStealVictim (counterAtCall))
            {
                const bool victimWasLive = victim->isLive();
                startStealFade (*victim, voiceEngine.stealFadeLength);
                live -= victimWasLive && ! victim->isLive() ? 1 : 0;
            }

        const int slot = pickSlot (*this, count, firstMaybeFree);
        auto& v = voiceAt (slot);
        // The next copies, or the next note's first, most likely take the
        // next slots: asked for two ahead, the lines of one arrive while
        // the other starts.
        if (slot + 2 < count)
            prefetchForStart (voiceAt (slot + 2));
        if (v.isFree())
            firstMaybeFree = slot + 1;
        live -= v.isLive() ? 1 : 0;
        // A slot that is not sounding starts from silence, whatever level a
        // panic or a finished fade left in it.
        const bool wasSounding = v.isActive();
        if (! wasSounding)
            clearEnvelopes (v);
        const auto& place = places.at (u);
        const float cents = place.cents;
        const double ratio = place.ratio;

        v.note = note;
        v.noteHz = hz;
        v.pitch = notePitch;
        v.channel = channel;
        v.pitchBendRatio = 1.0;
        v.detuneApplied = v.detuneTarget = cents;
        v.detuneOffset = v.widthOffset = v.blendOffset = 0.0f;
        setUnisonPlace (v, place, velocityShare);

        if (b.unisonPhase == 2)
            v.oscPhase = 0.0;
        else if (b.unisonPhase == 1)
            v.oscPhase = (double) voiceEngine.unisonRandom.nextFloat() * 2048.0;
        else
            v.oscPhase = (double) u / (double) unison * 1024.0;
        v.fmPhase = 0.0;
        v.fmOut1 = v.fmOut2 = 0.0f;

        setVoicePitchState (v, glideFrom * ratio, hz * ratio, glideOn, headroomFactor);

        v.startStamp = ++voiceEngine.voiceStartCounter;
        v.stealing = false;
        v.stealFadeLeft = v.stealFadeTotal = 0;
        v.listenVoice = false;
        v.fromPattern = fromPattern;
        v.sustained = false;
        const juce::int64 seed = voiceEngine.seedSource.nextInt64();
        v.noise.setSeed (seed);
        v.sound.startNote ((std::uint64_t) seed);
        v.polyTail = 0;

        startVoiceModulation (v, wasSounding, activeSlots);
        v.keyHeld = true;
        v.releaseVelocity = 0.0f;
        v.samplesSinceStart = 0;
        v.chordRank = v.chordRankTarget = 0.0f;
        latchVoiceContext (v, note, velocity, voicesBefore, activeSlots);
        live += v.isLive() ? 1 : 0;
    }
    liveAfterNoteOn = live;
    scan.live = live;
    scan.firstMaybeFree = firstMaybeFree;
    scan.keys.add (note);
    scan.valid = true;
}

void VeskAudioProcessor::releaseVoice (Voice& voice, float velocity) noexcept
{
    releaseVoiceModulation (voice);
    voice.keyHeld = false;
    voice.sustained = false;
    voice.releaseVelocity = juce::jlimit (0.0f, 1.0f, velocity);
}

VeskAudioProcessor::Voice* VeskAudioProcessor::pickLiveStealVictim (juce::uint32 stampLimit) noexcept
{
    const int count = voicePool->size();
    if (voiceEngine.block.playOn)
    {
        Voice* released = nullptr;
        Voice* any = nullptr;
        for (int i = 0; i < count; ++i)
        {
            auto& v = voiceAt (i);
            if (! v.isLive() || ! v.fromPattern || v.startStamp > stampLimit)
                continue;
            if (! v.keyHeld && (released == nullptr || v.startStamp < released->startStamp))
                released = &v;
            if (any == nullptr || v.startStamp < any->startStamp)
                any = &v;
        }
        if (released != nullptr)
            return released;
        if (any != nullptr)
            return any;
    }

    Voice* oldest = nullptr;
    for (int i = 0; i < count; ++i)
    {
        auto& v = voiceAt (i);
        if (v.isLive() && (oldest == nullptr || v.startStamp < oldest->startStamp))
            oldest = &v;
    }
    return oldest;
}

void VeskAudioProcessor::releaseListenVoiceIfActive() noexcept
{
    // Every note start asks: while no voice listens, there is nothing to look for.
    const int count = voicePool->listenVoicesMarked ? voicePool->inUse() : 0;
    voicePool->listenVoicesMarked = false;
    if (count > 0)
        voicePool->noteBatch.valid = false;
    for (int i = 0; i < count; ++i)
    {
        auto& v = voiceAt (i);
        if (! v.listenVoice)
            continue;
        if (v.isActive())
        {
            releaseVoice (v, 0.0f);
            if (voiceEngine.block.glideMode == 2)
                heldNotes.clear();
        }
        v.listenVoice = false;
    }
    listenFollow.note = -1;
    listenFollow.unvoicedSamples = 0;
}
