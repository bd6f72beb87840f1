/*
 * Fills a star built from ten points, 36 degrees apart, and draws nothing when the area has no
 * width or height.
 */
#include "ui/presets/PresetStar.h"

#include <cmath>

void veskDrawStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const float outer = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    if (outer <= 0.0f)
        return;
    const auto centre = area.getCentre();
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        // Clockwise from twelve o'clock, outer and inner points taking turns.
        const float radius = (i % 2 == 0) ? outer : 0.44f * outer;
        // The y term is subtracted because y grows downwards: point 0 lies straight above the
        // centre, and point 5, at 180 degrees, is an inner one straight below.
        const float angle = juce::degreesToRadians (36.0f * (float) i);
        const juce::Point<float> p { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
        if (i == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }
    star.closeSubPath();
    g.setColour (colour);
    g.fillPath (star);
}
