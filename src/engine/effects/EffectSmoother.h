#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
