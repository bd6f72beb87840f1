/*
 * Paints a selectable value with its count and passes clicks on to callbacks. A press goes either
 * to the pop-up callback or to the normal button handling, which ends in clicked. The button never
 * flips its own toggle state, so the highlight follows what the owner sets.
 */
#include "ui/presets/VeskFacetToggle.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskClicks.h"

VeskFacetToggle::VeskFacetToggle() : juce::Button ("facet") { setClickingTogglesState (false); }

VeskFacetToggle::~VeskFacetToggle() = default;

void VeskFacetToggle::mouseDown (const juce::MouseEvent& e)
{
    // Returning before the base class sees the press keeps the button from going down, so its
    // release makes no click. With no pop-up callback set, the press is handled like any other.
    if (veskclick::isPopupClick (e) && onPopupMenu)
    {
        onPopupMenu();
        return;
    }
    juce::Button::mouseDown (e);
}

void VeskFacetToggle::clicked (const juce::ModifierKeys& mods)
{
    if (onClickMods)
        onClickMods (mods);
}

juce::Font VeskFacetToggle::fontOf (float height) const { return vesklook::windowLetters (*this, height); }

void VeskFacetToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    // The selected fill takes precedence over the hover and press fill, so a selected row looks
    // the same under the mouse.
    if (on)
        g.fillAll (vkAcid.withAlpha ((juce::uint8) 0x38));
    else if (highlighted || down)
        g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 0x0D));

    // Selection also wins over a zero count: a selected value stays in the accent even when
    // nothing matches it.
    auto ink = on ? vkAcid : (zeroCount ? vkDim.withAlpha ((juce::uint8) 0x59) : vkDim);
    const auto* skin = veskcarapace::nearestSkinHost (*this);
    const float inkAlpha = skin != nullptr ? skin->carapaceInkAlpha() : 1.0f;
    // Scales the alpha already chosen: 0x59 is 89, and an ink alpha of 0.6 makes it 53. The cap
    // keeps larger factors from wrapping in the cast.
    ink = ink.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (ink.getAlpha() * inkAlpha)));
    g.setColour (ink);

    // Leaves 7 px at each side; the width stops at 0 when the row is narrower than 14.
    const juce::Rectangle<int> area (7, 0, juce::jmax (0, getWidth() - 14), juce::jmax (0, getHeight()));
    auto valueFont = fontOf (10.0f);
    if (libraryOnly)
        valueFont = valueFont.italicised();
    g.setFont (valueFont);
    g.drawText (text, area, juce::Justification::centredLeft, true);
    g.setFont (fontOf (10.0f));
    g.drawText (juce::String (count), area, juce::Justification::centredRight, true);
}
