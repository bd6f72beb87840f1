#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** What the three RAND actions share: the generator each click makes, and
    the one way they write a parameter. */
namespace veskrandomize
{
/** The seed the next generator takes; unset (the default) seeds from the clock,
    so every click differs. Tests set it to repeat a run. */
std::optional<juce::int64>& nextSeed();

/** A fresh generator for one click. */
juce::Random makeGenerator();

/** One gesture that sets the parameter's normalised value and tells the host;
    nothing for an id the state does not know. */
void writeParam (juce::AudioProcessorValueTreeState& state, const juce::String& id, float normalised);

/** U(n): a uniform integer 0..n-1. */
inline int draw (juce::Random& random, int n) { return random.nextInt (n); }
} // namespace veskrandomize
