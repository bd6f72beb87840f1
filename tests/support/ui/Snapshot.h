#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesktest::ui
{
/** Renders a component with the software renderer, at a scale. */
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

/** Writes the image to <build>/ui-snapshots/<suite>/<name>.png for people to
    look at, and returns the file. */
juce::File writeSnapshot (const juce::Image& image, const juce::String& suite, const juce::String& name);

/** Pixel probes. A pixel is ink when it differs from the local background by
    more than the tolerance on any channel. */
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 3);
int countInk (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background, int tolerance = 8);
/** Pixels of the region within the tolerance of the colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance);
/** The bounding box of the ink in the region (empty when there is none). */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background,
                                int tolerance = 8);
/** Fraction of points along an arc (angles clockwise from twelve o'clock, as
    the framework measures rotary angles) whose pixel passes the test. */
float arcFraction (const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
                   const std::function<bool (juce::Colour)>& test, int samples = 48);
bool identical (const juce::Image& a, const juce::Image& b);
} // namespace vesktest::ui
