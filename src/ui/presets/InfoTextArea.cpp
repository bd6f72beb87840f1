/*
 * Shows a summary of several selected presets, a prompt when there is no valid preset, or the full
 * card of one preset. layout turns info into y positions, row rectangles and the component's
 * height, and the paint methods read those positions together with info. So layout has to run
 * after info changes and before the next paint, and both pick the summary by the same batchCount
 * test. The mouse handlers hit-test the rectangles of the similar rows and hand the row's index to
 * the callbacks.
 */
#include "ui/presets/InfoTextArea.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/GlyphDrawing.h"
#include "ui/presets/InfoCardChips.h"

using veskinfocard::alphaTimesInk;
using veskinfocard::timesInk;

InfoTextArea::InfoTextArea()
{
    // Starts hidden; layout shows it when a single card has a source line.
    addChildComponent (sourceLabel);
    // Mouse events over the label go to this component instead.
    sourceLabel.setInterceptsMouseClicks (false, false);
}

InfoTextArea::~InfoTextArea() = default;

juce::Font InfoTextArea::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

// Stacks the items from top to bottom: each start is the previous start plus the space the
// previous item needs, or plus 0 when that item is empty. The row rectangles are cleared before
// the branch, so a summary has no rows to hit.
void InfoTextArea::layout (int width)
{
    areaWidth = width;
    similarRowRects.clear();
    if (info.batchCount >= 2)
    {
        sourceLabel.setVisible (false);
        // An empty list still counts as one line, which holds the "--" placeholder. With 3 pack
        // lines and 2 type lines, packH is 42 and typeH 28, so typesLabelY is 98, typesListY 112,
        // sizeY 148 and areaHeight 174.
        const int packH = 14 * juce::jmax (1, info.batchPackLines.size());
        const int typeH = 14 * juce::jmax (1, info.batchTypeLines.size());
        typesLabelY = packH + 56;
        typesListY = packH + 70;
        sizeY = packH + typeH + 78;
        areaHeight = packH + typeH + 104;
        setBounds (getX(), getY(), width, areaHeight);
        return;
    }

    // The chip row is 22 high from y 218, so with a gap of 10 the genres start at 250; without
    // chips they move up into its place. The condition must match the two tests in paintTypeChips.
    const bool chipRow = info.type.isNotEmpty() || info.hasRecordedPhrase;
    genreLabelY = chipRow ? 250 : 218;
    characterLabelY = genreLabelY + veskinfocard::chipBlockAdvance (info.genres, width);
    tagsLabelY = characterLabelY + veskinfocard::chipBlockAdvance (info.character, width);
    descLabelY = tagsLabelY + veskinfocard::chipBlockAdvance (info.tags, width);
    // 81 is the 13 from caption to text, the text's 58 and a gap of 10, as paintPreset draws them.
    macrosY = descLabelY + (info.description.isNotEmpty() ? 81 : 0);
    parentY = macrosY + (info.macros.isNotEmpty() ? 20 : 0);
    datesY = parentY + (info.parentLine.isNotEmpty() ? 16 : 0);
    sourceY = datesY + (info.datesLine.isNotEmpty() ? 16 : 0);
    // The 8 extra pixels set the list off from the source line and fall away with it. If sourceY
    // is 347 and there is a source line, similarLabelY is 371, three rows start at 386, 401 and
    // 416, and areaHeight is 441; with no similar presets it is 377.
    similarLabelY = sourceY + (info.sourceLine.isNotEmpty() ? 16 + 8 : 0);
    for (size_t i = 0; i < info.similar.size(); ++i)
        similarRowRects.emplace_back (0, similarLabelY + 15 + 15 * (int) i, width, 15);
    areaHeight = info.similar.empty() ? similarLabelY + 6 : similarLabelY + 15 * (int) info.similar.size() + 25;

    sourceLabel.setVisible (info.sourceLine.isNotEmpty());
    if (info.sourceLine.isNotEmpty())
    {
        sourceLabel.setBounds (0, sourceY, width, 16);
        const auto font = lettersFontOf (9.0f);
        if (sourceLabel.getFont() != font)
        {
            sourceLabel.setFont (font);
            sourceLabel.repaint();
        }
        // A status that is not empty counts as a warning, which turns the line amber and puts a
        // symbol in front.
        const bool flagged = info.sourceStatus.isNotEmpty();
        sourceLabel.setColour (juce::Label::textColourId, flagged ? juce::Colour (0xFFFFA000) : vkDim);
        sourceLabel.setText (flagged ? juce::String (juce::CharPointer_UTF8 ("\xe2\x9a\xa0 ")) + info.sourceLine : info.sourceLine,
                             juce::dontSendNotification);
        sourceLabel.setTooltip (flagged ? info.sourcePath + "  (" + info.sourceStatus + ")" : info.sourcePath);
    }
    // The position stays as it was. JUCE ignores bounds equal to the current ones, so a refill
    // that ends at the same size causes no repaint by itself.
    setBounds (getX(), getY(), width, areaHeight);
}

