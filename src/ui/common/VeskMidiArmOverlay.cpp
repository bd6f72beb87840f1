/*
 * Draws the MIDI learn rings from a small state: two weakly held targets and a flash level. The
 * timer fades the level and asks for repaints, while the pulse itself is worked out from the clock
 * in `paint`. The timer stops itself when neither ring has anything left to do, so whoever sets a
 * flash must also start it.
 */
#include "ui/common/VeskMidiArmOverlay.h"

#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"

#include <cmath>

namespace
{
bool isRotary (const juce::Slider& slider)
{
    switch (slider.getSliderStyle())
    {
        case juce::Slider::Rotary:
        case juce::Slider::RotaryHorizontalDrag:
        case juce::Slider::RotaryVerticalDrag:
        case juce::Slider::RotaryHorizontalVerticalDrag:
            return true;
        default:
            return false;
    }
}

/** The dial of a rotary slider: its bounds without the value box, squared and centred. */
juce::Rectangle<float> dialSquare (const juce::Slider& slider)
{
    auto area = slider.getLocalBounds();
    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft: area.removeFromLeft (slider.getTextBoxWidth()); break;
        case juce::Slider::TextBoxRight: area.removeFromRight (slider.getTextBoxWidth()); break;
        case juce::Slider::TextBoxAbove: area.removeFromTop (slider.getTextBoxHeight()); break;
        case juce::Slider::TextBoxBelow: area.removeFromBottom (slider.getTextBoxHeight()); break;
        case juce::Slider::NoTextBox:
        default: break;
    }
    const int side = juce::jmin (area.getWidth(), area.getHeight());
    return area.withSizeKeepingCentre (side, side).toFloat();
}
} // namespace

VeskMidiArmOverlay::VeskMidiArmOverlay()
{
    setInterceptsMouseClicks (false, false);
    setPaintingIsUnclipped (true);
}

VeskMidiArmOverlay::~VeskMidiArmOverlay() { stopTimer(); }

void VeskMidiArmOverlay::setArmed (juce::Component* control)
{
    armedTarget = control;
    if (control != nullptr)
        startTimer (33);
    else if (flashLevel <= 0.0f)
        stopTimer();
    repaint();
}

void VeskMidiArmOverlay::timerCallback()
{
    if (flashLevel > 0.0f)
    {
        // A level of 1.0 needs 17 ticks to reach zero, about 272 ms with the timer at 16 ms.
        flashLevel -= 0.06f;
        if (flashLevel <= 0.0f)
            flashLevel = 0.0f;
    }
    // The weak pointer also turns null when the armed control is destroyed, so the timer ends then
    // as well.
    if (armedTarget == nullptr && flashLevel <= 0.0f)
        stopTimer();
    repaint();
}

bool VeskMidiArmOverlay::showing (const juce::Component& control) const
{
    // A control on a hidden page still counts as visible itself, so its ancestors are checked too,
    // up to the overlay's own parent.
    for (auto* c = &control; c != nullptr && c != getParentComponent(); c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

void VeskMidiArmOverlay::paint (juce::Graphics& g)
{
    if (auto* armed = armedTarget.getComponent(); armed != nullptr && showing (*armed))
    {
        const double seconds = veskclock::nowMs() / 1000.0;
        const double phase = seconds - std::floor (seconds);
        // The sine is mapped to 0.3..1.0, so the ring never vanishes: phase 0.25 gives 1.0 and
        // phase 0.75 gives 0.3.
        const double alpha = (std::sin (juce::MathConstants<double>::twoPi * phase) * 0.5 + 0.5) * 0.7 + 0.3;
        const auto alphaByte = (juce::uint8) juce::roundToInt (juce::jlimit (0.0, 1.0, alpha) * 255.0);
        drawRing (g, *armed, vkAcid.withAlpha (alphaByte), 3.0f, 2.0f);
    }
    if (auto* flashed = flashTarget.getComponent(); flashLevel > 0.001f && flashed != nullptr && showing (*flashed))
        drawRing (g, *flashed, juce::Colours::white.withAlpha (flashLevel * 0.9f), 2.5f, 4.0f);
}

void VeskMidiArmOverlay::drawRing (juce::Graphics& g, juce::Component& target, juce::Colour colour, float thickness,
                                   float pad) const
{
    g.setColour (colour);
    if (auto* slider = dynamic_cast<juce::Slider*> (&target); slider != nullptr && isRotary (*slider))
    {
        const auto dial = getLocalArea (&target, dialSquare (*slider));
        // The factor 0.42 matches the arc radius in `drawRotarySlider`, so the ring follows the
        // knob's arc. The dial is converted to overlay coordinates first, which carries any
        // scaling into the radius.
        const float radius = 0.42f * dial.getWidth() + pad;
        const auto centre = dial.getCentre();
        g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
        return;
    }
    const auto box = getLocalArea (&target, target.getLocalBounds().toFloat()).expanded (pad / 2.0f);
    g.drawRoundedRectangle (box, 3.0f, thickness);
}
