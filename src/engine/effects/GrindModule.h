#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/Fold4xOs.h"
#include "engine/effects/FxRackParams.h"

#include <array>

namespace veskfx
{
/** GRIND: FOLDBACK, HARD CLIP and RECTIFY at 4x with first-order ADAA, and
    BITCRUSH and SAMPLE RATE at the module rate; envelope-scaled feedback. */
class GrindModule
{
public:
    static constexpr int warmUpSamples = 128;

    /** Samples the output lags the input for a `type`. */
    static int latencyFor (int type) noexcept { return (unsigned) type < 3u ? 47 : 0; }

    /** Keeps the rate (44100 for 0 or below), its coefficients, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears the audio state; the next block takes its settings at once. */
    void reset() noexcept;

    /** In place; a null right runs mono. noteHz steers FOLDBACK's phase modulator. */
    void process (float* left, float* right, int numSamples, const GrindParams& params, float noteHz) noexcept;

    double sampleRate = 44100.0;
    /** Per-voice copies run a silent pass after each reset so their filters settle. */
    bool warmUp = false;

private:
    struct Adaa
    {
        float prevX = 0.0f, prevF = 0.0f;
    };
    struct Sample
    {
        int type, shape;
        float s, fbGain, fbFactor, G, inc, q;
        int H, R;
        float envAmt, fbAmt, xc, index; // per channel sample
    };

    void run (float* left, float* right, int numSamples, float noteHz, const GrindParams& p) noexcept;
    float channelSample (int c, float x, const Sample& s, float& d) noexcept;
    float dcBlock (float y, float& X, float& Y) const noexcept;

    std::array<Adaa, 2> foldPrev {}, fbFoldPrev {};
    std::array<float, 2> toneLp {}, dcX {}, dcY {}, fbDcX {}, fbDcY {}, fbMem {}, fbLp {}, envelope {};
    std::array<float, 2> crushHeld {};
    std::array<int, 2> crushCount {};
    std::array<float, 2> srHeld {};
    std::array<int, 2> srCount {};
    std::array<float, 2> pmPhase {};
    std::array<Fold4xOs, 4> os4x {};
    std::array<float, 2> clipCarry {};
    std::array<Adaa, 2> clipPrev {}, rectPrev {};
    float tonePole = 0.0f, fbPole = 0.0f;
    std::array<float, 2> envCoef {};
    std::array<std::array<float, 64>, 2> dryLine {};
    std::array<int, 2> dryPos {};
    std::array<float, 2> foldCarry {};
    Smoother grindSm, symmetrySm, feedbackSm, toneSm, mixSm, outGainSm, foldsSm, indexSm, ratioSm;
    bool primed = false;
    bool inWarmUp = false;
    std::array<std::array<float, warmUpSamples>, 2> warmUpBuffer {};
};
} // namespace veskfx