// Gives the index into info.similar of the row under the position, or -1. The rows are 15 high and
// touch, and a rectangle leaves out its bottom edge, so a point on a boundary belongs to the lower
// row alone.
int InfoTextArea::similarIndexAt (juce::Point<float> position) const
{
    const auto p = position.toInt();
    for (size_t i = 0; i < similarRowRects.size(); ++i)
        if (similarRowRects[i].contains (p))
            return (int) i;
    return -1;
}

void InfoTextArea::mouseMove (const juce::MouseEvent& e)
{
    const int index = similarIndexAt (e.position);
    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void InfoTextArea::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint();
    }
}

// Runs on the press, so in a double click it has already been called before mouseDoubleClick.
void InfoTextArea::mouseDown (const juce::MouseEvent& e)
{
    const int index = similarIndexAt (e.position);
    if (index >= 0 && onSimilarClick)
        onSimilarClick (index);
}

// The row is looked up afresh, because the click callback has run by now and may have led to a new
// layout.
void InfoTextArea::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int index = similarIndexAt (e.position);
    if (index >= 0 && onSimilarDoubleClick)
        onSimilarDoubleClick (index);
}

void InfoTextArea::paint (juce::Graphics& g)
{
    const float ink = veskcarapace::inkAlphaFor (*this);
    if (info.batchCount >= 2)
        paintSelectionSummary (g, ink);
    else if (! info.valid)
    {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (11.0f));
        g.drawText ("Select a preset", 0, 0, getWidth(), 40, juce::Justification::centredTop, true);
    }
    else
        paintPreset (g, ink);
}

void InfoTextArea::paintSelectionSummary (juce::Graphics& g, float ink) const
{
    g.setColour (timesInk (vkAcid, ink));
    g.setFont (lettersFontOf (15.0f).boldened());
    g.drawText (juce::String (info.batchCount) + " PRESETS SELECTED", 0, titleY, areaWidth, 22,
                juce::Justification::centred, true);

    const auto listBlock = [&] (const juce::String& caption, const juce::StringArray& lines, int labelY, int listY) {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (9.0f));
        g.drawText (caption, 4, labelY, areaWidth - 8, 12, juce::Justification::centredLeft, true);
        if (lines.isEmpty())
        {
            g.setColour (alphaTimesInk (vkDim, 153.0f, ink));
            g.setFont (lettersFontOf (10.0f));
            g.drawText ("--", 8, listY, areaWidth - 12, 14, juce::Justification::centredLeft, true);
            return;
        }
        g.setColour (timesInk (vkText, ink));
        g.setFont (lettersFontOf (10.0f));
        for (int k = 0; k < lines.size(); ++k)
            g.drawFittedText (lines[k], 8, listY + 14 * k, areaWidth - 12, 14, juce::Justification::centredLeft, 1);
    };
    listBlock ("PACKS", info.batchPackLines, packsLabelY, packsListY);
    listBlock ("TYPES", info.batchTypeLines, typesLabelY, typesListY);

    g.setColour (timesInk (vkDim, ink));
    g.setFont (lettersFontOf (10.0f));
    g.drawText (info.batchSizeLine, 0, sizeY, areaWidth, 16, juce::Justification::centred, true);
}

