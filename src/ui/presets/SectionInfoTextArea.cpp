/*
 * Lays out and paints the text card of a section preset. The layout step turns the texts into
 * vertical positions and a height, and painting relies on those stored values, so layout must run
 * again after a text or the width changes. Every colour is scaled by the ink alpha of the
 * surrounding skin.
 */
#include "ui/presets/SectionInfoTextArea.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/InfoCardChips.h"

using veskinfocard::alphaTimesInk;
using veskinfocard::timesInk;

SectionInfoTextArea::~SectionInfoTextArea() = default;

juce::Font SectionInfoTextArea::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

// Tags push everything below them down by 21 plus 24 per chip row, and a description adds 87. Two
// chip rows shift by 69, putting the description label at 145 and its text at 158; with a
// description the date goes to 232, and with a date the height is 254.
void SectionInfoTextArea::layout (int width)
{
    areaWidth = width;
    const int tagShift = tags.isEmpty() ? 0 : 21 + 24 * veskinfocard::chipRows (tags, width);
    descLabelY = 76 + tagShift;
    descTextY = 89 + tagShift;
    // The 87 covers 13 from label to text, the 64 high text box and a gap of 10.
    modifiedY = descLabelY + (description.isNotEmpty() ? 87 : 0);
    areaHeight = modifiedY + 6 + (modifiedLine.isNotEmpty() ? 16 : 0);
    // Keeps the current position and changes only the size.
    setBounds (getX(), getY(), width, areaHeight);
}

void SectionInfoTextArea::paint (juce::Graphics& g)
{
    const float ink = veskcarapace::inkAlphaFor (*this);
    // The old texts may still be filled in after a deselection, so this flag alone decides whether
    // they are drawn.
    if (! hasPreset)
    {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (11.0f));
        g.drawText ("Select a section preset", 0, 0, getWidth(), 40, juce::Justification::centredTop, true);
        return;
    }
    // The width is estimated at 8 per letter, not measured: seven letters give 56 + 24 = 80, and
    // four or fewer get the minimum of 36 + 24 = 60.
    const int cw = juce::jmax (36, 8 * familyName.length()) + 24;
    const juce::Rectangle<int> chip ((areaWidth - cw) / 2, chipY, cw, 20);
    g.setColour (alphaTimesInk (vkAcid, 46.0f, ink));
    g.fillRoundedRectangle (chip.toFloat(), 3.0f);
    g.setColour (timesInk (vkAcid, ink));
    g.setFont (lettersFontOf (10.0f));
    g.drawText (familyName, chip, juce::Justification::centred, true);

    g.setColour (timesInk (vkText, ink));
    g.setFont (lettersFontOf (15.0f).boldened());
    g.drawFittedText (name, 0, nameY, areaWidth, 20, juce::Justification::centred, 1);
    if (author.isNotEmpty())
    {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (10.0f));
        g.drawFittedText ("by " + author, 0, authorY, areaWidth, 16, juce::Justification::centred, 1);
    }
    veskinfocard::paintChipBlock (g, *this, "TAGS", tags, vkText, tagsLabelY, areaWidth, ink);
    if (description.isNotEmpty())
    {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (9.0f));
        g.drawText ("DESCRIPTION", 0, descLabelY, areaWidth, 12, juce::Justification::centredLeft, true);
        g.setColour (timesInk (vkText, ink));
        g.setFont (lettersFontOf (10.0f));
        // The box matches the 64 that layout reserves, and longer text is fitted into at most six
        // lines; a larger box needs a larger step in layout too.
        g.drawFittedText (description, 0, descTextY, areaWidth, 64, juce::Justification::topLeft, 6);
    }
    if (modifiedLine.isNotEmpty())
    {
        g.setColour (alphaTimesInk (vkDim, 191.0f, ink));
        g.setFont (lettersFontOf (9.0f));
        g.drawFittedText (modifiedLine, 0, modifiedY, areaWidth, 16, juce::Justification::centredLeft, 1);
    }
}
