#pragma once

#include "engine/effects/FxRackParams.h"

#include <array>
#include <cstdint>
#include <vector>

namespace veskfx
{
/** DELAY: a multi-tap delay of 1..64 taps (STEREO, PING-PONG, TAPE); only
    the last tap feeds back, through a tilt tone stage and a DC blocker. */
class DelayModule
{
public:
    static constexpr int maxTaps = 64;

    /** Keeps the rate (44100 for 0 or below), sizes both lines for maxSeconds
        (limited to 0.01..5) and clears all state. */
    void prepare (double sampleRate, double maxSeconds);

    /** Silences the lines and the tap, tone and DC state; the next block
        takes its tap layout at once. Sizes, coefficients and noise stay. */
    void reset() noexcept;

    /** In place; a null right feeds both lines from the left and writes only the left. */
    void process (float* left, float* right, int numSamples, const DelayParams& params, double bpm) noexcept;

    /** The base tap spacing in seconds the settings ask for, before KEY. */
    static double baseSeconds (const DelayParams& params, double bpm, double maxSeconds) noexcept;

    double sampleRate = 44100.0;
    double maxSeconds = 5.0;
    int lineLength = 0;

private:
    /** Everything reset() clears but the lines. */
    void resetState() noexcept;
    float read (const std::vector<float>& line, double delay) const noexcept;
    float toneStageGain (float tone) const noexcept;

    std::vector<float> lineL, lineR;
    int writeIndex = 0;
    bool snapPending = true;
    std::array<double, maxTaps> tapPos {};
    std::array<float, maxTaps> tapGain {}, tapPanL {}, tapPanR {};
    std::array<double, maxTaps> posTarget {};
    std::array<float, maxTaps> gainTarget {}, panLTarget {}, panRTarget {};
    float smoothCoef = 0.0f, toneCoef = 0.0f, toneLowAtNyquist = 0.0f;
    std::array<float, 2> toneLow {}, fbSample {}, dcIn {}, dcOut {};
    float toneS = 0.0f, mixS = 0.0f, characterS = 0.0f, feedbackS = 0.0f;
    float wowPhase = 0.0f, invSampleRate = 0.0f, flutter = 0.0f;
    std::uint64_t noiseState = 1147497569u;
};
} // namespace veskfx
