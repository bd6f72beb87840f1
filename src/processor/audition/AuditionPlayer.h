#pragma once

#include "processor/audition/AuditionPhrase.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace VeskAudition
{
/** Plays an audition phrase into the block's MIDI as if a performer played it.

    Phrases travel from the message thread to the audio thread in heap boxes
    through a single atomic slot: the audio thread takes a box with an
    exchange, so a box is owned by exactly one side at a time and can never be
    read half-written. The box the audio thread stops playing goes onto a
    retire list that only the message thread empties and frees: the audio
    thread never allocates or frees. */
class AuditionPlayer
{
public:
    AuditionPlayer() = default;
    ~AuditionPlayer();

    /** Message thread: hands a phrase over and asks the audio thread to start it. */
    void start (AuditionPhrase phrase, double tempoBpm);

    /** Message thread: asks the audio thread to stop. */
    void requestStop() noexcept { stopRequest.store (true, std::memory_order_release); }

    /** Message thread: frees the phrases the audio thread has finished with. */
    void collectRetired() noexcept;

    /** Audio thread, once per block after the played notes were recorded.
        Reads note-ons of midi and adds the phrase's notes to it (the caller
        reserves room in the buffer). Does nothing for an empty block or no
        sample rate, leaving requests pending. */
    void process (juce::MidiBuffer& midi, int numSamples, double sampleRate, double hostTempoBpm) noexcept;

    /** Preparing to play at a new rate: a playing phrase keeps its musical
        place and re-sends its sounding notes; otherwise the player is reset. */
    void prepare (double oldSampleRate, double newSampleRate) noexcept;

    /** Panic: everything stops without note-offs. */
    void reset() noexcept;

    /** The editor shows STOP instead of PLAY while this is set. */
    bool isActive() const noexcept { return auditionActive.load (std::memory_order_relaxed); }
    bool isPlaying() const noexcept { return auditionPlaying; }

private:
    struct PhraseBox
    {
        AuditionPhrase phrase;
        double tempoBpm = 120.0;
        int lengthTicks = ticksPerQuarter;
        PhraseBox* next = nullptr; // retire-list link
    };

    void retire (PhraseBox* box) noexcept;
    void stopSounding (juce::MidiBuffer& midi, int position) noexcept;
    void render (juce::MidiBuffer& midi, double from, double to, double offset, double samplesPerTick, int numSamples) noexcept;

    std::atomic<PhraseBox*> pendingSlot { nullptr };
    std::atomic<PhraseBox*> retiredHead { nullptr };
    std::atomic<bool> startRequest { false }, stopRequest { false };
    std::atomic<bool> auditionActive { false };

    // Audio thread only.
    PhraseBox* current = nullptr;
    bool auditionPlaying = false;
    bool resendNotes = false;
    double auditionPosition = 0.0; // samples within the pass
    double auditionPlayed = 0.0;   // samples since the phrase started
    double lastSamplesPerTick = 0.0;
    std::array<uint8_t, 128> soundingVelocity {};
};
} // namespace VeskAudition
