#pragma once

#include "ui/presets/GlyphData.h"

#include <juce_graphics/juce_graphics.h>

/** The info card's large glyph, drawn at the top of `area` (its x, y and
    width; 154 pixels high): the four outlines with the preset's point and
    swept range over them, the spectrum strip and its caption. A null glyph
    draws black boxes, a failed one a flat line and a note. */
void veskPaintGlyphCard (juce::Graphics& g, juce::Rectangle<float> area, const VeskGlyphData* glyph,
                         const juce::Font& cellFont, const juce::Font& captionFont);

/** One 256-point cycle as a line across the area: a value of 1 reaches 0.46
    of the height above the middle. Alpha at or below 0 is invisible, at or
    above 1 opaque. */
void veskPlotGlyphWave (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, 256>& wave,
                        juce::Colour colour, float alpha, float thickness);

/** The preset table's small glyph: every outline overlaid, the sounding
    cycle on top. */
void veskPaintGlyphThumb (juce::Graphics& g, juce::Rectangle<float> area, const VeskGlyphData* glyph);
