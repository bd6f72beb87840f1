/*
 * Draws the current frame of a rendered field behind any component, lined up so that separate
 * components show parts of one continuous picture. Each draw first refreshes native copies of the
 * frame if its count has moved on, then paints the half-size copy and, over it, any active glow.
 * Without skin mode 1, a field and a finished frame, nothing is drawn.
 */
#include "ui/editor/VeskEditorContent.h"
#include "platform/MessageClock.h"

void VeskEditorContent::ensureNativeImages (veskcarapace::Field& field)
{
    if (lastFrameCount == field.frameCount && nativeFull.isValid() && nativeHalf.isValid() && nativeBright.isValid())
        return;
    const auto& full = field.fullImage;
    nativeFull = juce::NativeImageType().convert (full);
    nativeHalf = juce::NativeImageType().convert (field.halfImage);

    const int w = juce::jmax (1, full.getWidth()), h = juce::jmax (1, full.getHeight());
    // The scratch image is kept between frames and reallocated only when the size changes; it
    // needs no clearing because the loop overwrites every pixel.
    if (! brightScratch.isValid() || brightScratch.getWidth() != w || brightScratch.getHeight() != h)
        brightScratch = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    if (full.isValid())
    {
        const juce::Image::BitmapData in (full, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (brightScratch, juce::Image::BitmapData::writeOnly);
        // Scales a channel by 1.5 and caps it: 100 becomes 150, and 170 or more gives 255.
        const auto lift = [] (juce::uint8 c) { return (juce::uint8) juce::jmin (255, (c * 384) >> 8); };
        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
            {
                const auto c = in.getPixelColour (x, y);
                out.setPixelColour (x, y, juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()),
                                                        (juce::uint8) 255));
            }
    }
    nativeBright = juce::NativeImageType().convert (brightScratch);
    lastFrameCount = field.frameCount;
}

void VeskEditorContent::drawBackdropCore (juce::Graphics& g, juce::Component& comp, juce::Component& origin,
                                          juce::Rectangle<int> area, int scroll)
{
    if (skinMode != 1 || fieldRef == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    auto& field = fieldRef->get();
    if (! field.hasFrame)
        return;
    ensureNativeImages (field);
    if (! nativeHalf.isValid())
        return;

    const auto local = &comp == &origin ? area.getPosition() : origin.getLocalArea (&comp, area).getPosition();
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // This is the top-left of `origin` in comp's coordinates, moved up by the scroll. An area at x
    // 10 that lies at x 210 in `origin` gives ox -200.
    const int ox = area.getX() - local.x, oy = area.getY() - local.y - scroll;
    g.drawImage (nativeHalf, ox, oy, 900, 2560, 0, 0, nativeHalf.getWidth(), nativeHalf.getHeight());
    if (glow.count > 0 && fieldRef != nullptr)
        glow.paint (g, (float) ox, (float) oy, area, 0.5f, field.fullImage, (double) veskclock::nowMs());
}
