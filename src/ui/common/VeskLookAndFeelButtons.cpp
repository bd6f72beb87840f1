// Buttons, toggles, alert windows and popup menus of the house look-and-feel.
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/MenuCase.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

// Paints in layers, each over the one before: the face, the default-button outline, the toggled
// tint, then the hover or press light. The colour passed in is ignored and looked up again from
// the button, so changing the argument at a call site has no effect.
void VeskLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
{
    const int w = button.getWidth(), h = button.getHeight();
    // The half-pixel offset centres a one-pixel outline on whole pixels: at width 60 it runs from
    // 0.5 to 59.5, and the inner area from 2 to 58. The limits keep tiny buttons from getting
    // negative sizes.
    const juce::Rectangle<float> outer (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1));
    const juce::Rectangle<float> inner (2.0f, 2.0f, (float) juce::jmax (0, w - 4), (float) juce::jmax (0, h - 4));
    const float f = vesklook::disabledFade (button);
    const bool enabled = ! vesklook::isDisabled (button);
    // A disabled button never looks pressed, even when it is toggled on.
    const bool pressed = enabled && (down || button.getToggleState());

    if (auto* skin = skinFor (button))
    {
        vesklook::paintImageFace (g, button, *skin, pressed, f);
    }
    else
    {
        // The fade is already in the base colour's alpha, and brighter() keeps alpha, so the edge
        // fades with the fill. A base of alpha 0 is declined by the skin offer and then fills
        // nothing visible.
        const auto base = veskScaleAlpha (button.findColour (juce::TextButton::buttonColourId), f);
        if (! vesklook::offerColouredFace (g, button, base, pressed, f))
        {
            g.setColour (base);
            g.fillRoundedRectangle (outer, 3.0f);
            g.setColour (base.brighter (0.25f));
            g.drawRoundedRectangle (outer, 3.0f, 0.7f);
        }
    }

    if ((bool) button.getProperties()["vkDefaultButton"])
    {
        g.setColour (veskScaleAlpha (vkAcid, f));
        g.drawRoundedRectangle (outer, 3.0f, 1.0f);
    }
    if (button.getToggleState() && enabled)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (inner, 3.0f);
    }
    if (enabled && (down || highlighted))
    {
        // Press wins over hover, with about 50% white against 20%. A toggled button gets this on
        // top of its toggle tint.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x80 : 0x33)));
        g.fillRoundedRectangle (inner, 3.0f);
    }
}

void VeskLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool on = button.getToggleState() && ! vesklook::isDisabled (button);
    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // The disabled fade and the skin's ink alpha are separate factors and both apply, so a
    // disabled caption on a dimming skin is fainter than either alone would make it.
    colour = veskScaleAlpha (veskScaleAlpha (colour, vesklook::disabledFade (button)), veskcarapace::inkAlphaFor (button));
    g.setColour (colour);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

void VeskLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const float f = vesklook::disabledFade (button) * veskcarapace::inkAlphaFor (button);
    const int w = button.getWidth(), h = button.getHeight();
    // The box follows the height within 8 to 12 px: height 14 gives 10, and height 24 gives 12
    // with its top at 6.
    const int s = juce::jlimit (8, 12, h - 4);
    const float top = (h - s) / 2.0f;
    const auto tick = button.findColour (vesklook::isDisabled (button) ? juce::ToggleButton::tickDisabledColourId
                                                                        : juce::ToggleButton::tickColourId);

    // The outline's alpha replaces the tick colour's own, while the tick mark below scales it. The
    // cap comes before the cast because a value above 255 would wrap: 276 would become 20.
    g.setColour (tick.withAlpha ((juce::uint8) juce::jmin (255L, std::lround ((highlighted ? 230.0f : 153.0f) * f))));
    const float side = (float) juce::jmax (0, s - 1);
    g.drawRoundedRectangle (3.5f, top + 0.5f, side, side, 2.0f, 1.0f);

    if (button.getToggleState())
    {
        // The mark is inset by 24% of the box. For a 12 px box that leaves 6.24 px, and the stroke
        // goes from (5.88, top + 6) down to (8.25, top + 9.12) and up to (12.12, top + 2.88).
        const float i = 0.24f * s, s2 = juce::jmax (0.0f, s - 2.0f * i);
        juce::Path path;
        path.startNewSubPath (3.0f + i, top + i + 0.5f * s2);
        path.lineTo (3.0f + i + 0.38f * s2, top + i + s2);
        path.lineTo (3.0f + i + s2, top + i);
        g.setColour (veskScaleAlpha (tick, f));
        g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (veskScaleAlpha (button.findColour (juce::ToggleButton::textColourId), f));
    g.setFont (veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f));
    // The text starts 6 px after the box and stops 2 px before the right edge: with a 12 px box
    // and width 100 it runs from 21 to 98.
    g.drawFittedText (button.getButtonText(), { s + 9, 0, juce::jmax (0, w - s - 11), h },
                      juce::Justification::centredLeft, 1);
}

void VeskLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& layout)
{
    if (! veskcarapace::skinActiveFor (alert))
    {
        juce::LookAndFeel_V4::drawAlertBox (g, alert, textArea, layout);
        return;
    }
    const int w = alert.getWidth(), h = alert.getHeight();
    if (! veskcarapace::paintWindowBackground (g, alert, alert.getLocalBounds()))
        g.fillAll (vkBgPanel);
    // A black veil of about 30% goes over either background, before the outline and the text so
    // that it does not darken them.
    g.fillAll (juce::Colour (0x4C08090C));
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0.0f, 0.0f, (float) w, (float) h, 1.0f);

    // Each run of a layout carries its own colour, so the text is recoloured run by run. This is
    // done on a copy, which leaves the caller's layout as it was.
    auto recoloured = layout;
    const auto textColour = alert.findColour (juce::AlertWindow::textColourId);
    for (int l = 0; l < recoloured.getNumLines(); ++l)
        for (auto& run : recoloured.getLine (l).runs)
            run->colour = textColour;
    // The passed text area is not used here. With height 200 and 36 px buttons the message area
    // starts at 30 and is 198 - 36 - 20 = 142 high.
    recoloured.draw (g, juce::Rectangle<int> (1, 30, juce::jmax (0, w - 2),
                                              juce::jmax (0, h - 2) - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}

void VeskLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0xFF444444));
    g.drawRect (0.0f, 0.0f, (float) width, (float) height, 1.0f);
}

std::unique_ptr<juce::Drawable> VeskLookAndFeel::makeDotIcon (const juce::String& id)
{
    auto dot = std::make_unique<juce::DrawablePath>();
    juce::Path ellipse;
    ellipse.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
    dot->setPath (ellipse);
    // The name is what drawPopupMenuItem recognises; it picks the dot's colour and size itself, so
    // no fill is set here.
    dot->setName (id);
    return dot;
}

void VeskLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    const bool updateDot = icon != nullptr && icon->getName() == "veskUpdateDot";
    const bool tuningDot = icon != nullptr && icon->getName() == "veskTuningDot";
    const bool dot = updateDot || tuningDot;
    // A dot icon is withheld from the base class, which would otherwise draw it as an ordinary
    // icon under the dot painted below.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             veskHouseMenuCase (text), shortcutKeyText, dot ? nullptr : icon, textColour);
    if (isSeparator || ! dot)
        return;

    // These steps repeat the base class's icon column so that the dot lands where an icon would. A
    // 200x24 item at the origin with a 14 px font has a 17 px column from x = 6, so a 6 px dot is
    // centred at (14.5, 12) in a 9 px halo.
    auto r = area.reduced (1);
    const int side = juce::jmin (5, area.getWidth() / 20);
    r = r.withTrimmedLeft (side).withTrimmedRight (side);
    const float maxFont = r.getHeight() / 1.3f;
    const float column = juce::jmin ((float) r.getWidth(), (float) juce::roundToInt (maxFont));
    const float fontHeight = juce::jmin (maxFont, getPopupMenuFont().getHeight());
    const float d = fontHeight * 3.0f / 7.0f;
    const juce::Point<float> centre (r.getX() + column / 2.0f, r.getY() + r.getHeight() / 2.0f);

    // The highlighted row is filled with the accent, acid by default, where an acid dot would
    // vanish, so it turns black without a halo. The tuning dot keeps its colour.
    if (isActive && isHighlighted && updateDot)
    {
        g.setColour (juce::Colours::black);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
        return;
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillEllipse (juce::Rectangle<float> (1.5f * d, 1.5f * d).withCentre (centre));
    g.setColour (updateDot ? vkAcid : vkViolet);
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
}

void VeskLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // The text is measured in the same case it is drawn in, or the menu width would not match.
    // Heights below 22, including zero, are raised to 22 before the base class sees them.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (veskHouseMenuCase (text), isSeparator,
                                                     juce::jmax (22, standardMenuItemHeight), idealWidth, idealHeight);
}
