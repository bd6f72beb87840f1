// Glyph cards and thumbnails painted from real glyphs: outlines in their
// cells, the preset's point, the spectrum strip and its caption; a
// placeholder for a failed glyph and black boxes for a missing one.
#include "analysis/resynth/FrameRenderer.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/presets/GlyphDocs.h"
#include "ui/presets/GlyphDrawing.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::glyph;
using vesktest::ui::countInk;
using vesktest::ui::inkBounds;

// Paints glyph cards, thumbnails and single wave plots into small images and checks them by
// counting or bounding the pixels that differ from a reference colour. The surroundings are filled
// with this background and the glyph boxes are black, so measuring against the background finds
// what was painted at all, while measuring against black finds what was drawn inside a box. The
// modulated glyph comes from the real renderer; the failed one is set up by hand, and a null
// pointer stands for a missing one. Expected positions follow from the fixed areas that paintCard
// and paintThumb use.
const juce::Colour background (0xFF404850);
const juce::Colour black (0xFF000000);

/** A glyph of both engines mixed, its shape influence swept by MOD 1. */
const VeskGlyphData& modulatedGlyph()
{
    // Rendered once on first use and kept for the rest of the run, so the returned reference stays
    // valid and every test paints the same glyph.
    static const VeskGlyphData glyph = []
    {
        auto doc = presetDoc ({ { "engmode", 1 }, { "position", 0.4 }, { "shapeinf", 0.3 }, { "shapeinf_b", 0.7 },
                                { "shape_b", 1 }, { "lfo1_depth", 1.0 } });
        addRouting (*doc, 0, "shapeinf", 0.4);
        auto renderer = VeskFrameRenderer::create();
        VeskGlyphSpectrum workspace;
        return veskRenderGlyphData (*doc, params(), *renderer, workspace);
    }();
    return glyph;
}

VeskGlyphData failedGlyph()
{
    // Everything but the flag keeps its default, as in a glyph whose tables could not be read.
    VeskGlyphData g;
    g.failed = true;
    return g;
}

juce::Font cellFont() { return veskLettersFont (8.0f, juce::Font::plain); }
// The tests also measure the expected captions with this font, so it has to be the one handed to
// the card.
juce::Font captionFont() { return veskLettersFont (9.0f, juce::Font::plain); }

/** The card painted at (10, 10) in an image of `width` + 20 by 174. */
juce::Image paintCard (const VeskGlyphData* glyph, float width = 200.0f)
{
    juce::Image image (juce::Image::ARGB, (int) width + 20, 174, true);
    juce::Graphics g (image);
    g.fillAll (background);
    veskPaintGlyphCard (g, { 10.0f, 10.0f, width, 154.0f }, glyph, cellFont(), captionFont());
    return image;
}

juce::Image paintThumb (const VeskGlyphData* glyph)
{
    juce::Image image (juce::Image::ARGB, 80, 40, true);
    juce::Graphics g (image);
    g.fillAll (background);
    veskPaintGlyphThumb (g, { 10.0f, 8.0f, 60.0f, 24.0f }, glyph);
    return image;
}

/** Pixels of the region tinted like acid (green over blue) or like violet (blue over green). */
int tinted (const juce::Image& image, juce::Rectangle<int> region, bool acid)
{
    int n = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Greys have nearly equal green and blue and count for neither tint. The background
            // has green 72 and blue 80, a lean of -8, well inside the threshold of 20.
            const int lean = (int) c.getGreen() - (int) c.getBlue();
            n += acid ? lean > 20 : lean < -20;
        }
    return n;
}
} // namespace

