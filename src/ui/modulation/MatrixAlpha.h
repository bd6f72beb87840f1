#pragma once

#include <juce_graphics/juce_graphics.h>

/** The alpha arithmetic every matrix painter shares: a fraction becomes an
    alpha byte once, to the nearest step, and a byte is scaled by a factor the
    same way, so layers that multiply in different orders still agree. */
namespace veskmm
{
inline juce::uint8 alphaOf (float f)
{
    if (f <= 0.0f)
        return 0;
    if (f >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (255.0f * f);
}

inline juce::uint8 scaled (juce::uint8 a, float k)
{
    return (juce::uint8) juce::jmin (255, juce::roundToInt ((float) a * k));
}
} // namespace veskmm
