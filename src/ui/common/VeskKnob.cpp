/*
 * Decides where each wheel event over a knob goes: to the knob, to the page around it, or nowhere.
 * The panel is looked up among the parents at every event, so the same knob also works in a
 * pop-out, where no page competes.
 */
#include "ui/common/VeskKnob.h"

#include "platform/MessageClock.h"
#include "ui/common/VeskDiagLog.h"
#include "ui/editor/VeskEditorContent.h"

namespace
{
juce::String pageText (const VeskEditorContent* panel)
{
    if (panel == nullptr)
        return " body=popout";
    return " body=main(maxScrollY=" + juce::String (panel->maxScrollY) + " scrollY=" + juce::String (panel->scrollY)
           + ")";
}
} // namespace

void VeskKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* panel = findParentComponentOfClass<VeskEditorContent>();
    const int n = ++VeskDiagLog::wheelCounters.knob;
    const auto trace = [&] (const char* tag) {
        if (VeskDiagLog::wheelEventTraced (n))
            VeskDiagLog::line ("WHEEL-KNOB #" + juce::String (n) + " '" + getName() + "' " + tag + " "
                               + VeskDiagLog::describeWheel (e, wheel) + pageText (panel));
    };

    // Component's version skips the slider's, so outside the panel the event climbs to the parent;
    // inside the panel it stops here.
    if (veskclick::isZoomWheel (e.mods))
    {
        trace (panel != nullptr ? "IGNORED-MODIFIER" : "PASSED-UP(modifier)");
        if (panel == nullptr)
            juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    if (panel == nullptr || panel->maxScrollY <= 0)
    {
        trace ("TO-SLIDER");
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    // The dial centre comes from the width alone: a 50 px wide knob has it at (25, 25) with a 17
    // px radius.
    const float w = (float) getWidth();
    const bool nearCentre = e.position.getDistanceFrom ({ 0.5f * w, 0.5f * w }) <= captureRadius * w;
    // The unsigned difference stays right when the clock wraps; at 399 ms the page keeps the
    // wheel, at 400 the knob may take it.
    const bool pageResting = panel->lastWheelTime == 0
                             || (juce::uint32) (veskclock::nowMs() - panel->lastWheelTime) >= pageScrollHoldMs;
    if (nearCentre && pageResting)
    {
        trace ("TO-SLIDER");
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }
    trace ("FORWARDED-TO-PAGE-SCROLL");
    panel->mouseWheelMove (e.getEventRelativeTo (panel), wheel);
}