void InfoTextArea::paintTypeChips (juce::Graphics& g, float ink) const
{
    struct Chip
    {
        juce::String text;
        int width;
        juce::Colour colour;
    };
    std::vector<Chip> chips;
    const auto add = [&chips] (const juce::String& text, juce::Colour colour) {
        // A text counts 8 pixels a character, at least 32, plus 22 of padding: 4 letters give 54.
        chips.push_back ({ text, juce::jmax (32, 8 * text.length()) + 22, colour });
    };
    if (info.type.isNotEmpty())
        add (info.type.toUpperCase(), vkAcid);
    if (info.hasRecordedPhrase)
        add (juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaa CLIP")), vkViolet);
    if (chips.empty())
        return;
    // Starting at -6 takes off the gap after the last chip. Chips of 54 and 70 give 130, so in a
    // width of 300 the first starts at 85.
    int total = -6;
    for (const auto& chip : chips)
        total += chip.width + 6;
    int x = (areaWidth - total) / 2;
    g.setFont (lettersFontOf (10.0f));
    for (const auto& chip : chips)
    {
        const juce::Rectangle<int> r (x, chipsY, chip.width, 22);
        g.setColour (alphaTimesInk (chip.colour, 46.0f, ink));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (timesInk (chip.colour, ink));
        g.drawText (chip.text, r, juce::Justification::centred, true);
        x += chip.width + 6;
    }
}

void InfoTextArea::paintSimilarRows (juce::Graphics& g, float ink) const
{
    if (info.similar.empty())
        return;
    g.setColour (timesInk (vkDim, ink));
    g.setFont (lettersFontOf (9.0f));
    g.drawText ("SIMILAR", 0, similarLabelY, areaWidth, 12, juce::Justification::centredLeft, true);
    g.setFont (lettersFontOf (10.0f));
    // info can be refilled before layout has made new rectangles, so the loop stops at the shorter
    // of the two lists.
    for (size_t i = 0; i < info.similar.size() && i < similarRowRects.size(); ++i)
    {
        const auto r = similarRowRects[i];
        const bool hovered = (int) i == hoverIndex;
        if (hovered)
        {
            g.setColour (alphaTimesInk (vkAcid, 26.0f, ink));
            g.fillRect (r);
        }
        const auto& row = info.similar[i];
        const auto text = row.packLabel.isNotEmpty() ? row.name + "   " + row.packLabel : row.name;
        g.setColour (timesInk (hovered ? vkAcid : vkText, ink));
        // A row narrower than 4 pixels would give a negative width, hence the clamp to 0.
        g.drawFittedText (text, r.getX() + 2, r.getY(), juce::jmax (0, r.getWidth() - 4), juce::jmax (0, r.getHeight()),
                          juce::Justification::centredLeft, 1);
    }
}

// Draws the single card except for the source line, which sourceLabel paints itself as a child
// component.
void InfoTextArea::paintPreset (juce::Graphics& g, float ink) const
{
    veskPaintGlyphCard (g, juce::Rectangle<float> (0.0f, (float) cardY, (float) areaWidth, 154.0f), info.glyph.get(),
                        lettersFontOf (7.0f), lettersFontOf (8.0f));

    g.setColour (timesInk (info.isCurrent ? vkAcid : vkText, ink));
    g.setFont (lettersFontOf (16.0f).boldened());
    g.drawFittedText (info.name, 0, nameY, areaWidth, 22, juce::Justification::centred, 1);

    g.setColour (timesInk (vkDim, ink));
    g.setFont (lettersFontOf (10.0f));
    const auto subtitle = info.author.isNotEmpty() ? info.pack + "   by   " + info.author : info.pack;
    g.drawFittedText (subtitle, 0, subtitleY, areaWidth, 16, juce::Justification::centred, 1);

    paintTypeChips (g, ink);
    veskinfocard::paintChipBlock (g, *this, "GENRE", info.genres, vkViolet, genreLabelY, areaWidth, ink);
    veskinfocard::paintChipBlock (g, *this, "CHARACTER", info.character, vkAcid, characterLabelY, areaWidth, ink);
    veskinfocard::paintChipBlock (g, *this, "TAGS", info.tags, vkText, tagsLabelY, areaWidth, ink);

    if (info.description.isNotEmpty())
    {
        g.setColour (timesInk (vkDim, ink));
        g.setFont (lettersFontOf (9.0f));
        g.drawText ("DESCRIPTION", 0, descLabelY, areaWidth, 12, juce::Justification::centredLeft, true);
        g.setColour (timesInk (vkText, ink));
        g.setFont (lettersFontOf (10.0f));
        g.drawFittedText (info.description, 0, descLabelY + 13, areaWidth, 58, juce::Justification::topLeft, 6);
    }
    // An empty line takes no height in layout, so its y is that of the next item and nothing may
    // be drawn there.
    const auto line = [&] (const juce::String& text, juce::Colour colour, int y) {
        if (text.isEmpty())
            return;
        g.setColour (colour);
        g.setFont (lettersFontOf (9.0f));
        g.drawFittedText (text, 0, y, areaWidth, 16, juce::Justification::centredLeft, 1);
    };
    line (info.macros.isNotEmpty() ? "MACROS: " + info.macros : juce::String(), timesInk (vkDim, ink), macrosY);
    line (info.parentLine, timesInk (vkDim, ink), parentY);
    line (info.datesLine, alphaTimesInk (vkDim, 191.0f, ink), datesY);
    paintSimilarRows (g, ink);
}
