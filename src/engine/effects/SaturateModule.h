#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/Fold4xOs.h"
#include "engine/effects/FxRackParams.h"

#include <array>
#include <cstdint>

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

    /** One emphasis shelf (before the curve, and its mirror after it). */
    struct Shelf
    {
        float G = 0.0f, G1 = 1.0f, boost = 0.0f, cut = 0.0f;
        bool isBoost = true;
    };

    /** What a block's samples share: the character, the processing rate and its shelves. */
    struct Shape
    {
        const TypeChar* t = nullptr;
        const Coefs* c = nullptr;
        int path = 0; ///< 0 1x, 1 2x, 2 4x
        int tap = 1;  ///< how many fast samples back the feedback reads
        Shelf pre, post;
    };

    /** One sample's settings, from the smoothers. */
    struct Sample
    {
        float S, Sn, nP, nN, b, offset, memGain, lowW, highW, outGain, fbGain, mix;
        bool feedbackOn;
    };

    /** One channel's audio state. */
    struct Channel
    {
        float preShelf = 0.0f, postShelf = 0.0f, toneLp = 0.0f, memFast = 0.0f, memSlow = 0.0f;
        std::array<float, 4> fbRing {};
        int fbPos = 0;
        float dcX = 0.0f, dcY = 0.0f;
        HalfbandUp2x up2x;
        HalfbandDown2x down2x;
        Fold4xOs os4x;
        float os4xCarry = 0.0f;
        std::array<float, 64> dryLine {};
        int dryPos = 0;

        /** Writes x and returns the sample `back` (below 64) writes ago. */
        float dryDelayed (float x, int back) noexcept
        {
            dryLine[(size_t) dryPos] = x;
            const float d = dryLine[(size_t) ((dryPos + 64 - back) & 63)];
            dryPos = (dryPos + 1) & 63;
            return d;
        }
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

    /** Starts a block as process does: the smoothers head for the new settings. */
    Shape beginBlock (const SaturateParams& params) noexcept;

    /** The next sample's settings; every smoother takes one step. */
    void nextSample (Sample& s, const Shape& shape) noexcept;

    /** Whether no smoother ramps: then every sample of the block has the same settings. */
    bool settled() const noexcept;

    /** One (fast) sample through a channel's curve, shelves, DC and tone stages. */
    static float shapeSample (Channel& ch, float x, const Shape& shape, const Sample& s) noexcept;

    /** WIDEN and LIMIT, after the curve, over a whole block. */
    static void finishBlock (float* left, float* right, int numSamples, const SaturateParams& params) noexcept;

    std::array<Channel, 2> channels {};
    double sampleRate = 44100.0;

private:
    std::array<Coefs, 3> coefs {};
    Smoother driveSm, biasSm, toneSm, mixSm, feedbackSm, outGainSm;
    bool primed = false;
    /** The curve's scales and the feedback gain are worked out again only
        when their settings move (compared bit for bit, so the results are the very same). */
    bool curveKnown = false, feedbackKnown = false;
    std::uint32_t curveDrive = 0, curveBias = 0, feedbackBits = 0;
};
} // namespace veskfx
