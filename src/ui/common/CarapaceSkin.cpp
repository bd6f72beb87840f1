/*
 * Lets widgets paint through a host found by walking up their parents, and reports false when
 * there is none or it is inactive, so that the caller can paint its plain look. The host is looked
 * up anew on each call, so a moved widget or a switched skin takes effect at the next paint. The
 * painters let the host draw its texture first and then lay translucent colour and edge lines over
 * it.
 */
#include "ui/common/CarapaceSkin.h"

#include <algorithm>
#include <cmath>

namespace veskcarapace
{
namespace
{
juce::uint8 alphaByte (float alpha)
{
    return (juce::uint8) std::lround (255.0f * juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

std::atomic<int>& globalSkinMode()
{
    // Created on the first call, so it is ready even when static initialisers elsewhere ask for
    // it.
    static std::atomic<int> mode { -1 };
    return mode;
}

SkinHost* nearestSkinHost (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<SkinHost*> (const_cast<juce::Component*> (c)))
            return host;
    return nullptr;
}

bool skinActiveFor (const juce::Component& component)
{
    auto* host = nearestSkinHost (component);
    return host != nullptr && host->carapaceActive();
}

float inkAlphaFor (const juce::Component& component)
{
    auto* host = nearestSkinHost (component);
    return host != nullptr ? host->carapaceInkAlpha() : 1.0f;
}

bool paintWindowBackground (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> bounds)
{
    auto* host = nearestSkinHost (component);
    if (host == nullptr || ! host->carapaceActive())
        return false;
    const int w = bounds.getWidth(), h = bounds.getHeight();
    // Only the size of `bounds` is used: painting starts at (0, 0), so the origin of `g` must be
    // the window's top-left corner.
    if (! host->carapaceWindowBackground (g, component, { 0, 0, w, h }))
        return false;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.fillRect (0, 0, w, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    // Starts at row 1 because the top line already lightened the corner pixel; likewise the right
    // line stops one row short of the bottom line.
    g.fillRect (0, 1, 1, h - 1);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
    g.fillRect (0, h - 1, w, 1);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x3D));
    g.fillRect (w - 1, 0, 1, h - 1);
    return true;
}

namespace style
{
bool windowFace (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> area, float r, juce::Colour tint,
                 bool pressed, float e)
{
    auto* host = nearestSkinHost (component);
    if (host == nullptr || ! host->carapaceActive())
        return false;
    host->carapaceWindowBackdrop (g, component, area);

    const float red = tint.getRed() / 255.0f, green = tint.getGreen() / 255.0f, blue = tint.getBlue() / 255.0f;
    const float spread = std::max ({ red, green, blue }) - std::min ({ red, green, blue });
    // A tint whose channels lie within 20 levels of each other counts as grey and becomes
    // near-black glass, keeping its alpha; from 21 levels on it keeps its colour.
    auto face = spread < 0.08f ? juce::Colour (0xFF08090C).withAlpha (tint.getAlpha()) : tint;
    // Thins the face so the backdrop shows through: alpha 200 becomes 60.
    face = face.withAlpha ((juce::uint8) std::min (255L, std::lround (face.getAlpha() * 0.3)));
    g.setColour (face);
    g.fillRoundedRectangle (area.toFloat(), r);

    const float x = (float) area.getX(), y = (float) area.getY();
    const float width = (float) area.getWidth(), height = (float) area.getHeight();
    // The edge lines stop 0.8 r short of each side to stay off the round corners. With width 20
    // and r = 10 they are 4 long; faces leaving less than 2, or lower than 3, get none.
    if (width - 1.6f * r >= 2.0f && height >= 3.0f)
    {
        const float inset = 0.8f * r, x0 = x + inset, length = width - 2.0f * inset;
        auto light = juce::Colours::white.withAlpha (alphaByte (e * 0.16f));
        auto dark = juce::Colours::black.withAlpha (alphaByte (e * 0.38f));
        if (pressed)
            std::swap (light, dark);
        g.setColour (light);
        g.fillRect (x0, y, length, 1.0f);
        g.setColour (dark);
        g.fillRect (x0, y + height - 1.0f, length, 1.0f);
    }
    return true;
}
} // namespace style
} // namespace veskcarapace
