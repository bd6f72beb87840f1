#pragma once

#include "engine/effects/FxRackParams.h"

#include <array>
#include <vector>

namespace veskfx
{
/** REVERB: a figure-of-eight plate (four input diffusers feeding two
    cross-coupled tank halves) with predelay, input and output filters,
    mid/side width and an octave-up shimmer fed back into the tank. Line
    lengths are the classic plate's at 29761 Hz, scaled to the running rate
    and stretched by SIZE. */
class ReverbModule
{
public:
    /** One circular delay line. */
    struct Line
    {
        std::vector<float> samples;
        int lineSize = 0;
        int writeIndex = 0;

        void allocate (int size);
        void clear() noexcept;
        /** d samples behind the write position, Catmull-Rom interpolated. */
        float read (double d) const noexcept;
        /** The single sample d behind the write position. */
        float readInt (int d) const noexcept;
        void write (float x) noexcept;
    };

    static constexpr double referenceRate = 29761.0;
    static constexpr int diffuserNominal[4] = { 142, 107, 379, 277 };

    /** Keeps the rate (44100 for 0 or below), sizes every line and resets. Not real-time. */
    void prepare (double sampleRate);

    /** Clears every line and all filter, modulation and shimmer state; sizes stay. */
    void reset() noexcept;
    /** Everything reset() clears but the lines. */
    void resetState() noexcept;

    /** In place; a null right runs mono (the left input alone, only left written). */
    void process (float* left, float* right, int numSamples, const ReverbParams& params) noexcept;

    /** Delays (samples) of one tank half: base of the modulated all-pass, delay, all-pass, delay. */
    struct TankDelays
    {
        double ap1, delay1, ap2, delay2;
    };

    /** One tank half for one sample: modulated all-pass, delay, damping, all-pass, delay. */
    float runTankHalf (Line& ap1, Line& delay1, Line& ap2, Line& delay2, float& damp, float& phase, float increment,
                       const TankDelays& delays, float input, float d2) noexcept;

    double sampleRate = 44100.0;
    std::array<int, 4> diffuserDelay {};
    std::array<Line, 4> diffuser;
    int predelayLength = 0;
    Line predelayLine;
    Line apL1, delayL1, apL2, delayL2;
    Line apR1, delayR1, apR2, delayR2;
    float dampL = 0.0f, dampR = 0.0f;
    float inputHighcut = 0.0f;
    float lfoPhaseL = 0.0f, lfoPhaseR = 0.0f;
    float lfoIncL = 0.0f, lfoIncR = 0.0f;
    float modExcursion = 0.0f;
    float rightTankOut = 0.0f;
    std::array<float, 2> lowcutState {}, highcutState {};
    std::array<float, 2> dcInPrev {}, dcOutPrev {};
    int shimmerLength = 0;
    Line shimmerLine;
    float shimmerHeadA = 0.0f, shimmerHeadB = 0.0f;
    bool snapPending = true;
    float smoothCoef = 0.0f;
    float scaleS = 0.0f, decayS = 0.0f, dampCoefS = 0.0f, highcutCoefS = 0.0f, lowcutCoefS = 0.0f, predelayS = 0.0f,
          widthS = 0.0f, mixS = 0.0f, shimmerS = 0.0f;
    float shimmerEnv = 0.0f;
    float envAttack = 0.0f, envRelease = 0.0f;
};
} // namespace veskfx
