/*
 * Decides when the carapace skin counts as active, derives the ink and modulation alphas from
 * that, with high contrast keeping both at full, and paints a component's backdrop with the
 * panel's scroll offset.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"

#include <cmath>

bool VeskEditorContent::carapaceActive() const { return skinMode == 1 && fieldRef != nullptr; }

float VeskEditorContent::carapaceInkAlpha() const { return carapaceActive() && ! highContrast ? 0.8f : 1.0f; }

float VeskEditorContent::carapaceModAlpha() const { return carapaceActive() && ! highContrast ? 0.9f : 1.0f; }

void VeskEditorContent::carapaceWindowBackdrop (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area)
{
    drawBackdropCore (g, c, *this, area, scrollY);
}
