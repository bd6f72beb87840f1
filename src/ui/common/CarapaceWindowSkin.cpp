/*
 * Paints one window's part of a shared texture and decides when that window repaints. The timer
 * and the paint calls both run syncRef first, so the share of the field follows the global mode
 * whichever comes first. A tick that sees an unfamiliar frame count only asks for a repaint; the
 * paint then reaches ensureNative, which converts the frame and records its count, and drawField
 * places the result. That recorded count is the link between the two halves: once it matches the
 * field's, the ticks fall quiet.
 */
#include "ui/common/CarapaceWindowSkin.h"

#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"

namespace veskcarapace
{
namespace
{
constexpr float designWidth = 900.0f, designHeight = 2560.0f;
// Kept below the 200 ms tick period, so a repaint asked for by one tick is not held back by the
// conversion made for the tick before.
constexpr juce::uint32 convertSpacingMs = 180;

bool anyMouseButtonDown()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}
} // namespace

// Hashes the name, then mixes it with two different multiplier and addend pairs so the axes vary
// separately. Bits 8 to 23 of each wrapped product give 0..65535: b = 0 yields y = 0.18 and b =
// 65535 yields 0.82. The same name gives the same place each time.
juce::Point<float> WindowSkin::offsetForSeed (const juce::String& seedName)
{
    const auto h = (juce::uint32) seedName.hashCode();
    const juce::uint32 a = ((h * 0x17385CA9u + 0x47502932u) >> 8) & 0xFFFFu;
    const juce::uint32 b = ((h * 0xAF490A95u + 0x95CCF6E9u) >> 8) & 0xFFFFu;
    return { (float) a / 65535.0f, 0.18f + 0.64f * (float) b / 65535.0f };
}

WindowSkin::WindowSkin (juce::Component& ownerComponent, const juce::String& seedName)
    : owner (&ownerComponent), texOffset (offsetForSeed (seedName))
{
}

WindowSkin::~WindowSkin()
{
    ticker.stopTimer();
    releaseAll();
}

// May be called repeatedly, as a running timer is left alone. The share is taken before
// refreshActive so that onActiveChange fires at once instead of at the first tick.
void WindowSkin::start()
{
    syncRef();
    refreshActive();
    if (! ticker.isTimerRunning())
        ticker.startTimer (200);
}

void WindowSkin::syncRef() const
{
    // Only the value 1 counts as on; any other mode releases the share and the copies.
    const bool on = globalSkinMode().load() == 1;
    if (on && fieldRef == nullptr)
        fieldRef = std::make_unique<juce::SharedResourcePointer<Field>>();
    else if (! on && fieldRef != nullptr)
        releaseAll();
}

void WindowSkin::releaseAll() const
{
    nativeFull = {};
    nativeHalf = {};
    lastFrameCount = 0xFFFFFFFFu;
    fieldRef.reset();
}

bool WindowSkin::refreshActive() const
{
    const bool active = fieldRef != nullptr;
    if (active == wasActive)
        return false;
    wasActive = active;
    if (onActiveChange)
        onActiveChange (active);
    return true;
}

void WindowSkin::Ticker::timerCallback() { skin->tick(); }

void WindowSkin::tick()
{
    syncRef();
    if (refreshActive())
    {
        // A switch to off needs this repaint as well, or the last texture would stay on screen.
        if (owner->isShowing())
            owner->repaint();
        return;
    }
    if (! owner->isShowing() || fieldRef == nullptr)
        return;

    auto& field = fieldRef->get();
    if (! field.hasFrame)
    {
        // Until the first frame exists, each tick of a showing window stamps its demand and polls
        // the field itself; afterwards comparing frame counts is enough.
        field.demandMs.exchange (juce::Time::getMillisecondCounter());
        field.poll();
        if (field.hasFrame)
            owner->repaint();
        return;
    }
    // A frame arriving during a drag is not lost: the counts still differ at the first tick after
    // the button is released.
    if (field.frameCount != lastFrameCount && ! anyMouseButtonDown())
        owner->repaint();
}

bool WindowSkin::ensureNative()
{
    syncRef();
    if (fieldRef == nullptr || ! fieldRef->get().hasFrame)
        return false;
    const auto& field = fieldRef->get();
    const auto now = veskclock::nowMs();
    // Valid copies are reused when the frame is unchanged or the last conversion is under 180 ms
    // old, so a burst of paints may draw a slightly older frame. If either copy is invalid,
    // conversion goes ahead whatever the spacing.
    if (nativeFull.isValid() && nativeHalf.isValid()
        && (field.frameCount == lastFrameCount || now - lastConvertMs < convertSpacingMs))
        return true;
    nativeFull = juce::NativeImageType().convert (field.fullImage);
    nativeHalf = juce::NativeImageType().convert (field.halfImage);
    lastFrameCount = field.frameCount;
    lastConvertMs = now;
    return true;
}

void WindowSkin::drawField (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> area,
                            const juce::Image& image)
{
    if (! image.isValid())
        return;
    auto& reference = origin != nullptr ? *origin : *owner;
    const float w = (float) juce::jmax (1, reference.getWidth()), h = (float) juce::jmax (1, reference.getHeight());

    juce::Point<float> d;
    // This is the component's position inside the reference. Subtracting it below makes the
    // texture run on unbroken across child components: a child at (40, 60) draws it shifted by
    // (-40, -60).
    if (&component != &reference && reference.isParentOf (&component))
        d = (reference.getLocalArea (&component, area).getPosition() - area.getPosition()).toFloat();

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // One factor for both axes covers the reference without distortion and never shrinks the
    // design size. At 1800 x 1000, k is 2 and the cover 1800 x 5120, leaving 4120 spare rows; a y
    // offset of 0.5 gives ty = -2060.
    const float k = std::max ({ w / designWidth, h / designHeight, 1.0f });
    const float coverX = designWidth * k, coverY = designHeight * k;
    const float excessX = std::max (coverX - w, 0.0f), excessY = std::max (coverY - h, 0.0f);
    float tx = -excessX * texOffset.x - d.x, ty = -excessY * texOffset.y - d.y;
    float sx = 1.0f, sy = 1.0f;
    if (image.getWidth() > 0 && image.getHeight() > 0)
    {
        // Dividing by the image's own pixel size puts the full and the half image in the same
        // place, whatever their resolution.
        sx = coverX / (float) image.getWidth();
        sy = coverY / (float) image.getHeight();
    }
    else
    {
        tx = ty = 0.0f;
    }
    if (! g.getClipBounds().isEmpty())
        g.drawImageTransformed (image, juce::AffineTransform (sx, 0.0f, tx, 0.0f, sy, ty));
}

bool WindowSkin::carapaceActive() const
{
    // Syncing here makes the answer follow the mode at once; onActiveChange still waits for the
    // next refreshActive.
    syncRef();
    return fieldRef != nullptr;
}

float WindowSkin::carapaceInkAlpha() const
{
    if (vkHighContrastOn)
        return 1.0f;
    return carapaceActive() ? 0.8f : 1.0f;
}

float WindowSkin::carapaceModAlpha() const
{
    if (vkHighContrastOn)
        return 1.0f;
    return carapaceActive() ? 0.9f : 1.0f;
}

void WindowSkin::carapaceWindowBackdrop (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    if (ensureNative())
        drawField (g, component, area, nativeHalf);
}

bool WindowSkin::carapaceWindowBackground (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || ! ensureNative())
        return false;
    drawField (g, component, area, nativeFull);
    return true;
}
} // namespace veskcarapace
