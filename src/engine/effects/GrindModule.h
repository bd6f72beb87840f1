#pragma once

#include "engine/effects/EffectSmoother.h"
#include "engine/effects/Fold4xOs.h"

#include <array>

namespace veskfx
{
/** GRIND: wavefolding and decimation through four 4x fold oversamplers. */
class GrindModule
{
public:
    /** Keeps the rate (44100 for 0 or below), its coefficients, and clears all state. */
    void prepare (double sampleRate) noexcept;

    /** Clears the state, the oversamplers and the smoothers; settings stay. */
    void reset() noexcept;

    double rate = 44100.0;
    float toneLow = 0.0f;   ///< exp(-2 pi 900 / rate)
    float toneHigh = 0.0f;  ///< exp(-2 pi 4000 / rate)
    float attack = 0.0f;    ///< exp(-1 / (0.006 rate))
    float release = 0.0f;   ///< exp(-1 / (0.12 rate))

    struct State
    {
        std::array<float, 2> toneLow {}, toneHigh {}, held {}, dc {};
        float envelope = 0.0f, phase = 0.0f;
    } state;

    std::array<Fold4xOs, 4> folds {};
    std::array<Smoother, 9> smoothers;
};
} // namespace veskfx
