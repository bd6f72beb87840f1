#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veskparams
{
/** The position that converts back to exactly `plain` (snapped to the range),
    of those a few float steps around the range's own inverse, nearest first;
    the inverse itself where none does. On a skewed range the inverse alone can
    land a unit or so in the last place off, so a value set through it would
    come back as a neighbour of itself. */
float exactPosition (const juce::RangedAudioParameter& param, float plain) noexcept;

/** Moves the parameter (telling the host) to the position that holds `plain`
    exactly, where it is not there yet; returns the value it then holds. */
float setExactly (juce::RangedAudioParameter& param, float plain);
} // namespace veskparams
