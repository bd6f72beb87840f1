#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/common/UiClock.h"
#include "ui/common/VeskClicks.h"

#include <cmath>

void VeskEditorContent::mouseDown (const juce::MouseEvent&) {}
void VeskEditorContent::mouseDrag (const juce::MouseEvent&) {}
void VeskEditorContent::mouseUp (const juce::MouseEvent&) {}
void VeskEditorContent::mouseDoubleClick (const juce::MouseEvent&) {}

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

bool VeskEditorContent::keyPressed (const juce::KeyPress&) { return false; }

void VeskEditorContent::timerCallback()
{
    followSectionFlags();
    followEditorWindowOpen();
    followEngineMode();
    followFilterState();
    tickScrollbarFade();
    const bool paused = animationPaused();
    tickCarapaceSkin (paused);
    refreshEnvTimeModeText();
    tickPlayheadTrail (paused);
}

void VeskEditorContent::flushPageScroll() {}

bool VeskEditorContent::carapaceActive() const { return skinMode == 1 && fieldRef != nullptr; }

float VeskEditorContent::carapaceInkAlpha() const { return carapaceActive() && ! highContrast ? 0.8f : 1.0f; }

float VeskEditorContent::carapaceModAlpha() const { return carapaceActive() && ! highContrast ? 0.9f : 1.0f; }

void VeskEditorContent::carapaceWindowBackdrop (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area)
{
    drawBackdropCore (g, c, *this, area, scrollY);
}

void VeskEditorContent::showKnobMidiMenu (juce::Component&, const juce::String&) {}

void VeskEditorContent::midiArm (const juce::String&, juce::Component*, bool) {}

void VeskEditorContent::midiDisarm() {}
