#pragma once

#include "processor/PluginProcessor.h"

#include <mutex>

/** One voice slot of the pool. */
struct VeskAudioProcessor::Voice
{
    int note = -1;
    int channel = 1;              // MIDI channel 1..16 of its note-on, 0 when the message had none
    int ampStage = 0;             // amplitude envelope stage; 0 = idle, the voice is active otherwise
    bool stealing = false;        // fading out because it was stolen
    int stealFadeTotal = 0, stealFadeLeft = 0;
    bool keyHeld = false;         // its key (or gate) is still down
    float releaseVelocity = 0.0f; // velocity of the note-off, 0..1
    bool fromPattern = false;     // started by the pattern player
    bool listenVoice = false;     // owned by side-chain listening
    juce::uint32 startStamp = 0;  // larger = newer
    double freqTarget = 0.0;      // glide target in Hz
    double freqCurrent = 0.0;     // the frequency the voice glides from
    float pitch = 0.0f;           // note number, possibly fractional
    double pitchBendRatio = 1.0;

    bool isActive() const noexcept { return ampStage != 0; }
    bool isLive() const noexcept { return ampStage != 0 && ! stealing; }

    void resetFilter2() noexcept {}
};

/** Storage for every voice slot, allocated once; voices are constructed in
    place, in index order, and never move, so pointers to them stay valid. */
class VeskAudioProcessor::VoicePool
{
public:
    VoicePool();
    ~VoicePool();

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    int size() const noexcept { return count; }
    Voice& operator[] (int index) noexcept { return slots()[index]; }

    /** Constructs voices at the top until the pool holds `target` (at most maxVoices). */
    void growTo (int target);

    /** Destroys voices from the top until the pool holds `target`. */
    void shrinkTo (int target);

    std::mutex mutex;

private:
    Voice* slots() noexcept { return reinterpret_cast<Voice*> (storage); }

    void* storage = nullptr;
    int count = 0;
};
