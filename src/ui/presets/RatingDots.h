#pragma once

#include <juce_graphics/juce_graphics.h>

/** The table's RATING cell: five 6 × 6 dots at x = 4, 13, 22, 31 and 40,
    the first `rating` lit in the accent, the rest dim; inkAlpha scales
    every colour (the skin's ink). */
void veskPaintRatingCell (juce::Graphics& g, int rating, int height, float inkAlpha);

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Five dots that show a rating and ask for a new one: clicking a dot asks
    for its number, clicking the dot of the current rating asks for 0. The
    dots never change `rating` themselves; the owner sets it. */
class VeskRatingDots : public juce::Component, public juce::SettableTooltipClient
{
public:
    ~VeskRatingDots() override = default;

    int rating = 0;
    bool interactive = true;
    std::function<void (int)> onRatingChanged;

    /** The dot side from the size: the fifth of the width or the height, less 4, at least 6. */
    static float dotSize (int width, int height);
    /** The dot (1..5) a click at x, y asks for, 0 for none. */
    static int dotAt (int width, int height, float x, float y);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
};
