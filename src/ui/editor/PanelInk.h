#pragma once

#include "ui/common/HouseFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** The small colour and text rules every painting function of the main panel
    shares: ink alpha, dimming and the caption font. */
namespace veskink
{
/** x rounded to the nearest integer, halves away from zero. */
inline int nearest (double x) noexcept { return (int) std::round (x); }

/** Alpha n scaled by the ink alpha, at most 255. */
inline juce::uint8 alpha (float ink, int n) noexcept { return (juce::uint8) juce::jmin (255, nearest (ink * (float) n)); }

/** The colour with its alpha byte scaled by the ink alpha. */
inline juce::Colour at (juce::Colour c, float ink) noexcept { return c.withAlpha (alpha (ink, c.getAlpha())); }

/** A bypassed or inactive colour: brightness x 0.45, alpha kept. */
inline juce::Colour dimmed (juce::Colour c) noexcept { return c.withMultipliedBrightness (0.45f); }

/** The caption font: the lettering font at height 10 with extra kerning 0.08. */
inline juce::Font caption (float height = 10.0f, int style = juce::Font::plain)
{
    return veskLettersFont (height, style).withExtraKerningFactor (0.08f);
}

/** A caption width truncated to whole pixels. */
inline int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) veskTextWidth (font, text);
}
} // namespace veskink
