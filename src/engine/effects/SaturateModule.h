#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/Fold4xOs.h"
#include "engine/effects/FxRackParams.h"

#include <array>

namespace veskfx
{
/** SATURATE: an asymmetric tanh saturator with four characters, run at 1x,
    2x or 4x, with a dry path delayed by the oversampling latency. */
class SaturateModule
{
public:
    /** One character of the saturator. */
    struct TypeChar
    {
        const char* name;
        float driveScale; ///< drive multiplier
        float asym;       ///< shrinks the negative-side drive
        float tiltHz;     ///< emphasis shelf corner, 0 = none
        float tiltDb;     ///< shelf gain
        bool memory;      ///< adds the low-frequency memory term
    };
    static const std::array<TypeChar, 4> kTypes;

    /** Coefficients of one processing rate. */
    struct Coefs
    {
        double rate = 44100.0;
        float memFastCoef = 0.0f; ///< 1 - exp(-2 pi 60 / rate)
        float memSlowCoef = 0.0f; ///< 1 - exp(-2 pi 5 / rate)
        float tonePole = 0.0f;    ///< exp(-2 pi 900 / rate)
        float dcPole = 0.999f;    ///< 0.999 at 1x, exp(-2 pi 15 / rate) oversampled
    };

    /** Samples the output lags the input for an `os` setting. */
    static int latencyFor (int os) noexcept { return os <= 0 ? 0 : (os == 1 ? 31 : 47); }

    static Coefs coefsFor (double rate, bool oversampled) noexcept;

    /** Keeps the rate (44100 for 0 or below), builds the 1x, 2x and 4x sets, then resets. */
    void prepare (double sampleRate);

    /** Clears the audio state; the next block takes its settings at once. */
    void reset() noexcept;

    /** In place; a null right runs mono. */
    void process (float* left, float* right, int numSamples, const SaturateParams& params) noexcept;

    double sampleRate = 44100.0;

private:
    struct Sample
    {
        const TypeChar* t;
        const Coefs* c;
        float S, Sn, nP, nN, b, offset, memGain, lowW, highW, outGain, fbGain;
        bool feedbackOn;
        int tap;
    };

    float coreSample (int c, float x, const Sample& s) noexcept;
    void computeEmphasis (const TypeChar& t, double rate) noexcept;
    float dryDelayed (int c, float x, int back) noexcept;

    std::array<float, 2> preShelf {}, postShelf {}, toneLp {}, memFast {}, memSlow {};
    std::array<std::array<float, 4>, 2> fbRing {};
    std::array<int, 2> fbPos {};
    std::array<float, 2> dcX {}, dcY {};
    std::array<Coefs, 3> coefs {};
    float preG = 0.0f, preG1 = 1.0f, preBoost = 0.0f, preCut = 0.0f;
    bool preIsBoost = true;
    float postG = 0.0f, postG1 = 1.0f, postBoost = 0.0f, postCut = 0.0f;
    bool postIsBoost = true;
    std::array<HalfbandUp2x, 2> up2x {};
    std::array<HalfbandDown2x, 2> down2x {};
    std::array<Fold4xOs, 2> os4x {};
    std::array<float, 2> os4xCarry {};
    std::array<std::array<float, 64>, 2> dryLine {};
    std::array<int, 2> dryPos {};
    Smoother driveSm, biasSm, toneSm, mixSm, feedbackSm, outGainSm;
    bool primed = false;
};
} // namespace veskfx
