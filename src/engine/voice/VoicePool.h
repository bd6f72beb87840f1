#pragma once

#include "processor/PluginProcessor.h"

#include <array>
#include <atomic>
#include <mutex>

/** One voice slot of the pool. A note of N unison voices occupies N slots. */
struct VeskAudioProcessor::Voice
{
    int note = -1;
    int channel = 1;              // MIDI channel 1..16 of its note-on, 0 when the message had none
    int ampStage = 0;             // amplitude envelope stage; 0 = idle, the voice is active otherwise
    bool stealing = false;        // fading out because it was stolen
    int stealFadeTotal = 0, stealFadeLeft = 0;
    bool keyHeld = false;         // its key (or gate) is still down
    bool sustained = false;       // its key went up while the sustain pedal was down; the pedal holds it
    float releaseVelocity = 0.0f; // velocity of the note-off, 0..1
    bool fromPattern = false;     // started by the pattern player
    bool listenVoice = false;     // owned by side-chain listening
    juce::uint32 startStamp = 0;  // larger = newer
    double freqTarget = 0.0;      // glide target in Hz
    double freqCurrent = 0.0;     // the frequency the voice glides from (moves while gliding)
    float pitch = 60.0f;          // note number, possibly fractional
    double pitchBendRatio = 1.0;  // per-channel bend ratio under MPE input, rewritten every block

    // Pitch and glide
    double noteHz = 0.0;          // tuned note frequency before unison detune
    double glideFromLog2 = 0.0, glideToLog2 = 0.0;
    bool gliding = false;
    double phaseInc = 0.0;        // freqCurrent * 2048 / sample rate

    // Oscillator
    double oscPhase = 0.0;        // 0..4096; one period of the note is 2048 units
    double fmPhase = 0.0;         // cycles, 0..1
    float fmOut1 = 0.0f, fmOut2 = 0.0f;
    int mipLower = 0, mipUpper = 1;
    float mipFrac = 0.0f;
    int fmMipLower = 0, fmMipUpper = 1;
    float fmMipFrac = 0.0f;

    // Unison, level and pan
    float unisonSpread = 0.0f;
    float detuneApplied = 0.0f, detuneTarget = 0.0f;
    float detuneOffset = 0.0f, widthOffset = 0.0f, blendOffset = 0.0f;
    float velocityShare = 1.0f;
    float gainTarget = 1.0f, gain = 1.0f;
    std::array<float, 2> panGainTarget { 1.0f, 1.0f }, panGain { 1.0f, 1.0f };
    float panTarget = 0.0f, pan = 0.0f;
    float chordRank = 0.0f, chordRankTarget = 0.0f;

    // Amplitude envelope (stage in ampStage: 1 attack, 3 decay, 4 sustain, 5 release)
    float ampLevel = 0.0f, ampStartLevel = 0.0f;
    int ampStageSamples = 0;

    juce::int64 samplesSinceStart = 0;
    juce::Random noise;           // seeded from the engine's seed source at every note start
    int polyTail = 0;             // samples of effect tail left after the amp envelope ended

    bool isActive() const noexcept { return ampStage != 0; }
    bool isLive() const noexcept { return ampStage != 0 && ! stealing; }
    bool isFree() const noexcept { return ampStage == 0 && polyTail == 0; }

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

    int size() const noexcept { return count.load (std::memory_order_acquire); }
    Voice& operator[] (int index) noexcept { return slots()[index]; }

    /** Constructs voices at the top until the pool holds `target` (at most maxVoices). */
    void growTo (int target);

    /** Destroys voices from the top until the pool holds `target`. */
    void shrinkTo (int target);

    std::mutex mutex;

private:
    Voice* slots() noexcept { return reinterpret_cast<Voice*> (storage); }

    void* storage = nullptr;
    // Published only after the new slots are built, so a reader on the
    // audio thread never walks into a half-constructed voice.
    std::atomic<int> count { 0 };
};
