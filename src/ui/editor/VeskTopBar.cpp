#include "ui/editor/VeskTopBar.h"

#include "ui/common/HouseColours.h"
#include "ui/editor/VeskEditorContent.h"

VeskTopBar::VeskTopBar (VeskEditorContent& p) : panel (p) {}

VeskTopBar::~VeskTopBar() { setLookAndFeel (nullptr); }

void VeskTopBar::paint (juce::Graphics& g)
{
    g.fillAll (vkBgPanel);
    g.setColour (vkBgMid);
    g.fillRect (0, 0, getWidth(), 44);
}

bool VeskTopBar::carapaceActive() const { return panel.carapaceActive(); }
float VeskTopBar::carapaceInkAlpha() const { return panel.carapaceInkAlpha(); }
float VeskTopBar::carapaceModAlpha() const { return panel.carapaceModAlpha(); }
void VeskTopBar::carapaceWindowBackdrop (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area)
{
    // The top bar's texture does not scroll with the panel.
    panel.drawBackdropCore (g, c, *this, area, 0);
}
