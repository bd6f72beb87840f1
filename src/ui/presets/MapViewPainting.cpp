/*
 * Draws the preset map from the points, heat image, captions and indices the view already holds,
 * and changes none of them. paint works from back to front, so later steps cover earlier ones; the
 * legend band comes last and hides or dims whatever reaches into the bottom 34 pixels. Grid and
 * captions use fixed offsets that take the plot's top left corner to be at 14, 14. An empty map
 * still gets its face and its legend.
 */
#include "ui/presets/VeskPresetMapView.h"

#include "state/PresetVocabulary.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/RowSelection.h"
#include "ui/common/HouseFonts.h"
#include "ui/presets/InfoCardChips.h"

#include <algorithm>

// Painting the map: face, field, grid, centroid cross, captions, dots, the
// legend band. Everything it draws was computed before, in the rebuilds.

namespace
{
/** A small arrow centred on c pointing along the unit direction u. */
void drawArrow (juce::Graphics& g, juce::Point<float> c, juce::Point<float> u)
{
    // p is u turned by a right angle: for up, (0, -1), it is (1, 0). The barbs start 2.2 to either
    // side and 2.5 behind the tip, which holds only while u has length 1.
    const juce::Point<float> p (-u.y, u.x);
    const auto tip = c + u * 3.5f;
    juce::Path path;
    path.startNewSubPath (c - u * 3.5f);
    path.lineTo (tip);
    path.startNewSubPath (c + u + p * 2.2f);
    path.lineTo (tip);
    path.startNewSubPath (c + u - p * 2.2f);
    path.lineTo (tip);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void VeskPresetMapView::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const bool skinned = veskcarapace::style::windowFace (g, *this, getLocalBounds(), 0.0f, juce::Colour (0xFF08090C),
                                                          false, 1.0f);
    // Only without a skin is the view filled black; a fill over a drawn face would hide it.
    if (! skinned)
        g.fillAll (juce::Colours::black);
    const float ink = veskcarapace::inkAlphaFor (*this);
    const auto plot = plotBounds();
    // In a view lower than 34 pixels the band takes the whole height, so its top does not go above
    // 0.
    const int band = std::min (H, 34);

    if (points.empty())
    {
        g.setColour (veskinfocard::timesInk (vkDim, ink));
        g.setFont (fontOf (11.0f));
        g.drawText ("No presets to map.", plot, juce::Justification::centred, true);
    }
    else
    {
        if (heatImage.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (heatImage, plot.toFloat());
        }

        g.setColour (vkDim.withAlpha ((juce::uint8) 20));
        for (const float f : { 1.0f / 6.0f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 5.0f / 6.0f })
        {
            // A plot 600 wide puts the middle line at x = 314.
            if (plot.getHeight() > 0)
                g.fillRect ((int) (14.0f + f * (float) plot.getWidth()), 14, 1, plot.getHeight());
            if (plot.getWidth() > 0)
                g.fillRect (14, (int) (14.0f + f * (float) plot.getHeight()), plot.getWidth(), 1);
        }

        g.setColour (vkDim.withAlpha ((juce::uint8) 71));
        g.drawLine (centroid.x - 7.0f, centroid.y, centroid.x + 7.0f, centroid.y, 1.2f);
        g.drawLine (centroid.x, centroid.y - 7.0f, centroid.x, centroid.y + 7.0f, 1.2f);

        paintCaptions (g, ink);
        paintDots (g);
    }

    g.setColour (skinned ? juce::Colours::black.withAlpha ((juce::uint8) 0x66) : juce::Colours::black);
    g.fillRect (0, H - band, W, band);
    g.setColour (vkDim.withAlpha ((juce::uint8) 76));
    g.drawLine (0.0f, (float) (H - band), (float) W, (float) (H - band), 1.0f);
    paintLegend (g, ink, band);
}

void VeskPresetMapView::paintCaptions (juce::Graphics& g, float ink) const
{
    const auto colour = veskinfocard::alphaTimesInk (vkDim, 140.0f, ink);
    const auto font = fontOf (8.0f);
    g.setFont (font);
    const auto plot = plotBounds();
    // The captions keep 6 pixels inside the plot. For a plot of 600 by 400, R is 608 and B 408, so
    // the two captions at the lower left sit at y 386 and 397, one row of 11 apart.
    const float L = 20.0f, T = 20.0f, R = (float) plot.getWidth() + 8.0f, B = (float) plot.getHeight() + 8.0f;
    const auto caption = [&] (const juce::String& text, bool rightAligned, float x, float y, juce::Point<float> arrowAt,
                              juce::Point<float> direction) {
        // An empty caption drops its arrow too.
        if (text.isEmpty())
            return;
        const float tw = veskTextWidth (font, text);
        g.setColour (colour);
        // The 2 extra pixels leave room beyond the measured width, as drawText shortens a text
        // that does not fit.
        g.drawText (text, juce::Rectangle<float> (rightAligned ? x - tw : x, y, tw + 2.0f, 11.0f),
                    juce::Justification::centredLeft, true);
        drawArrow (g, arrowAt, direction);
    };
    caption (yHighCaption, false, L + 13.0f, T, { L + 4.5f, T + 5.5f }, { 0.0f, -1.0f });
    caption (yLowCaption, false, L + 13.0f, B - 22.0f, { L + 4.5f, B - 16.5f }, { 0.0f, 1.0f });
    caption (xLowCaption, false, L + 13.0f, B - 11.0f, { L + 4.5f, B - 5.5f }, { -1.0f, 0.0f });
    caption (xHighCaption, true, R - 13.0f, B - 11.0f, { R - 4.5f, B - 5.5f }, { 1.0f, 0.0f });
}

// Dots are drawn in the order of points, so a later one covers an earlier one, and hoverIndex
// counts in that same order.
void VeskPresetMapView::paintDots (juce::Graphics& g) const
{
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto& p = points[(size_t) i];
        const bool current = sameFilePath (p.file, currentFile);
        const bool selected = sameFilePath (p.file, selectedFile);
        const bool hovered = i == hoverIndex;
        // Hover outranks selection for the size. The current preset keeps the size it would have
        // anyway and gets a ring 2.5 further out: 5.5 around a plain dot, 7.5 around a hovered
        // one.
        const float r = hovered ? 5.0f : selected ? 4.5f : 3.0f;
        g.setColour (typeColour (p.type).withAlpha (current || selected || hovered ? 1.0f : 0.65f));
        g.fillEllipse (p.screen.x - r, p.screen.y - r, 2.0f * r, 2.0f * r);
        if (current)
        {
            const float ring = r + 2.5f;
            g.setColour (juce::Colours::white);
            g.drawEllipse (p.screen.x - ring, p.screen.y - ring, 2.0f * ring, 2.0f * ring, 1.2f);
        }
    }
}

void VeskPresetMapView::paintLegend (juce::Graphics& g, float ink, int band) const
{
    g.setFont (fontOf (8.5f));
    int x = 4, y = (getHeight() - band) + 3;
    const int limit = getWidth() - 4;
    // A copy, so the added entry does not reach the shared list of types.
    auto entries = kPresetTypes;
    entries.add ("(none)");
    for (const auto& label : entries)
    {
        const int width = std::max (18, 6 * label.length());
        // x + width + 16 is the right edge of the label's text box, so an entry moves whole to the
        // next row. "(none)" has 6 characters and so a width of 36, and takes 58 with its dot and
        // gap. Two rows of 13 fit in the 34 pixel band.
        if (x + width + 16 > limit)
        {
            x = 4;
            y += 13;
        }
        g.setColour (typeColour (label));
        g.fillEllipse ((float) x, (float) (y + 3), 7.0f, 7.0f);
        g.setColour (veskinfocard::timesInk (vkDim, ink));
        g.drawText (label, x + 10, y, width + 6, 12, juce::Justification::centredLeft, true);
        x += width + 22;
    }
}
