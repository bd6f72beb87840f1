#include "ui/editor/VeskEditorContent.h"

#include "ui/common/UiClock.h"
#include "ui/common/VeskClicks.h"

#include <cmath>

VeskEditorContent::VeskEditorContent() = default;
VeskEditorContent::~VeskEditorContent() = default;

void VeskEditorContent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (veskclick::isZoomWheel (e.mods))
        return;
    if (maxScrollY <= 0)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    lastWheelTime = veskclock::nowMs();
    const float step = wheel.deltaY * -300.0f;
    const int target = juce::jlimit (0, maxScrollY, scrollY + (int) std::lround (step));
    if (target != scrollY)
    {
        scrollY = target;
        resized();
        repaint();
    }
}
