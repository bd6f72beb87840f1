#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace veskfx
{
/** The control smoother of the effect and post modules: a linear ramp of one float. */
using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** Ramp length of floor(seconds x rate) samples (0 for a rate of 0 or below). */
inline int rampSamples (double seconds, double rate) noexcept
{
    return rate > 0.0 ? (int) std::floor (seconds * rate) : 0;
}
} // namespace veskfx

namespace veskfx
{
/** A new target close to the current one (as floats compare) keeps the ramp
    in progress; any other starts a new ramp from the current value. */
inline void retarget (Smoother& s, float target) noexcept
{
    const float old = s.getTargetValue();
    const float diff = std::abs (target - old);
    if (diff <= 1.1754944e-38f
        || (std::isfinite (target) && std::isfinite (old)
            && diff <= 1.1920929e-7f * std::max (std::abs (target), std::abs (old))))
        return;
    s.setTargetValue (target);
}

/** First block after a reset: jump; afterwards: ramp. */
inline void primeOrRetarget (Smoother& s, float target, bool primed) noexcept
{
    if (primed)
        retarget (s, target);
    else
        s.setCurrentAndTargetValue (target);
}
} // namespace veskfx
