/*
 * Draws and hit-tests the colour row from one set of measures: the caption's left edge and width
 * give a base, and swatches and click bands sit at fixed distances from it. Cells run from 0 to 6
 * and colours from -1 to 5, so a colour is its cell minus one. Mouse moves update the hovered
 * cell, and a release on a cell stores the colour, reports it and then closes the menu.
 */
#include "ui/settings/UiBorderMenuRow.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskBorder.h"

#include <cmath>

VeskUiBorderMenuRow::VeskUiBorderMenuRow (int selectedIndex, std::function<void (int)> picked)
    : juce::PopupMenu::CustomComponent (false), selected (selectedIndex), onPick (std::move (picked))
{
}

VeskUiBorderMenuRow::~VeskUiBorderMenuRow() = default;

int VeskUiBorderMenuRow::pad() const { return juce::jmin (getWidth() / 20, 5); }

// At height 22 this is 20 / 1.3, rounded to 15. The clamps keep a very narrow row from giving a
// negative width.
int VeskUiBorderMenuRow::icon() const
{
    const int inner = juce::jmax (0, juce::jmax (getWidth() - 2, 0) - 2 * pad());
    return juce::jmin (inner, juce::roundToInt ((float) (getHeight() - 2) / 1.3f));
}

juce::Font VeskUiBorderMenuRow::rowFont() const
{
    auto font = getLookAndFeel().getPopupMenuFont();
    // Before layout the height is 0; 20 is what the ideal height of 22 leaves, so the caption
    // measures the same before and after.
    const int hl = getHeight() > 0 ? getHeight() - 2 : 20;
    const float limit = (float) hl / 1.3f;
    if (font.getHeight() > limit)
        font.setHeight (limit);
    return font;
}

int VeskUiBorderMenuRow::labelWidth() const { return (int) std::ceil (veskTextWidth (rowFont(), caption)); }

int VeskUiBorderMenuRow::cellAt (juce::Point<int> position) const
{
    const int base = labelLeft() + labelWidth();
    const int mid = getHeight() / 2;
    if (position.y < mid - 10 || position.y >= mid + 10)
        return -1;
    const int offset = position.x - (base + 15);
    // The negative test matters because -5 / 22 truncates to 0 and would hit the first cell. With
    // a base of 100, x = 140 gives offset 25, so cell 1.
    if (offset < 0 || offset >= 7 * 22)
        return -1;
    return offset / 22;
}

juce::Rectangle<int> VeskUiBorderMenuRow::swatchSquare (int cell) const
{
    const int base = labelLeft() + labelWidth();
    // The swatch centre lies at base + 26, the middle of the first band, which runs from base + 15
    // to base + 37.
    return { base + 22 + 22 * cell, getHeight() / 2 - 4, 8, 8 };
}

void VeskUiBorderMenuRow::mouseMove (const juce::MouseEvent& event)
{
    const int cell = cellAt (event.getPosition());
    if (cell != hover)
    {
        hover = cell;
        repaint();
    }
}

void VeskUiBorderMenuRow::mouseExit (const juce::MouseEvent&)
{
    if (hover != -1)
    {
        hover = -1;
        repaint();
    }
}

void VeskUiBorderMenuRow::mouseUp (const juce::MouseEvent& event)
{
    const int cell = cellAt (event.getPosition());
    if (cell < 0)
        return;
    // Cell 0 stores -1, no border; cell 3 stores colour 2.
    selected = cell - 1;
    if (onPick)
        onPick (cell - 1);
    // Closes the whole menu, parents included; the handler ignores this row's id.
    if (getParentComponent() != nullptr)
        triggerMenuItem();
}

void VeskUiBorderMenuRow::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const bool lit = isItemHighlighted();
    if (lit)
    {
        g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
    }
    g.setColour (lf.findColour (lit ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));
    g.setFont (rowFont());
    g.drawText (caption, 1 + labelLeft(), 1, labelWidth() + 4, getHeight() - 2,
                juce::Justification::centredLeft, false);

    for (int cell = 0; cell < 7; ++cell)
    {
        auto square = swatchSquare (cell);
        // Grows the hovered swatch from 8 to 10 pixels; its click band stays the same.
        if (cell == hover)
            square = square.expanded (1);
        const auto box = square.toFloat();
        if (cell == 0)
        {
            g.setColour (lit ? juce::Colours::black : vkDim);
            g.drawEllipse (box.reduced (0.6f), 1.2f);
        }
        else
        {
            g.setColour (veskborder::colour (cell - 1));
            g.fillEllipse (box);
            if (lit)
            {
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xCC));
                g.drawEllipse (box.expanded (0.5f), 1.0f);
            }
        }
        if (cell - 1 == selected)
        {
            g.setColour (lit ? juce::Colours::black : juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
            // The ring is 14 pixels wide, so neighbours at a pitch of 22 do not touch.
            g.drawEllipse (box.expanded (3.0f), 1.4f);
        }
    }
}

void VeskUiBorderMenuRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    // At this size the caption starts at 20 and the last click band ends at labelWidth() + 189,
    // inside the row.
    idealWidth = labelWidth() + 201;
    idealHeight = 22;
}
