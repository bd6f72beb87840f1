/*
 * Paints a finished glyph in two sizes, a card with spectrum and caption and a small thumbnail,
 * both drawing their cycles through veskPlotGlyphWave. Nothing is kept between calls: positions
 * are worked out from the given area each time, and the glyph is only read. Both painters deal
 * with a null glyph and a failed one before they touch its waves or bins. Later strokes cover
 * earlier ones, so the order of drawing decides what stays visible.
 */
#include "ui/presets/GlyphDrawing.h"

#include "ui/common/HouseColours.h"

namespace
{
const juce::Colour black (0xFF000000);
// Indexed like VeskGlyphData::waves: the letter is the engine, 1 and 2 are shape influence 0 and
// 1.
const char* const cellLabel[] = { "A1", "A2", "B1", "B2" };

// The typed parameter selects the 0..255 overload of Colour::withAlpha; a bare integer literal
// would be ambiguous with the float overload, which counts from 0 to 1.
juce::Colour withAlpha (juce::Colour c, juce::uint8 alpha) { return c.withAlpha (alpha); }

void paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area, float top, const VeskGlyphData& glyph)
{
    // 24 bars and 23 one-pixel gaps fill the width: 263 pixels give bars of 10. The floor of 1
    // means the row never gets narrower than 47 pixels.
    const float binWidth = std::max (1.0f, (area.getWidth() - 23.0f) / 24.0f);
    // The bottom of the card's strip, which starts at 106 and is 34 high. A magnitude of 1 rises
    // 30 pixels, leaving 4 free above it.
    const float bottom = top + 140.0f;
    for (int j = 0; j < VeskGlyphData::numBins; ++j)
    {
        const float x = area.getX() + (float) j * (binWidth + 1.0f);
        const auto& b = glyph.bins[(size_t) j];
        const float hi = std::max (0.0f, b.hi) * 30.0f;
        const float lo = std::max (0.0f, b.lo) * 30.0f;
        g.setColour (withAlpha (vkAcid, 0x47));
        // The pale band spans the swept range: lo 0.2 and hi 0.8 give a band from 6 to 24 pixels
        // above the bottom. Without a sweep the two meet, and the minimum of 1 pixel keeps a line
        // visible.
        g.fillRect (x, bottom - hi, binWidth, std::max (1.0f, hi - lo));
        const float h = std::max (1.0f, b.level * 30.0f);
        g.setColour (withAlpha (vkAcid, 0xE6));
        g.fillRect (x, bottom - h, binWidth, h);
    }
}
} // namespace

void veskPlotGlyphWave (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, 256>& wave,
                        juce::Colour colour, float alpha, float thickness)
{
    const float mid = area.getY() + area.getHeight() * 0.5f;
    const float amplitude = area.getHeight() * 0.46f;
    juce::Path path;
    path.startNewSubPath (area.getX(), mid - wave[0] * amplitude);
    // Dividing by 255, not 256, puts the last point exactly on the right edge.
    for (size_t i = 1; i < wave.size(); ++i)
        path.lineTo (area.getX() + area.getWidth() * (float) i / 255.0f, mid - wave[i] * amplitude);
    // Limited before the cast, since a larger number would wrap in 8 bits. An alpha of 0.22
    // becomes 56.
    const auto a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f);
    g.setColour (colour.withAlpha ((juce::uint8) a));
    g.strokePath (path, juce::PathStrokeType (thickness));
}

