#pragma once

#include "engine/voice/MeshTables.h"

#include <array>
#include <cstdint>
#include <vector>

/** The per-voice MESH resonator: the air noise passes a five-band body
    equaliser whose bands follow the spectral envelope of the playing frame,
    then a feedback delay tuned to the voice's period, and its level follows
    the envelope of the voice's own oscillator signal. The delay line is sized
    for the sample rate in prepare, so the lowest notes keep their pitch at
    any rate; retune and process never allocate. */
namespace veskmesh
{
constexpr int curvePoints = 17;  ///< level curve points, half an octave of harmonic number apart
constexpr int retuneInterval = 32;

struct VoiceState
{
    std::vector<float> delayLine;
    std::int32_t writeIndex = 0;
    std::array<float, 4> crossoverState {};
    std::array<float, 5> bandGain {};
    std::array<float, 5> bandGainTarget {};
    float envelope = 0.0f;
    float delaySmoothed = 0.0f;
    float allpassIn = 0.0f, allpassOut = 0.0f;
    std::int32_t retuneCountdown = 0;
    std::uint8_t resetPending = 1;
    float feedback = 0.0f;
    float outputGain = 1.0f;
    float followDepth = 0.0f;
    float inverseMeanLevel = 0.0f;
    float followNormaliser = 1.0f;
    float followCoef = 0.0f;
};

/** Sizes the delay line for the sample rate (62.5 ms plus a margin, reaching
    down to 16 Hz) and marks the state for a clean start. Not real-time. */
void prepare (VoiceState& state, double sampleRate);

/** Whether the voice loop must retune before this sample: always after a
    reset request, else once every retuneInterval samples. */
bool retuneDue (VoiceState& state) noexcept;

/** Sets the band gains, feedback and envelope following from the controls,
    the note and the level curves of the two frames the voice reads between
    (blended by frameMix); meanLevel and levelRatio are already blended. */
void retune (VoiceState& state, const Tables& tables, float amount, float colour, float noteHz,
             const float* curveA, const float* curveB, float frameMix, float meanLevel, float levelRatio,
             float periodSamples) noexcept;

/** One sample: `input` is the coloured air noise, `oscillatorSample` the
    voice's oscillator output. Returns the input unchanged with no line. */
float process (VoiceState& state, const Tables& tables, float input, float oscillatorSample,
               float periodSamples) noexcept;
} // namespace veskmesh
