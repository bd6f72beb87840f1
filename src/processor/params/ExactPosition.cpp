/*
 * Searches for the 0 to 1 position that converts back to a wanted plain value, and moves a
 * parameter there.
 */
#include "processor/params/ExactPosition.h"

#include <cmath>

namespace veskparams
{
float exactPosition (const juce::RangedAudioParameter& param, float plain) noexcept
{
    const float wanted = param.getNormalisableRange().snapToLegalValue (plain);
    const float guess = param.convertTo0to1 (wanted);
    if (! std::isfinite (guess) || param.convertFrom0to1 (guess) == wanted)
        return guess;

    // Both sides step outward one float at a time, so the first match is the nearest, the upper
    // one winning a tie. The 2 and -1 only give nextafter a direction; the checks against 1 and 0
    // reject positions outside the range.
    float below = guess, above = guess;
    for (int step = 0; step < 16; ++step)
    {
        above = std::nextafter (above, 2.0f);
        below = std::nextafter (below, -1.0f);
        if (above <= 1.0f && param.convertFrom0to1 (above) == wanted)
            return above;
        if (below >= 0.0f && param.convertFrom0to1 (below) == wanted)
            return below;
    }
    return guess;
}

float setExactly (juce::RangedAudioParameter& param, float plain)
{
    const float at = exactPosition (param, plain);
    if (param.getValue() != at)
        param.setValueNotifyingHost (at);
    return param.convertFrom0to1 (at);
}
} // namespace veskparams
