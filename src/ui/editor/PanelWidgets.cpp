/*
 * Paints the panic and star buttons: the look-and-feel's button background first, then the glyph
 * in a colour whose alpha combines the disabled dimming with the skin's ink alpha. The two differ
 * in when they dim.
 */
#include "ui/editor/PanelWidgets.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/presets/PresetStar.h"

namespace
{
void drawBackground (juce::Button& button, juce::Graphics& g, bool highlighted, bool down)
{
    button.getLookAndFeel().drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId),
                                                  highlighted, down);
}

/** True when the button or one of its parents is already drawn faded, so a
    disabled look needs no further dimming. */
bool alreadyFaded (const juce::Component& c)
{
    // Walks from the component itself up to the top parent; the margin below 1 absorbs rounding in
    // the stored alpha.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->getAlpha() < 0.999f)
            return true;
    return false;
}
} // namespace

void VeskPanicButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (*this, g, highlighted, down);
    const float dim = isEnabled() ? 1.0f : 0.4f;
    g.setColour (veskScaleAlpha (findColour (juce::TextButton::textColourOffId),
                                 dim * veskcarapace::inkAlphaFor (*this)));
    g.setFont (veskLettersFont (16.0f, juce::Font::bold));
    g.drawFittedText ("!", getLocalBounds(), juce::Justification::centred, 1);
}

void VeskStarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (*this, g, highlighted, down);
    // A disabled star under a parent at alpha 0.5 keeps dim 1, because 0.4 on top would leave it
    // at 0.2.
    const float dim = isEnabled() || alreadyFaded (*this) ? 1.0f : 0.4f;
    const auto base = getToggleState() ? vkAcid : vkDim;
    const auto colour = veskScaleAlpha (base, dim * veskcarapace::inkAlphaFor (*this));
    // The 3-pixel inset could turn a tiny button's size negative, so it stops at 0: a width of 4
    // gives 0, not -2.
    veskDrawStar (g,
                  { 3.0f, 3.0f, (float) juce::jmax (getWidth() - 6, 0), (float) juce::jmax (getHeight() - 6, 0) },
                  colour);
}
