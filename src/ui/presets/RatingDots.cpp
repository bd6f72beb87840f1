/*
 * Draws a rating as five dots, in two ways: a free function for table cells with fixed dot
 * positions, and a component whose dots grow with its size. In the component, painting and hit
 * testing both take their measure from dotSize, so the clickable bands follow the drawn dots. A
 * click passes through dotAt to the owner's callback, and the display changes only after the owner
 * writes the rating and repaints.
 */
#include "ui/presets/RatingDots.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"

void veskPaintRatingCell (juce::Graphics& g, int rating, int height, float inkAlpha)
{
    const auto ink = [inkAlpha] (juce::Colour c)
    {
        // Capped because an ink alpha above 1 could pass 255, and the cast to eight bits would
        // then wrap to a faint colour.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * inkAlpha)));
    };
    for (int i = 1; i <= 5; ++i)
    {
        g.setColour (ink (rating >= i ? vkAcid : vkDim.withAlpha ((juce::uint8) 0x4C)));
        g.fillEllipse ((float) (4 + (i - 1) * 9), (float) (height / 2 - 3), 6.0f, 6.0f);
    }
}

float VeskRatingDots::dotSize (int width, int height)
{
    return (float) juce::jmax (juce::jmin (width / 5, height) - 4, 6);
}

// The bands are one pitch wide and touch, so no gap between dots swallows a click. At 60 by 14 the
// dot is 8 and the pitch 12: the rows from y = 1 up to 13 count, dot 1 takes x from -2 up to 10,
// and dot 2 takes 10 up to 22.
int VeskRatingDots::dotAt (int width, int height, float x, float y)
{
    const auto d = dotSize (width, height);
    const auto pitch = d + 4.0f;
    const auto top = ((float) height - d) * 0.5f - 2.0f;
    if (y < top || y >= top + pitch)
        return 0;
    // The band of each dot starts 2 px before it, so a click just left of a dot still counts.
    for (int k = 1; k <= 5; ++k)
    {
        const auto left = (float) (k - 1) * pitch - 2.0f;
        if (x >= left && x < left + pitch)
            return k;
    }
    return 0;
}

void VeskRatingDots::mouseUp (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    const auto k = dotAt (getWidth(), getHeight(), e.position.x, e.position.y);
    // With a rating of 3, dot 3 reports 0 and dot 4 reports 4; a miss reports nothing, so it can't
    // clear the rating.
    if (k != 0 && onRatingChanged)
        onRatingChanged (k == rating ? 0 : k);
}

void VeskRatingDots::paint (juce::Graphics& g)
{
    const auto* skin = veskcarapace::nearestSkinHost (*this);
    const bool skinned = skin != nullptr && skin->carapaceActive();
    const float inkAlpha = skin != nullptr ? skin->carapaceInkAlpha() : 1.0f;
    const auto outlineAlpha = (juce::uint8) juce::jmin (255, juce::roundToInt (inkAlpha * 153.0f));
    const auto d = dotSize (getWidth(), getHeight());
    const auto pitch = d + 4.0f;
    for (int i = 0; i < 5; ++i)
    {
        const juce::Rectangle<float> dot ((float) i * pitch, ((float) getHeight() - d) / 2.0f, d, d);
        const bool lit = i < rating;
        g.setColour (lit ? vkAcid : (skinned ? juce::Colours::black.withAlpha ((juce::uint8) 0x59) : vkBgMid));
        g.fillEllipse (dot);
        g.setColour ((lit ? vkAcid : vkDim).withAlpha (outlineAlpha));
        g.drawEllipse (dot, 1.0f);
    }
}