TEST (GlyphDrawing, CardShowsOutlinesPointSpectrumAndCaption)
{
    const auto& glyph = modulatedGlyph();
    ASSERT_TRUE (glyph.modulated);
    const auto image = paintCard (&glyph);
    vesktest::ui::writeSnapshot (image, "GlyphDrawing", "card_modulated");
    EXPECT_TRUE (vesktest::ui::identical (image, paintCard (&glyph))) << "painting depends on nothing but the glyph";

    // The card is 140 wide, centred in the 200-wide area: x 40..180, y 10..110.
    const float cellW = (140.0f - 3.0f) / 2.0f;
    // cellW is 68.5 and truncates to 68, so the first column covers x 41..107 and the second
    // 112..178. Each rectangle stays a little inside its cell, which keeps the gap between cells
    // and the card's rim out of the counts.
    const juce::Rectangle<int> cells[] { { 41, 11, (int) cellW - 2, 46 },
                                         { 41 + (int) cellW + 3, 11, (int) cellW - 2, 46 },
                                         { 41, 62, (int) cellW - 2, 46 },
                                         { 41 + (int) cellW + 3, 62, (int) cellW - 2, 46 } };
    for (int i = 0; i < 4; ++i)
        EXPECT_GT (countInk (image, cells[i], black, 24), 60) << "cell " << i << " holds its outline";
    // The top row belongs to engine A and the bottom row to engine B. The factor of ten plus ten
    // tolerates a few pixels of the other tint but still requires the right one to dominate.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT (tinted (image, cells[i], i < 2), 10 * tinted (image, cells[i], i >= 2) + 10)
            << "cell " << i << ": A in acid, B in violet";

    // Shape influence runs across the card's 140 pixels and position down its 100. With position
    // 0.4 the marker's centre is at y = 10 + 40 = 50.
    EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (juce::roundToInt (40.0f + glyph.shapeInf * 140.0f),
                                                              juce::roundToInt (10.0f + glyph.position * 100.0f)),
                                            vkText, 40))
        << "the marker sits on the preset's point";
    EXPECT_EQ (countInk (image, { 0, 0, 220, 10 }, background), 0) << "nothing above the card";
    EXPECT_EQ (countInk (image, { 0, 10, 40, 100 }, background), 0) << "nothing beside the card";

    // Spectrum strip: y 116..150; bin 0 (the fundamental, level 1 or near it) reaches up.
    const auto stripInk = inkBounds (image, { 10, 116, 200, 34 }, black, 24);
    EXPECT_FALSE (stripInk.isEmpty());
    // The bottom edge is exclusive, so the bars stand on the strip's last pixel row, 149.
    EXPECT_EQ (stripInk.getBottom(), 150);
    EXPECT_GE (stripInk.getHeight(), 20) << "the strongest bin is about 30 high";

    const auto captionInk = inkBounds (image, { 10, 152, 200, 12 }, background, 24);
    // The caption is painted straight on the background, so its ink is measured against that
    // colour. A width matching the text tells this caption from the one a failed glyph gets.
    EXPECT_NEAR (captionInk.getWidth(), veskTextWidth (captionFont(), "SPECTRAL RANGE (MODULATED)"), 2.0f);
    EXPECT_NEAR (captionInk.getCentreX(), 110, 2);
}

TEST (GlyphDrawing, FailedAndMissingGlyphsDrawPlaceholders)
{
    const auto failed = failedGlyph();
    const auto failedImage = paintCard (&failed);
    const auto missingImage = paintCard (nullptr);
    vesktest::ui::writeSnapshot (failedImage, "GlyphDrawing", "card_failed");
    vesktest::ui::writeSnapshot (missingImage, "GlyphDrawing", "card_null");

    for (const auto* image : { &failedImage, &missingImage })
    {
        // The first point lies well above the flat line at y = 60. The second lies left of the
        // card, because the strip uses the full 200 pixels of the area while the card is only 140
        // wide.
        EXPECT_EQ (image->getPixelAt (45, 20), black) << "the card is a black box";
        EXPECT_EQ (image->getPixelAt (15, 130), black) << "so is the strip";
    }
    // The failed card's only ink is the flat line through its middle, 4 px in from each side.
    const auto line = inkBounds (failedImage, { 40, 10, 140, 100 }, black, 4);
    EXPECT_NEAR (line.getX(), 44, 1) << line.toString();
    EXPECT_NEAR (line.getRight(), 176, 1) << line.toString();
    EXPECT_LE (line.getHeight(), 2) << line.toString();
    EXPECT_NEAR (line.getCentreY(), 60, 1);
    const auto note = inkBounds (failedImage, { 10, 152, 200, 12 }, background, 24);
    EXPECT_NEAR (note.getWidth(), veskTextWidth (captionFont(), "FULL TABLE / DRAW -- NO PREVIEW"), 2.0f);

    EXPECT_EQ (countInk (missingImage, { 40, 10, 140, 100 }, black), 0) << "a missing glyph draws nothing else";
    EXPECT_EQ (countInk (missingImage, { 0, 150, 220, 24 }, background), 0) << "and no caption";
}

