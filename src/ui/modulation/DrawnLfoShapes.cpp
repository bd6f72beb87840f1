/*
 * Produces the text of a one-cycle curve: fixed strings for shapes 1 to 3, and a computed sine for
 * the rest. Bars split the text into nodes, one bend per segment, one type per segment and a
 * closing part.
 */
#include "ui/modulation/DrawnLfoShapes.h"

#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>

namespace veskdrawn
{
namespace
{
juce::String number (double v) { return veskparams::fixedText ((float) v, 4); }

/** Seventeen nodes on one sine cycle from 0.5, each segment bent so that its
    middle meets the sine there. */
juce::String sineText()
{
    constexpr double step = 0.0625, twoPi = 6.283185307179586;
    const auto y = [] (double k) { return (std::sin (k * step * twoPi) + 1.0) * 0.5; };

    juce::String text ("N");
    for (int j = 0; j <= 16; ++j)
        text << " " << number (j * step) << "," << number (y (j));
    text << " |";
    // The bend is twice the sine's height above the chord's midpoint. Segment 3 runs from 0.9619
    // to 1 with the sine at 0.9904 halfway, so (0.9904 - 0.9810) * 2 gives about 0.019.
    for (int i = 0; i < 16; ++i)
        text << " " << number (std::clamp (((y (i) + y (i + 1)) * -0.5 + y (i + 0.5)) * 2.0, -1.0, 1.0));
    text << " |";
    for (int i = 0; i < 16; ++i)
        text << " 0";
    return text + " | L 0.0000 1.0000";
}
} // namespace

juce::String msegTextForLfoShape (int shape)
{
    switch (shape)
    {
        case 1: return "N 0.0000,0.0000 0.5000,1.0000 1.0000,0.0000 | 0.0000 0.0000 | 1 1 | L 0.0000 1.0000";
        case 2: return "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.0000 1.0000";
        case 3: return "N 0.0000,1.0000 0.5000,0.0000 1.0000,0.0000 | 0.0000 0.0000 | 2 2 | L 0.0000 1.0000";
        default: return sineText();
    }
}
} // namespace veskdrawn