void veskPaintGlyphCard (juce::Graphics& g, juce::Rectangle<float> area, const VeskGlyphData* glyph,
                         const juce::Font& cellFont, const juce::Font& captionFont)
{
    // The card stops growing at 140 pixels and is centred, while strip and caption keep the full
    // width: an area 200 wide leaves 30 on each side.
    const float cardW = std::min (area.getWidth(), 140.0f);
    const float cardX = area.getX() + (area.getWidth() - cardW) / 2.0f;
    const float top = area.getY();
    const juce::Rectangle<float> card (cardX, top, cardW, 100.0f);
    const juce::Rectangle<float> strip (area.getX(), top + 106.0f, area.getWidth(), 34.0f);
    const juce::Rectangle<float> caption (area.getX(), top + 142.0f, area.getWidth(), 12.0f);

    if (glyph == nullptr || glyph->failed)
    {
        g.setColour (black);
        g.fillRect (card);
        g.fillRect (strip);
        // A null glyph ends here with plain boxes; the line and the note are for one that was
        // built but failed.
        if (glyph == nullptr)
            return;
        g.setColour (withAlpha (vkDim, 0x59));
        g.drawLine (cardX + 4.0f, top + 50.0f, cardX + cardW - 4.0f, top + 50.0f, 1.0f);
        g.setColour (vkDim);
        g.setFont (captionFont);
        g.drawFittedText ("FULL TABLE / DRAW -- NO PREVIEW", caption.toNearestInt(), juce::Justification::centred, 1);
        return;
    }

    const float cellW = (cardW - 3.0f) / 2.0f;
    const float cellH = 48.5f;
    for (int i = 0; i < 4; ++i)
    {
        // Columns are shape influence 0 and 1, rows are engines A and B, following the order of
        // waves. Two rows of 48.5 and a gap of 3 fill the 100 pixels.
        const juce::Rectangle<float> cell (i % 2 == 0 ? cardX : cardX + cellW + 3.0f, i < 2 ? top : top + 51.5f, cellW, cellH);
        const auto colour = i < 2 ? vkAcid : vkViolet;
        g.setColour (black);
        g.fillRect (cell);
        g.setColour (withAlpha (vkDim, 0x40));
        g.drawRect (cell, 1.0f);
        const juce::Rectangle<float> inner (cell.getX() + 3.0f, cell.getY() + 3.0f, std::max (0.0f, cellW - 6.0f),
                                            std::max (0.0f, cellH - 6.0f));
        veskPlotGlyphWave (g, inner, glyph->waves[(size_t) i], colour, glyph->waveMuted[(size_t) i] ? 0.22f : 0.85f, 1.1f);
        g.setColour (withAlpha (vkDim, 0x99));
        g.setFont (cellFont);
        g.drawText (cellLabel[i],
                    juce::Rectangle<float> (cell.getX() + 3.0f, cell.getY() + 1.0f, std::max (0.0f, cellW - 6.0f),
                                            std::max (0.0f, cellH - 2.0f)),
                    juce::Justification::topLeft, true);
    }

    // (shape influence, position) on the card: left to right, top to bottom.
    const auto mapped = [&] (float u, float v) { return juce::Point<float> (cardX + u * cardW, top + v * 100.0f); };
    // Position 0 is the top edge, on engine A's row, and 1 the bottom, on B's. On a card 140 wide,
    // shape influence 0.5 and position 0.25 land 70 pixels right and 25 down.
    if (glyph->modulated)
    {
        const auto lo = mapped (glyph->rangeLo[0], glyph->rangeLo[1]);
        const auto hi = mapped (glyph->rangeHi[0], glyph->rangeHi[1]);
        g.setColour (withAlpha (vkAcid, 0x99));
        // An axis that is not swept has equal ends; 2 pixels keep the box visible as a thin bar
        // along the other axis.
        g.drawRect (lo.x, lo.y, std::max (2.0f, hi.x - lo.x), std::max (2.0f, hi.y - lo.y), 1.0f);
    }
    // Drawn after the cells and the range box so that neither hides it. At 0 or 1 half of the
    // marker lies outside the card.
    const auto point = mapped (glyph->shapeInf, glyph->position);
    const juce::Rectangle<float> marker (point.x - 3.0f, point.y - 3.0f, 6.0f, 6.0f);
    g.setColour (vkText);
    g.fillEllipse (marker);
    g.setColour (black);
    g.drawEllipse (marker, 1.0f);

    g.setColour (black);
    g.fillRect (strip);
    // Takes the card's top, not the strip's, because paintSpectrum adds its own offset. It paints
    // no background, so the strip must be filled first.
    paintSpectrum (g, area, top, *glyph);

    g.setColour (withAlpha (vkDim, 0xB2));
    g.setFont (captionFont);
    g.drawText (glyph->modulated ? "SPECTRAL RANGE (MODULATED)" : "SPECTRAL RANGE", caption, juce::Justification::centred,
                true);
}

void veskPaintGlyphThumb (juce::Graphics& g, juce::Rectangle<float> area, const VeskGlyphData* glyph)
{
    g.setColour (black);
    g.fillRect (area);
    if (glyph == nullptr)
        return;
    const juce::Rectangle<float> inner (area.getX() + 1.5f, area.getY() + 1.5f, std::max (0.0f, area.getWidth() - 3.0f),
                                        std::max (0.0f, area.getHeight() - 3.0f));
    if (glyph->failed)
    {
        g.setColour (withAlpha (vkDim, 0x59));
        g.drawLine (inner.getX(), inner.getCentreY(), inner.getRight(), inner.getCentreY(), 1.0f);
        return;
    }
    // The outlines stay faint, and muted ones fainter still, so that the sounding cycle drawn last
    // stands out.
    for (size_t i = 0; i < 4; ++i)
        veskPlotGlyphWave (g, inner, glyph->waves[i], i < 2 ? vkAcid : vkViolet, glyph->waveMuted[i] ? 0.1f : 0.25f, 1.0f);
    veskPlotGlyphWave (g, inner, glyph->mainWave, vkText, 0.95f, 1.3f);
}
