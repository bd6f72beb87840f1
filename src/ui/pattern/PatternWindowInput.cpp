#include "ui/pattern/VeskPatternWindow.h"

// The PLAY PATTERN window's own pointer input: a press on a free area moves
// the window.

namespace
{
bool onFreeArea (const VeskPatternWindow& w, juce::Point<int> p)
{
    return ! w.laneArea.contains (p) && ! w.slotBankArea.contains (p);
}
} // namespace

void VeskPatternWindow::mouseDown (const juce::MouseEvent& e)
{
    if (onFreeArea (*this, e.getPosition()) && onDragHandleDown)
        onDragHandleDown (e);
}

void VeskPatternWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (onFreeArea (*this, e.getMouseDownPosition()) && onDragHandleDrag)
        onDragHandleDrag (e);
}

void VeskPatternWindow::mouseUp (const juce::MouseEvent& e)
{
    if (onFreeArea (*this, e.getMouseDownPosition()) && onDragHandleUp)
        onDragHandleUp (e);
}

void VeskPatternWindow::mouseDoubleClick (const juce::MouseEvent&) {}

void VeskPatternWindow::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Component::mouseWheelMove (e, wheel);
}

juce::MouseCursor VeskPatternWindow::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    if (onFreeArea (*this, p) && dragHandleCursor)
        return dragHandleCursor (p);
    return juce::Component::getMouseCursor();
}

juce::String VeskPatternWindow::getTooltip() { return {}; }
