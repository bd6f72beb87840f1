/*
 * Lays out and paints captioned blocks of rounded value chips that wrap to a given width.
 * chipBlockAdvance gives the height to reserve and paintChipBlock draws into it, so both must get
 * the same values and width and keep matching spacing.
 */
#include "ui/presets/InfoCardChips.h"

#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"

namespace veskinfocard
{
namespace
{
// An estimate of 7 pixels a character, never below 14, used by layout and drawing alike.
int chipTextWidth (const juce::String& value)
{
    const int w = 7 * value.length();
    return w < 15 ? 14 : w;
}
} // namespace

juce::Colour timesInk (juce::Colour colour, float ink)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * ink)));
}

// k is an alpha from 0 to 255 that replaces the colour's own, whereas timesInk scales the existing
// one.
juce::Colour alphaTimesInk (juce::Colour colour, float k, float ink)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (k * ink)));
}

int chipRows (const juce::StringArray& values, int width)
{
    int rows = 1, x = 0;
    for (const auto& value : values)
    {
        const int chip = chipTextWidth (value);
        // 20 is 16 of padding plus a gap of 4. Two three-letter chips in 80 pixels count as two
        // rows here (41 + 41 = 82), yet paint as one (41 + 37 = 78).
        if (x + chip + 20 > width)
        {
            ++rows;
            x = 0;
        }
        x += chip + 20;
    }
    return rows;
}

int chipBlockAdvance (const juce::StringArray& values, int width)
{
    // 13 for the caption, 24 a row and 8 below: one row takes 45. An empty list takes nothing, as
    // paintChipBlock draws nothing for it.
    return values.isEmpty() ? 0 : chipRows (values, width) * 24 + 13 + 8;
}

void paintChipBlock (juce::Graphics& g, const juce::Component& card, const juce::String& caption,
                     const juce::StringArray& values, juce::Colour colour, int labelY, int width, float ink)
{
    if (values.isEmpty())
        return;
    g.setColour (timesInk (vkDim, ink));
    g.setFont (vesklook::windowLetters (card, 9.0f));
    g.drawText (caption, 0, labelY, width, 12, juce::Justification::centredLeft, true);

    int x = 0, y = labelY + 13;
    for (const auto& value : values)
    {
        const int w = chipTextWidth (value);
        // Drawing wraps a little later than the layout counts rows, so it never needs more rows than reserved.
        if (x + w + 16 > width)
        {
            y += 24;
            x = 0;
        }
        const juce::Rectangle<int> chip (x, y, w + 16, 20);
        g.setColour (colour.withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (chip.toFloat(), 3.0f);
        g.setColour (colour);
        g.drawText (value.toUpperCase(), chip, juce::Justification::centred, true);
        x += w + 20;
    }
}
} // namespace veskinfocard
