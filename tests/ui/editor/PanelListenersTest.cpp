// The panel's own mouse listeners, through the editor window: every press
// starts a fresh undo step, and a held press on a knob is noted while it lasts.
#include "EditorOnDesktop.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
/** Sends the left button down or up at a window point, as the windowing system would. */
void button (EditorOnDesktop& rig, juce::Point<int> at, bool down, juce::int64 time)
{
    const juce::ModifierKeys mods (down ? juce::ModifierKeys::leftButtonModifier : 0);
    juce::ModifierKeys::currentModifiers = mods;
    rig.editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, time);
}
} // namespace

TEST (PanelListeners, EveryPressStartsAFreshUndoStep)
{
    // Each press is followed by an unnamed change through the undo manager, as
    // a command that does not name its own step makes one.
    EditorOnDesktop rig;
    auto& panel = rig.open();
    auto& state = rig.processor().getParameterState().state;
    const juce::Identifier mark ("pressMark");
    const struct
    {
        const char* what;
        juce::Point<int> at; // window point
    } presses[] = {
        { "a section header", rig.at (panel.sectionHeaderRect[AmpEnv].getCentre()) },
        { "the top bar between DEL and EXPORT", { 380, 20 } },
        { "the same header again", rig.at (panel.sectionHeaderRect[AmpEnv].getCentre()) },
    };
    const int steps = rig.undoSteps();
    int value = 0;
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.what);
        rig.driver->click (p.at);
        state.setProperty (mark, ++value, &rig.undo());
        EXPECT_EQ (rig.undoSteps(), steps + value);
    }
    // Undo takes the changes back one press at a time.
    rig.undo().undo();
    EXPECT_EQ ((int) state.getProperty (mark), 2);
    rig.undo().undo();
    EXPECT_EQ ((int) state.getProperty (mark), 1);
}

TEST (PanelListeners, AHeldPressOnAKnobIsNotedUntilRelease)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (AmpEnv), false, nullptr);
    auto& panel = rig.open();
    const auto knob = rig.driver->centreOf (panel.ampKnobs[0]);
    const auto header = rig.at (panel.sectionHeaderRect[AmpEnv].getCentre());
    auto time = juce::Time::currentTimeMillis();

    button (rig, knob, true, time += 1000);
    EXPECT_TRUE (panel.sliderDragActive);
    button (rig, knob + juce::Point<int> (0, -30), true, time += 20);
    button (rig, knob + juce::Point<int> (0, -30), false, time += 20);
    EXPECT_FALSE (panel.sliderDragActive);

    // A press on anything that is not a slider is not a knob drag.
    button (rig, header, true, time += 1000);
    EXPECT_FALSE (panel.sliderDragActive);
    button (rig, header, false, time += 20);
}
