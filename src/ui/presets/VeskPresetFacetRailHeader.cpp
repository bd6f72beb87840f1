/*
 * Finds which group title, if any, lies under a given y and uses that for both the pop-up click
 * and the tooltip, while painting walks the same list to draw the titles. The positions in headers
 * are taken as given; nothing here lays them out. A y between titles matches none, so the click
 * does nothing and the tooltip is empty.
 */
#include "ui/presets/VeskPresetFacetRailHeader.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskClicks.h"

namespace
{
constexpr int titleHeight = 15;
}

VeskPresetFacetRailHeader::~VeskPresetFacetRailHeader() = default;

const VeskPresetFacetRailHeader::Header* VeskPresetFacetRailHeader::headerAt (int y) const
{
    for (const auto& h : headers)
        if (h.y <= y && y < h.y + titleHeight)
            return &h;
    return nullptr;
}

void VeskPresetFacetRailHeader::mouseDown (const juce::MouseEvent& e)
{
    if (! veskclick::isPopupClick (e) || ! onHeaderMenu)
        return;
    if (const auto* h = headerAt (e.y))
        onHeaderMenu (h->title);
}

void VeskPresetFacetRailHeader::paint (juce::Graphics& g)
{
    const auto* skin = veskcarapace::nearestSkinHost (*this);
    const float ink = skin != nullptr ? skin->carapaceInkAlpha() : 1.0f;
    // The skin's ink scales the colour's own alpha: 200 at ink 0.5 gives 100. The cap at 255 keeps
    // a larger product from wrapping in the 8-bit cast.
    g.setColour (vkDim.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (vkDim.getAlpha() * ink))));
    g.setFont (vesklook::windowLetters (*this, 10.0f).boldened());
    for (const auto& h : headers)
        g.drawText (h.title, 4, h.y, getWidth() - 8, titleHeight, juce::Justification::centredLeft, true);
}

juce::String VeskPresetFacetRailHeader::getTooltip()
{
    if (! headerTooltip)
        return {};
    const auto* h = headerAt (getMouseXYRelative().y);
    return h != nullptr ? headerTooltip (h->title) : juce::String();
}
