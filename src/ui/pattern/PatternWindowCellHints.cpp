#include "ui/pattern/VeskPatternWindow.h"

#include "ui/common/HouseColours.h"

// What the cells say where a click would otherwise seem lost: the columns of
// a row past its end (a step there is written but never played until the
// row is lengthened), and the PATTERN grid while the ARP order plays the held
// keys instead of it.

namespace
{
juce::Colour inked (juce::Colour c, float inkAlpha) { return c.withMultipliedAlpha (inkAlpha); }

/** The longest of the texts that fits the width, or none. */
juce::String fittingText (const juce::Font& font, int width, const juce::StringArray& longestFirst)
{
    for (const auto& text : longestFirst)
        if (font.getStringWidthFloat (text) <= (float) width)
            return text;
    return {};
}
} // namespace

void VeskPatternWindow::paintPastEndHint (juce::Graphics& g, int row, juce::Rectangle<int> cells, int length,
                                          float inkAlpha)
{
    const int cw = juce::jmax (1, cells.getWidth() / 16);
    const int firstPast = juce::jmax (0, length - firstVisibleStep);
    if (firstPast >= 16)
        return;
    const auto span = cells.withLeft (cells.getX() + firstPast * cw).reduced (4, 0);
    const bool pressed = row == pastEndPressRow;
    const auto font = lettersFontOf (juce::jmin (11.0f, (float) cells.getHeight() * 0.3f));
    const auto text = fittingText (font, span.getWidth(),
                                   { "PAST THE END: DRAG THE END MARKER OR + TO LENGTHEN", "PAST THE END: DRAG END OR +",
                                     "PAST END" });
    if (pressed)
    {
        // The press wrote its step, which plays once the row reaches it.
        g.setColour (inked (vkAcid.withAlpha ((juce::uint8) 0x80), inkAlpha));
        g.drawRect (cells.withLeft (cells.getX() + firstPast * cw), 1);
    }
    if (text.isEmpty())
        return;
    g.setFont (font);
    g.setColour (inked (pressed ? vkText : vkDim.withAlpha ((juce::uint8) 0x99), inkAlpha));
    g.drawText (text, span, juce::Justification::centred, false);
}

void VeskPatternWindow::paintUnplayedGridNote (juce::Graphics& g, juce::Rectangle<int> cells, float inkAlpha)
{
    const auto font = lettersFontOf (12.0f);
    const auto order = orderBox.getText().isNotEmpty() ? orderBox.getText() : juce::String ("UP");
    const auto line = cells.withHeight (juce::jmin (cells.getHeight(), 20)).reduced (6, 0);
    const auto text = fittingText (font, line.getWidth(),
                                   { "NOT PLAYED: ARP ORDER IS " + order + ". SET ORDER TO PATTERN TO PLAY THIS GRID",
                                     "NOT PLAYED: SET ORDER TO PATTERN", "NOT PLAYED" });
    if (text.isEmpty())
        return;
    g.setColour (juce::Colours::black.withAlpha (0.6f * inkAlpha));
    g.fillRect (line.withSizeKeepingCentre ((int) font.getStringWidthFloat (text) + 12, line.getHeight()));
    g.setFont (font);
    g.setColour (inked (juce::Colour (0xFFFFD23A), inkAlpha));
    g.drawText (text, line, juce::Justification::centred, false);
}