TEST (GlyphDrawing, NarrowCardFillsItsArea)
{
    const auto image = paintCard (&modulatedGlyph(), 100.0f);
    // The region ends at y 110, so the spectrum strip that starts at 116 cannot enlarge the
    // bounds. The card gives up its width of 140 here but keeps its height of 100.
    const auto card = inkBounds (image, { 0, 0, 120, 110 }, background, 4);
    EXPECT_EQ (card, juce::Rectangle<int> (10, 10, 100, 100)) << "as wide as the area";
}

TEST (GlyphDrawing, ThumbnailsOverlayTheCyclesOrDrawPlaceholders)
{
    const auto& glyph = modulatedGlyph();
    const auto failed = failedGlyph();
    const auto normal = paintThumb (&glyph);
    const auto flat = paintThumb (&failed);
    const auto missing = paintThumb (nullptr);
    vesktest::ui::writeSnapshot (normal, "GlyphDrawing", "thumb_modulated");
    vesktest::ui::writeSnapshot (flat, "GlyphDrawing", "thumb_failed");
    vesktest::ui::writeSnapshot (missing, "GlyphDrawing", "thumb_null");

    const juce::Rectangle<int> box (10, 8, 60, 24);
    // With tolerance 0 a single differing pixel outside the box would widen the bounds, so this
    // also shows that nothing spills over the edge.
    EXPECT_EQ (inkBounds (missing, { 0, 0, 80, 40 }, background, 0), box) << "a black box and nothing else";
    EXPECT_EQ (countInk (missing, box, black), 0);

    const auto cycles = inkBounds (normal, box, black, 24);
    EXPECT_GE (cycles.getHeight(), 10) << "the cycles swing across the box";
    // The high threshold of 120 passes over dim lines, which the 24 above still counts.
    EXPECT_GT (countInk (normal, box, black, 120), 20) << "the sounding cycle is drawn bright";

    const auto line = inkBounds (flat, box, black, 4);
    EXPECT_LE (line.getHeight(), 2) << "a failed glyph is one flat line";
    EXPECT_NEAR (line.getCentreY(), 20, 1);
    EXPECT_GE (line.getWidth(), 56);
}

TEST (GlyphDrawing, WavePlotScalesAndFadesAsAsked)
{
    std::array<float, 256> one;
    // A constant wave plots as one horizontal line, so its height and its ends can be read off
    // directly.
    one.fill (1.0f);
    const auto plot = [&] (float alpha)
    {
        juce::Image image (juce::Image::ARGB, 120, 100, true);
        juce::Graphics g (image);
        g.fillAll (black);
        veskPlotGlyphWave (g, { 10.0f, 0.0f, 100.0f, 100.0f }, one, vkAcid, alpha, 2.0f);
        return image;
    };
    // A value of 1 sits 0.46 of the height above the middle: y = 50 - 46.
    const auto opaque = plot (1.0f);
    const auto ink = inkBounds (opaque, { 0, 0, 120, 100 }, black, 4);
    EXPECT_NEAR (ink.getCentreY(), 4, 1);
    // The first and last of the 256 points lie on the plot's left and right edges, and the stroke
    // does not run past them.
    EXPECT_EQ (ink.getX(), 10);
    EXPECT_EQ (ink.getRight(), 110);
    EXPECT_TRUE (vesktest::ui::coloursNear (opaque.getPixelAt (60, 4), vkAcid, 3)) << "alpha 1 plots fully opaque";
    EXPECT_TRUE (vesktest::ui::identical (plot (2.0f), opaque)) << "alpha beyond 1 is still opaque";
    // Tolerance 0 means that not even one pixel may differ from black, which a nearly invisible
    // line would fail.
    EXPECT_EQ (countInk (plot (0.0f), { 0, 0, 120, 100 }, black, 0), 0) << "alpha 0 plots nothing";
    EXPECT_EQ (countInk (plot (-1.0f), { 0, 0, 120, 100 }, black, 0), 0);
    const auto half = plot (0.5f).getPixelAt (60, 4);
    // The image is black beneath the line, so the backdrop adds nothing and half opacity leaves
    // about 128/255 of the colour's green.
    EXPECT_NEAR (half.getGreen(), vkAcid.getGreen() * 128 / 255, 3) << "alpha 0.5 blends half";
}
