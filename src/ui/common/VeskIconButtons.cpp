#include "ui/common/VeskIconButtons.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskLookAndFeel.h"

#include <BinaryData.h>

namespace
{
std::unique_ptr<juce::Drawable> loadIcon (const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr)
        return nullptr;
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

/** Recolours the icon only when the wanted colour differs from the one it has. */
void tint (juce::Drawable& icon, juce::Colour& current, juce::Colour wanted)
{
    if (wanted == current)
        return;
    icon.replaceColour (current, wanted);
    current = wanted;
}

/** Scales the icon uniformly to fit the area and centres it there (up or down). */
void drawFitted (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, float opacity)
{
    const auto bounds = icon.getDrawableBounds().transformedBy (icon.getTransform());
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
    {
        icon.draw (g, opacity);
        return;
    }
    icon.draw (g, opacity, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (bounds, area));
}

/** Background, then the icon tinted with the button's text colour inside a
    5-pixel inset, faded when disabled and by the skin's ink alpha. False when
    there is no icon. */
bool paintTintedIcon (juce::Button& button, juce::Graphics& g, juce::Drawable* icon, juce::Colour& iconColour,
                      bool highlighted, bool down, bool mirrored)
{
    button.getLookAndFeel().drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId, false),
                                                  highlighted, down);
    if (icon == nullptr)
        return false;
    tint (*icon, iconColour, button.findColour (juce::TextButton::textColourOffId, false));

    const auto area = button.getLocalBounds().reduced (5).toFloat();
    const float opacity = (vesklook::isDisabled (button) ? 0.4f : 1.0f) * veskcarapace::inkAlphaFor (button);
    juce::Graphics::ScopedSaveState state (g);
    if (mirrored)
        g.addTransform (juce::AffineTransform::scale (-1.0f, 1.0f, area.getCentreX(), 0.0f));
    drawFitted (g, *icon, area, opacity);
    return true;
}

/** A status dot on a dark halo, both centred on the point. */
void drawBadge (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillEllipse (centre.x - 4.5f, centre.y - 4.5f, 9.0f, 9.0f);
    g.setColour (colour);
    g.fillEllipse (centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f);
}
} // namespace

VeskArrowButton::VeskArrowButton (bool mirror)
    : juce::Button (juce::String()), mirrored (mirror), icon (loadIcon ("Undo_svg"))
{
}

void VeskArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintTintedIcon (*this, g, icon.get(), iconColour, highlighted, down, mirrored);
}

VeskGearButton::VeskGearButton() : juce::Button (juce::String()), icon (loadIcon ("SettingsGear_svg")) {}

void VeskGearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! paintTintedIcon (*this, g, icon.get(), iconColour, highlighted, down, false))
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    if (topBadge)
        drawBadge (g, { w - 6.0f, 6.0f }, vkAcid);
    if (bottomBadge)
        drawBadge (g, { w - 6.0f, h - 6.0f }, vkViolet);
}

VeskPopOutButton::VeskPopOutButton() : juce::Button (juce::String()), icon (loadIcon ("PopOut_svg"))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VeskPopOutButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (icon == nullptr)
        return;
    tint (*icon, iconColour, juce::Colour (highlighted || down ? 0xFFE2E5E5 : 0xFFA1A4A4));
    drawFitted (g, *icon, getLocalBounds().reduced (1).toFloat(), 1.0f);
}
