// The WAVETABLE display's render-scale button: clicked through the window it
// bounces FULL, 1/2, 1/4, 1/2, FULL; the scale is kept in the project and as
// the user's default in the settings file, and a stored scale snaps.
#include "HeaderRig.h"
#include "processor/settings/GlobalUiSettings.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
} // namespace

TEST (RenderScaleButton, ClicksBounceBetweenFullAndAQuarterAndAreStored)
{
    EditorOnDesktop rig;
    auto& state = rig.processor().getParameterState().state;
    state.setProperty (VeskEditorContent::collapseKey (Wavetable), false, nullptr);
    auto& panel = rig.open();
    auto& button = panel.displayScaleButton;
    ASSERT_TRUE (button.isShowing());
    ASSERT_EQ (button.getButtonText(), "FULL");
    const int undoBefore = rig.undoSteps();

    // The first click at FULL only turns the direction.
    const struct
    {
        const char* caption;
        double scale;
    } steps[] = { { "FULL", 1.0 }, { "1/2", 0.5 }, { "1/4", 0.25 }, { "1/2", 0.5 }, { "FULL", 1.0 }, { "1/2", 0.5 } };
    for (const auto& step : steps)
    {
        rig.driver->click (rig.driver->centreOf (button));
        EXPECT_EQ (button.getButtonText(), step.caption);
        EXPECT_DOUBLE_EQ ((double) state.getProperty ("displayRenderScale"), step.scale) << step.caption;
    }
    EXPECT_EQ (rig.undoSteps(), undoBefore); // a view setting, not an edit

    ASSERT_TRUE (rig.processor().settings().saveNow());
    const auto stored = GlobalUiSettings::readFile (GlobalUiSettings::settingsFile());
    EXPECT_DOUBLE_EQ (stored["displayRenderScale"].getDoubleValue(), 0.5);

    // A project saved at 1/2 opens there, and its clicks go on upward first.
    PanelRig saved;
    saved.processor().getParameterState().state.setProperty ("displayRenderScale", 0.5, nullptr);
    auto& reopened = saved.build();
    EXPECT_EQ (reopened.displayScaleButton.getButtonText(), "1/2");
    juce::StringArray captions;
    for (int i = 0; i < 3; ++i)
    {
        reopened.displayScaleButton.triggerClick();
        ASSERT_TRUE (drainMessages());
        captions.add (reopened.displayScaleButton.getButtonText());
    }
    EXPECT_EQ (captions.joinIntoString (" "), "FULL 1/2 1/4");
}

TEST (RenderScaleButton, AStoredScaleSnapsToTheNearestLevelOrFull)
{
    const struct
    {
        juce::var stored;
        const char* caption;
        double scale;
    } cases[] = { { juce::var(), "FULL", 1.0 }, { 0.25, "1/4", 0.25 }, { 0.259, "1/4", 0.25 }, { 0.3, "FULL", 1.0 },
                  { 0.5, "1/2", 0.5 },          { 0.509, "1/2", 0.5 },  { 0.75, "FULL", 1.0 }, { 0.1, "FULL", 1.0 } };
    for (const auto& c : cases)
    {
        PanelRig rig;
        if (! c.stored.isVoid())
            rig.processor().getParameterState().state.setProperty ("displayRenderScale", c.stored, nullptr);
        auto& panel = rig.build();
        EXPECT_EQ (panel.displayScaleButton.getButtonText(), c.caption) << c.stored.toString();
        EXPECT_DOUBLE_EQ (panel.displayRenderScale, c.scale) << c.stored.toString();
    }
}
