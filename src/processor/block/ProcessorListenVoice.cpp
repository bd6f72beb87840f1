/*
 * Drives one followed note through listenFollow.note, where a negative value means that none is
 * running. runListenVoice first handles the reasons not to play (LISTEN or tracking off, a lost
 * voice, an unvoiced input, a held key), then smooths the heard pitch in log2 Hz and settles on a
 * target. With no note running it calls noteOn and marks the voices that appeared. After that
 * retuneListenVoices sends the marked live voices to the exact frequency, in later blocks too.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The voice that follows the pitch heard on the side-chain input while LISTEN
// tracks pitch. It runs once per block after the voices rendered, so what it
// changes sounds from the next block on. Keys the performer plays always win.

namespace
{
constexpr float listenVelocity = 0.8f;
} // namespace

bool VeskAudioProcessor::hasLiveListenVoice() noexcept
{
    for (int i = 0; i < voicePool->inUse(); ++i)
        if (const auto& v = voiceAt (i); v.listenVoice && v.isLive())
            return true;
    return false;
}

// Only sets where the glide ends; the voices get there while they render. targetHz must be above
// zero, as its logarithm is taken.
void VeskAudioProcessor::retuneListenVoices (double targetHz) noexcept
{
    for (int i = 0; i < voicePool->inUse(); ++i)
    {
        auto& v = voiceAt (i);
        if (! v.listenVoice || ! v.isLive())
            continue;
        // Unison copies keep their detune, which this engine carries in the frequency.
        const double to = targetHz * std::exp2 ((double) v.detuneApplied / 1200.0);
        // A glide under way keeps its starting point and only its end moves. The floor keeps the
        // logarithm finite for a voice whose frequency is still zero.
        if (! v.gliding)
            v.glideFromLog2 = std::log2 (std::max (v.freqCurrent, 1.0e-6));
        // With targetHz 440 and detuneApplied 100 this is about 466.2 Hz.
        v.freqTarget = to;
        v.glideToLog2 = std::log2 (to);
        v.gliding = true;
    }
}

void VeskAudioProcessor::runListenVoice (int n) noexcept
{
    auto& L = listenFollow;
    const double rate = voiceEngine.sampleRate > 0.0 ? voiceEngine.sampleRate : 44100.0;
    const auto& settings = listenSettings;

    if (! settings.on() || ! settings.trackPitch.load (std::memory_order_relaxed)
        || playSidechainSource)
    {
        releaseListenVoiceIfActive();
        L.targetHz.store (0.0f, std::memory_order_relaxed);
        return;
    }

    // Without this test a voice lost elsewhere would leave the note set, and no new one would ever
    // start.
    if (L.note >= 0 && ! hasLiveListenVoice())
        L.note = -1; // stolen or ended: a new one starts with the next voiced block

    const bool voiced = sideChain.sidechainPitchValid;
    const double heard = std::max (1.0, (double) sideChain.sidechainPitchHz);
    if (! voiced)
    {
        // Added in 64 bits and capped at 2^30, so a long silence cannot overflow the counter.
        L.unvoicedSamples = (int) std::min ((long long) L.unvoicedSamples + n, (long long) (1 << 30));
        if (L.note >= 0)
        {
            // Up to the hold time the voice stays at its last pitch, which bridges short gaps in
            // the detection.
            if (L.unvoicedSamples > (int) (rate * veskblock::ListenVoiceState::unvoicedHoldSeconds))
            {
                releaseListenVoiceIfActive();
                L.targetHz.store (0.0f, std::memory_order_relaxed);
            }
            return;
        }
        L.targetHz.store (0.0f, std::memory_order_relaxed);
        return;
    }

    if (L.note < 0)
        L.targetHz.store (0.0f, std::memory_order_relaxed);
    L.unvoicedSamples = 0;
    // Listen voices are left out of the search, or the followed note could count as a played key
    // and release itself.
    for (int i = 0; i < voicePool->inUse(); ++i)
        if (const auto& v = voiceAt (i); v.keyHeld && v.isActive() && ! v.listenVoice)
        {
            releaseListenVoiceIfActive();
            L.targetHz.store (0.0f, std::memory_order_relaxed);
            return;
        }

    const double x = std::log2 (heard);
    if (L.note < 0)
        L.restart (x);
    else
        L.addReading (x, n, rate);
    const double s = L.smooth (n, rate, settings.pitchSmoothSec.load (std::memory_order_relaxed));
    // Converts log2 Hz to fractional MIDI notes: 880 Hz is one octave above 440 Hz and gives 81.
    const double semis = (s - veskblock::ListenVoiceState::log2Of440) * 12.0 + 69.0;
    const bool tuned = mtsActive.load (std::memory_order_relaxed) || ! isTuningStandard();
    const bool quantize = settings.pitchQuantize.load (std::memory_order_relaxed);

    double targetLog2 = s;
    int newNote = 0;
    if (quantize && tuned)
    {
        // The distance is in semitones; with no note chosen yet a huge value stands in for it.
        const double distance = L.noteChosen ? (s - std::log2 (noteHz (L.chosenNote))) * 12.0 : 1.0e9;
        newNote = L.holdNote (distance, tuningNearestNoteForHz (std::exp2 (s)));
        targetLog2 = std::log2 (noteHz (newNote));
    }
    else if (quantize)
    {
        const int nearest = juce::jlimit (0, 127, (int) std::lround (semis));
        newNote = L.holdNote (semis - L.chosenNote, nearest);
        // The inverse of the conversion above: note 57 gives 220 Hz.
        targetLog2 = (newNote - 69) / 12.0 + veskblock::ListenVoiceState::log2Of440;
    }
    else
    {
        // Forgets the held choice, so quantising starts afresh when it is switched on again. Here
        // newNote only names the key to start; the sounding pitch comes from the smoothed value.
        L.noteChosen = false;
        newNote = tuned ? tuningNearestNoteForHz (heard)
                        : juce::jlimit (0, 127, (int) std::lround (12.0 * std::log2 (heard / 440.0) + 69.0));
    }
    L.snapActive = quantize;
    const double targetHz = std::exp2 (targetLog2);

    if (L.note < 0)
    {
        // noteOn may start several voices, so the new ones are recognised by stamps above the
        // counter read beforehand.
        const auto before = voiceEngine.voiceStartCounter;
        noteOn (newNote, listenVelocity, 1, -1);
        for (int i = 0; i < voicePool->size(); ++i)
            if (auto& v = voiceAt (i); v.startStamp > before && v.isActive())
            {
                v.listenVoice = true;
                voicePool->listenVoicesMarked = true;
            }
        L.note = newNote;
    }
    L.targetHz.store ((float) targetHz, std::memory_order_relaxed);
    // Also runs in the block that starts the note, moving the new voices from the key's own pitch
    // to the target.
    retuneListenVoices (targetHz);
}
