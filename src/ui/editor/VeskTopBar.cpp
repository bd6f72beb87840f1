/*
 * Lays out the panel's header controls along a fixed row and paints the strip behind them.
 * Everything drawn or placed is read through the panel reference: buttons, images, drawables and
 * skin state. Painting lays a plain ground, then takes one of two routes, the panel's texture with
 * tinted ink or a scaled image sheet, and both finish with the panel's version label or logo on
 * top. Coordinates are fixed pixels for a bar 900 wide, so moving a control means checking its
 * neighbours and the painted title and logo areas.
 */
#include "ui/editor/VeskTopBar.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"
#include "ui/editor/VeskEditorContent.h"

#include <cmath>

namespace
{
// Taken from the panel's constant, so the painted height follows it; the y positions below are
// plain numbers and do not.
constexpr int height = VeskEditorContent::topStripHeight;
} // namespace

// Keeps a reference, so the panel must outlive every use of the bar.
VeskTopBar::VeskTopBar (VeskEditorContent& p) : panel (p) {}

VeskTopBar::~VeskTopBar() { setLookAndFeel (nullptr); }

void VeskTopBar::resized()
{
    // The host type decides the layout: the tempo field and TAP are positioned here in the
    // stand-alone case alone.
    const bool standalone = panel.processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    // The tempo header takes the room left of the preset box; the right-hand
    // group moves less, into the gap the preset row leaves.
    const int dx = standalone ? 30 : 0, dr = standalone ? 13 : 0;
    constexpr int y = 10, h = 24;

    if (standalone)
    {
        panel.bpmField.setBounds (86, 21, 27, 13);
        panel.tapButton.setBounds (116, 11, 23, 23);
    }
    panel.presetBox.setBounds (124 + dx, y, 93, h);
    panel.prevPresetButton.setBounds (222 + dx, y, 16, h);
    panel.starButton.setBounds (240 + dx, y, 16, h);
    panel.nextPresetButton.setBounds (258 + dx, y, 16, h);
    panel.saveButton.setBounds (278 + dx, y, 44, h);
    panel.deleteButton.setBounds (326 + dx, y, 44, h);
    juce::Component* fileGroup[] = { &panel.exportButton, &panel.importButton, &panel.sampleButton,
                                     &panel.refineButton };
    // Steps of 48 give 44 px buttons with 4 px gaps. The last one ends at 390 + 144 + 44 = 578, or
    // 608 when shifted, still left of the reset button at 617 or 630.
    for (int i = 0; i < 4; ++i)
        fileGroup[i]->setBounds (390 + dx + 48 * i, y, 44, h);

    panel.resetButton.setBounds (617 + dr, y, 44, h);
    panel.panicButton.setBounds (666 + dr, y, 24, h);
    panel.helpButton.setBounds (694 + dr, y, 24, h);
    panel.undoButton.setBounds (723 + dr, y, 24, h);
    panel.redoButton.setBounds (747 + dr, y, 24, h);
    // Ends at 800, or 813 when shifted by 13, which stays clear of the logo area that starts at
    // 820.
    panel.gearButton.setBounds (776 + dr, y, 24, h);
}

void VeskTopBar::paint (juce::Graphics& g)
{
    g.fillAll (vkBgPanel);
    if (carapaceActive())
        paintCarapace (g, carapaceInkAlpha());
    else
        paintImageSkin (g);
}

