/*
 * Renders one page of a slot's step pattern in layers, each painted over the one before. paint()
 * takes the slot's config from the engine, the visible range from currentView() and, for the
 * random direction, the values from the processor's display data. It hands the cell count to
 * paintBackground, which picks a flat panel, skin plates or one image per cell, and then draws the
 * rest itself. The pattern is read here and never written.
 */
#include "ui/modulation/VeskStepGridUI.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

// The step grid's drawing: background, centre line, one bar per step of the
// page (height the value, opacity the probability), the playhead strip and
// the page label of a long sequence. A bypassed slot draws at 0.45.

namespace
{
constexpr int randomDirection = 3;

/** An alpha byte from a factor: 255 from 1 up, 0 from 0 down. */
juce::uint8 gridAlphaOf (float factor) noexcept
{
    if (factor >= 1.0f)
        return 255;
    if (factor <= 0.0f)
        return 0;
    // A step of full probability in a bypassed slot has the factor 1 × 0.45 × 0.5 = 0.225, which
    // becomes 57.
    return (juce::uint8) juce::roundToInt (factor * 255.0f);
}

/** The colour moved toward white: each channel keeps `keep` of its distance to 255. */
juce::Colour lifted (juce::Colour c, float keep) noexcept
{
    // With a keep of 0.625 a channel of 55 becomes 255 - 200 × 0.625 = 130, while 255 stays 255.
    const auto lift = [keep] (juce::uint8 v) { return (juce::uint8) (int) (255.0f - (255.0f - v) * keep); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
}

void paintBackground (juce::Graphics& g, juce::Component& grid, int cells)
{
    const float w = (float) grid.getWidth(), h = (float) grid.getHeight();
    auto& image = VeskLookAndFeel::winStepSeq;
    if (! image.isValid())
    {
        g.setColour (juce::Colour (0xFF1A1A1A));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
        return;
    }
    auto* host = veskcarapace::nearestSkinHost (grid);
    if (host != nullptr && host->carapaceActive())
    {
        host->carapaceWindowBackdrop (g, grid, grid.getLocalBounds());
        const float t = w / (float) cells;
        for (int i = 0; i < cells; ++i)
        {
            // Half a pixel of inset on either side leaves a 1 px gap between neighbouring plates.
            const float x = i * t + 0.5f;
            g.setColour (juce::Colour (0x4C08090C));
            g.fillRoundedRectangle (x, 0.5f, juce::jmax (t - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 2.0f);
            // The edge lines end 1.6 px inside the plate on both sides, so a 20 px cell has a 19
            // px plate and 15.8 px lines. Cells too small for that go without them.
            if (h - 1.0f >= 3.0f && t - 4.2f >= 2.0f)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
                g.fillRect (x + 1.6f, 0.5f, t - 4.2f, 1.0f);
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
                g.fillRect (x + 1.6f, h - 1.5f, t - 4.2f, 1.0f);
            }
        }
        return;
    }
    g.setOpacity (1.0f);
    for (int i = 0; i < cells; ++i)
        g.drawImage (image, juce::Rectangle<float> (i * w / cells, 0.0f, w / cells, h), juce::RectanglePlacement::stretchToFit);
}
} // namespace

void VeskStepGridUI::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (processor == nullptr || w < 4 || h < 4)
        return;
    const auto s = (size_t) tableSlot();
    const auto& c = processor->getModEngine().slots[s];
    const auto& pattern = c.steps;
    const float dim = c.bypass ? 0.45f : 1.0f;
    const auto view = currentView();
    const int k = view.cells;

    paintBackground (g, *this, k);

    const float fw = (float) w, fh = (float) h;
    g.setColour (juce::Colour (0xFF484848).withMultipliedBrightness (dim).withAlpha ((juce::uint8) 0x80));
    g.drawLine (0.0f, fh / 2.0f, fw, fh / 2.0f, 1.0f);

    // The cells share the width with 2 px between them: 318 px and 16 cells give 18 px cells, a
    // pitch of 20 and bars 14 px wide.
    const float cellW = (fw - 2.0f * (k - 1)) / k;
    const float pitch = cellW + 2.0f;
    const float half = fh / 2.0f - 2.0f;
    const float barW = juce::jmax (cellW - 4.0f, 1.0f);
    // The random direction shows the values from the display data instead of the stored ones; the
    // probabilities still come from the pattern.
    const bool generated = pattern.direction == randomDirection;
    const auto& shownValues = processor->modDisplay().stepGenerated[s];

    for (int i = 0; i < k; ++i)
    {
        const int step = view.first + i;
        const auto index = (size_t) juce::jlimit (0, tarvol::StepPattern::maxSteps - 1, step);
        const float v = juce::jlimit (-1.0f, 1.0f, generated ? shownValues[index].get() : pattern.values[index].get());
        // The floor of 0.15 keeps a step of zero probability faintly visible.
        const float p = juce::jlimit (0.15f, 1.0f, pattern.probabilities[index].get());
        const float x = i * pitch + 2.0f;
        const float height = std::abs (v) * half;

        g.setColour (accent.withAlpha (gridAlphaOf (p * dim * 0.5f)));
        // Positive bars end at the centre line and negative ones start there; the 1 px minimum
        // leaves a mark for a value of 0.
        g.fillRect (x, v >= 0.0f ? fh / 2.0f - height : fh / 2.0f, barW, juce::jmax (height, 1.0f));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x2D));
        g.drawRect (x, 2.0f, barW, 2.0f * half, 1.0f);

        // The playhead is compared as a step of the whole pattern, not of the page, so a page
        // without it has no strip.
        if (step == view.playhead)
        {
            g.setColour (lifted (accent, 0.625f).withAlpha (gridAlphaOf (dim * 0.9f)));
            g.fillRect (x, 1.0f, barW, 2.0f);
        }
    }

    if ((int) pattern.count > 16)
    {
        const juce::Rectangle<float> box (fw - 30.0f, 1.0f, 28.0f, 11.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (lifted (accent, 0.7142857f).withAlpha ((juce::uint8) 0xF2));
        g.setFont (veskLettersFont (9.0f, juce::Font::plain));
        g.drawText (juce::String (view.page + 1) + "/" + juce::String (view.pages), box, juce::Justification::centred, true);
    }
}
