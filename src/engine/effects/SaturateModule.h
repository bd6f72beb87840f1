#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/Fold4xOs.h"

#include <array>

namespace veskfx
{
/** SATURATE: a waveshaper that runs at 1x, 2x or 4x the module rate. */
class SaturateModule
{
public:
    /** Filter coefficients of one oversampling path. */
    struct Coeffs
    {
        double rate = 44100.0;
        float highPass = 0.0f;  ///< 1 - exp(-2 pi 60 / fs)
        float dcTrack = 0.0f;   ///< 1 - exp(-2 pi 5 / fs)
        float tone = 0.0f;      ///< exp(-2 pi 900 / fs)
        float dcBlock = 0.999f; ///< 0.999 at 1x, exp(-2 pi 15 / fs) oversampled
    };

    static constexpr int ringSize = 64;
    static constexpr int ringStart = 62;

    /** Keeps the rate (44100 for 0 or below), builds the 1x, 2x and 4x sets, then resets. */
    void prepare (double sampleRate);

    /** Clears the filter and oversampler histories and the level smoothers; settings stay. */
    void reset() noexcept;

    static Coeffs coeffsFor (double fs, bool oversampled) noexcept;

    double rate = 44100.0;
    std::array<Coeffs, 3> coeffs {}; ///< 1x, 2x, 4x
    std::array<Fold4xOs, 2> oversamplers {};
    std::array<std::array<float, ringSize>, 4> rings {};
    std::array<int, 4> ringPos {};

    struct State
    {
        std::array<float, 2> highPass {}, dcTrack {}, tone {}, dcBlockIn {}, dcBlockOut {};
        float envelope = 0.0f;
    } state;

    std::array<Smoother, 6> levels;
};
} // namespace veskfx