void VeskTopBar::paintCarapace (juce::Graphics& g, float ink)
{
    const int W = getWidth();
    const juce::Rectangle<int> strip (0, 0, W, height);

    auto& field = panel.fieldRef->get();
    if (field.hasFrame)
    {
        // The top of the panel's texture at scroll 0, so the bar and the panel meet without a seam.
        panel.ensureNativeImages (field);
        // Confines the clip, opacity and resampling changes to this block, so the edge lines and
        // ink below are drawn with the caller's state.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (strip);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        fieldBand.draw (g, panel.nativeFull, panel.lastFrameCount, W, 2560, 0, height);
        if (panel.glow.count > 0)
            panel.glow.paint (g, 0.0f, 0.0f, strip, 1.0f, field.fullImage, (double) veskclock::nowMs());
    }
    else
    {
        g.setColour (vkBgMid);
        g.fillRect (strip);
    }

    // A faint light row at the top and a darker one at the bottom edge the strip, over either
    // ground.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.fillRect (0, 0, W, 1);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x88));
    g.fillRect (0, height - 1, W, 1);

    // Turns the ink fraction into an alpha byte, capped at 255; 0.5 gives 127.5, rounded to 128.
    // The accent's three colour stops share it, so they fade together.
    const auto inkByte = (juce::uint8) juce::jmin (255, (int) std::lround (255.0 * ink));
    juce::ColourGradient accent (juce::Colour (0xFF88BC4E).withAlpha (inkByte), 5.0f, 0.0f,
                                 juce::Colour (0xFF9B5ABC).withAlpha (inkByte), 895.0f, 0.0f, false);
    accent.addColour (0.5, juce::Colour (0xFF96779A).withAlpha (inkByte));
    g.setGradientFill (accent);
    g.fillRect (juce::Rectangle<float> (5.0f, 41.25f, 890.0f, 2.75f));

    // Stretching to the target needs a source size, so a title with empty bounds is passed over.
    if (auto* title = panel.titleDrawable.get(); title != nullptr && ! title->getDrawableBounds().isEmpty())
        title->drawWithin (g, { 10.25f, 8.75f, 63.25f, 16.75f }, juce::RectanglePlacement::stretchToFit, ink);

    panel.paintVersionLabel (g, ink);

    if (auto* logo = panel.logoDrawable.get())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (820, 10, 68, 26);
        const auto b = logo->getDrawableBounds();
        // The order matters: the drawing's own corner goes to the origin first, so scaling does
        // not shift it, and then it moves to its place in the bar.
        logo->draw (g, ink,
                    juce::AffineTransform::translation (-b.getX(), -b.getY())
                        .scaled (0.073144704f)
                        .translated (821.5f, 10.25f));
    }
}

void VeskTopBar::paintImageSkin (juce::Graphics& g)
{
    const int W = getWidth();
    const auto& image = panel.sheets.topBar;
    if (image.isValid())
    {
        const float iw = (float) image.getWidth(), ih = (float) image.getHeight();
        const float sx = (float) W / iw, sy = (float) height / ih;
        // Sheet pixels per layout unit, with the sheet taken as 900 x 52 units. A sheet 1800 wide
        // gives kx = 2, so source x 84 is read from sheet column 168.
        const float kx = iw / 900.0f, ky = ih / 52.0f;
        g.drawImageTransformed (image, juce::AffineTransform::scale (sx, sy));

        // Two patches of the sheet itself: plain ground from further right over
        // the artwork's place, then the artwork moved up by five pixels.
        const auto patch = [&] (juce::Rectangle<int> clip, juce::Point<int> source, juce::Point<int> to) {
            // Restores the clip after each patch; otherwise the second would be cut to its overlap
            // with the first.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (clip);
            const int srcX = (int) ((float) source.x * kx), srcY = (int) ((float) source.y * ky);
            // The shift is in sheet pixels and so comes before the scaling, while the final move
            // is in bar pixels.
            g.drawImageTransformed (image, juce::AffineTransform::translation ((float) -srcX, (float) -srcY)
                                               .scaled (sx, sy)
                                               .translated ((float) to.x, (float) to.y));
        };
        // Ground first, artwork second: swapped, the ground would cover the moved artwork. Both
        // read from the sheet, not from the bar, so the first patch cannot spoil the second's
        // source.
        patch ({ 8, 10, 68, 24 }, { 84, 10 }, { 8, 10 });
        patch ({ 8, 5, 68, 40 }, { 8, 10 }, { 8, 5 });
    }
    else
    {
        g.setColour (vkBgMid);
        g.fillRect (0, 0, W, 44);
    }
    panel.paintVersionLabel (g, 1.0f);
}

bool VeskTopBar::carapaceActive() const { return panel.carapaceActive(); }
float VeskTopBar::carapaceInkAlpha() const { return panel.carapaceInkAlpha(); }
float VeskTopBar::carapaceModAlpha() const { return panel.carapaceModAlpha(); }
void VeskTopBar::carapaceWindowBackdrop (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area)
{
    // The top bar's texture does not scroll with the panel.
    panel.drawBackdropCore (g, c, *this, area, 0);
}
