#pragma once

#include "engine/effects/EffectSmoother.h"

#include <array>

namespace veskpost
{
// The post modules smooth their controls the way the rack's modules do.
using veskfx::rampSamples;
using veskfx::Smoother;

/** COMP: the post compressor. */
class CompModule
{
public:
    static constexpr float initialCrossover = 90.0f;
    static constexpr float initialTone = 2500.0f;

    void prepare (double sampleRate) noexcept
    {
        rate = sampleRate;
        reset();
    }

    /** Clears the detector state; the frequency smoothers restart at their initial values. */
    void reset() noexcept
    {
        frequencies[0].reset (rampSamples (0.01, rate));
        frequencies[0].setCurrentAndTargetValue (initialCrossover);
        frequencies[1].reset (rampSamples (0.01, rate));
        frequencies[1].setCurrentAndTargetValue (initialTone);
        for (auto& s : controls)
            s.reset (rampSamples (0.02, rate));
        state.fill (0.0f);
        primed = false;
    }

    double rate = 44100.0;
    std::array<Smoother, 2> frequencies;
    std::array<Smoother, 7> controls;
    std::array<float, 16> state {};
    bool primed = false;
};
} // namespace veskpost
