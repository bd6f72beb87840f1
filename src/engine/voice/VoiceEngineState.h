#pragma once

#include "engine/modulation/EnvAdvance.h"
#include "engine/voice/MipChoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace veskvoice
{
using ParamValue = const std::atomic<float>*;

/** Plain-value pointers of the parameters the voices read, resolved once on
    the message thread so the audio thread never looks an id up. */
struct VoiceParams
{
    ParamValue univoices = nullptr, uniphase = nullptr, unidetune = nullptr, uniwidth = nullptr, uniblend = nullptr;
    ParamValue glidemode = nullptr, glidetime = nullptr, pitch = nullptr, position = nullptr, posspread = nullptr;
    ParamValue morphblur = nullptr, playOn = nullptr;
    ParamValue fmSource = nullptr, fmMode = nullptr, fmAmount = nullptr, fmRatio = nullptr, fmFine = nullptr,
               fmFixed = nullptr, fmFeedback = nullptr, fmPhase = nullptr, fmClean = nullptr, fmFbSmooth = nullptr;

    void resolve (juce::AudioProcessorValueTreeState& state);
};

/** The block's voice settings, read at the start of every block and at note start. */
struct VoiceBlock
{
    int glideMode = 0;           // 0 OFF, 1 POLY, 2 MONO
    double glideCoef = 1.0;
    float detuneRaw = 0.0f, detune = 0.0f, width = 0.5f, blend = 1.0f;
    float widthRaw = 0.5f, blendRaw = 1.0f; // with their modulation, before the clamp
    int unisonVoices = 1, unisonPhase = 0;
    float pitchTarget = 0.0f;    // semitones
    bool playOn = false;
    FmSpectrum fm;
    bool fmSelf = false, fbSmooth = true;
    float fmAmountTarget = 0.0f, fmClean = 0.5f;
    /** The highest FM index the block can reach, per-voice FM amounts included: the mips are chosen for it. */
    float fmIndexHeadroom = 0.0f;
    float fmIndex() const noexcept { return fmIndexHeadroom; }
};

/** Everything the voice engine keeps besides the voices: rate-dependent
    constants, the smoothed global values, the start counter and the
    random sources (with a seed tests can fix). Audio thread only, except
    prepare and resolve. */
struct VoiceEngineState
{
    VoiceParams params;
    VoiceBlock block;

    double sampleRate = 44100.0;
    double preparedFor = -1.0;   // the rate prepare() last saw, as given
    double coef8ms = 1.0, coef20ms = 1.0;
    int stealFadeLength = 1;

    /** The block's envelope settings (amplifier, filter, filter 2), what they
        were built from, and the generation that tells voices with per-voice
        envelope routings to rebuild their own copies. */
    tarvol::EnvConfig ampEnv, filterEnv, filter2Env;
    std::array<float, 8> envBase {}, envOffsets {}; // fattack..frelease, aattack..arelease
    std::array<float, 4> env2Base {}, env2Offsets {};
    int envGeneration = 0;
    bool ampEnvBypassed = false;
    /** The block's modulation of "voice_level" in dB, and the last block's: the voices move between them. */
    float voiceLevelOffset = 0.0f, voiceLevelOffsetBefore = 0.0f;

    /** The block's modulation of the voice settings readBlock reads, in each
        target's units (set by the block driver before the voices render);
        a negative glide time means the unmodulated knob. */
    struct BlockModulation
    {
        float glideSeconds = -1.0f;
        float detune = 0.0f, width = 0.0f, blend = 0.0f, posSpread = 0.0f, blur = 0.0f;
        float fmAmount = 0.0f, fmFine = 0.0f, fmFixed = 0.0f, fmFeedback = 0.0f, fmPhase = 0.0f, fmClean = 0.0f;
        bool fmPerVoice = false; // some per-voice slot reaches the FM amount
        float fmUpAmount = 0.0f; // how far the per-voice slots can raise it
    };
    BlockModulation modulation;

    juce::SmoothedValue<float> pitch, position, posSpread, blur;
    juce::SmoothedValue<float> fmAmount, fmFine, fmFixed, fmFeedback, fmPhase;

    /** The 3 ms one-pole coefficient of the audio-rate gain and level modulation. */
    double coef3ms = 1.0;
    /** Coefficients that follow only the rate: the harmonic layer's 30 ms
        one-pole, the AIR noise's low-pass, and the LISTEN glide's (snapping
        in 5 ms, else 10 ms). */
    float coef30ms = 1.0f, airLowpassCoef = 1.0f;
    std::array<double, 2> listenGlideCoef { 1.0, 1.0 }; // [snapping]

    juce::uint32 voiceStartCounter = 0;
    int voiceLimit = 64;

    /** The sustain pedal (controller 64 at 64 or more), as of the MIDI event being applied. */
    bool sustainPedalDown = false;

    /** Shared unison-phase generator and the source of each voice's noise
        seed. Fixed start seeds, so that one patch renders alike in every
        instance and every run. */
    juce::Random unisonRandom { 0x2545F491 }, seedSource { 0x2545F491 ^ 0x5DEECE66DLL };

    /** Fixes every random source of the voices: renders become reproducible. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** Rate-dependent constants and smoother ramps; snaps every smoother to its parameter. */
    void prepare (double rate) noexcept;

    /** Reads the block's settings and sets the smoothers' targets. */
    void readBlock (bool fmBypassed) noexcept;

    bool fmActive() const noexcept { return block.fm.on; }
};
} // namespace veskvoice
