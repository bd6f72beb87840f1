/*
 * Builds synthetic mouse events and wheel details that a test can hand to a component.
 */
#include "support/ui/MouseEvents.h"

namespace vesktest::ui
{
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods, int clicks)
{
    // Starts at the real time once and then moves 20 ms per event, so no two events share a time,
    // however fast the test runs.
    static juce::int64 lastMs = juce::Time::currentTimeMillis();
    const juce::Time time (lastMs += 20);
    // The press and current values of position and time are equal and the drag flag is false, so
    // the event reads as a mouse that has not moved.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             time,
             position,
             time,
             clicks,
             false };
}

juce::MouseEvent rightPressAt (juce::Component& target, juce::Point<float> position)
{
    return mouseAt (target, position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

juce::MouseWheelDetails wheelStep (float deltaY)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}
} // namespace vesktest::ui
