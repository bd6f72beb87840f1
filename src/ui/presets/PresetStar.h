#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills a five-pointed star centred in the area: outer radius half the
    smaller side, inner radius 0.44 of it, the first point straight up. */
void veskDrawStar (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);
