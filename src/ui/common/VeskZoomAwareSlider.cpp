/*
 * Sends zoom wheels past juce::Slider to the juce::Component handler, so the value stays put.
 */
#include "ui/common/VeskZoomAwareSlider.h"

#include "ui/common/VeskClicks.h"

void VeskZoomAwareSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (veskclick::isZoomWheel (e.mods))
        juce::Component::mouseWheelMove (e, wheel);
    else
        juce::Slider::mouseWheelMove (e, wheel);
}
