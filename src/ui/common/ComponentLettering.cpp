/*
 * Chooses a component's caption font by the run-time type of the look-and-feel it resolves to,
 * asked afresh on each call.
 */
#include "ui/common/ComponentLettering.h"

#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

juce::Font veskLettersFontFor (const juce::Component& component, float height)
{
    if (dynamic_cast<VeskLookAndFeel*> (&component.getLookAndFeel()) != nullptr)
        return veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (height);
    return veskLettersFont (height, juce::Font::plain);
}
