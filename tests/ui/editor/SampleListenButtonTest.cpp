// The SAMPLE button shows the processor's LISTEN state: INPUT in the colour of
// the engine LISTEN moves while it listens, SAMPLE in the dim colour
// otherwise; its menu opens through the window and STOP LISTENING ends it.
#include "HeaderRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

// Stores the target before the switch, so a reader that sees LISTEN go on already finds the target
// that belongs to it. It touches the processor alone; the tests call rig.tick() afterwards to let
// the panel catch up.
void setListen (VeskAudioProcessor& processor, bool on, int target)
{
    processor.listenSettings.target.store (target);
    processor.listenSettings.listenOn.store (on);
}

/** Pixels of the region within a small distance of the colour. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour)
{
    return countNear (image, region, colour, 24);
}
} // namespace

TEST (SampleListenButton, FollowsListenAndItsTargetOnThePoll)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& button = panel.sampleButton;
    // A lambda, so each check reads the colour the button has at that moment.
    const auto colour = [&button] { return button.findColour (juce::TextButton::textColourOffId); };
    ASSERT_EQ (button.getButtonText(), "SAMPLE");
    EXPECT_EQ (colour(), vkDim);
    EXPECT_TRUE (panel.helpTextOf (button).startsWith ("Load any audio file and resynthesize it."));

    // The rows run in order on one panel, so each starts from what the row before it left. The
    // fifth changes the target while LISTEN is off, which must not show; the sixth then switches
    // on and must use that new target at once.
    const struct
    {
        const char* what;
        bool on;
        int target;
        const char* text;
        juce::Colour colour;
    } steps[] = {
        { "listening, default target ENGINE B", true, 1, "INPUT", vkViolet },
        { "target ENGINE A", true, 0, "INPUT", vkAcid },
        { "target BOTH", true, 2, "INPUT", vkText },
        { "LISTEN off", false, 2, "SAMPLE", vkDim },
        { "a target change while off", false, 0, "SAMPLE", vkDim },
        { "on again at ENGINE A", true, 0, "INPUT", vkAcid },
    };
    for (const auto& step : steps)
    {
        setListen (rig.processor(), step.on, step.target);
        // One poll has to bring caption, colour and help text into line together.
        rig.tick();
        EXPECT_EQ (button.getButtonText(), step.text) << step.what;
        EXPECT_EQ (colour(), step.colour) << step.what;
        EXPECT_TRUE (panel.helpTextOf (button).startsWith (step.on ? "Vesk is listening to the sidechain input"
                                                              : "Load any audio file"))
            << step.what;
    }
}

TEST (SampleListenButton, ItsMenuStopsListening)
{
    HeaderOnDesktop rig;
    setListen (rig.processor(), true, 1);
    auto& panel = rig.openHeader();
    rig.tick();
    ASSERT_EQ (panel.sampleButton.getButtonText(), "INPUT");

    DialogScript script;
    // Clicks the button and flattens the newest menu into one string: id and text for a row, "-"
    // for a separator, " (off)" after a disabled row. If no menu opened, the result is empty and
    // the comparison fails. The menu stays open afterwards, so the caller has to choose a row or
    // dismiss it.
    const auto shownItems = [&] {
        rig.click (panel.sampleButton);
        juce::StringArray items;
        if (script.menuOpen())
            for (const auto& item : script.menus.back())
                items.add (item.separator ? "-" : juce::String (item.id) + " " + item.text + (item.enabled ? "" : " (off)"));
        return items.joinIntoString ("|");
    };
    EXPECT_EQ (shownItems(), "1 FILE...|2 INPUT...|3 STOP LISTENING|-|4 CANCEL");

    ASSERT_TRUE (script.choosePath ("STOP LISTENING"));
    // Lets the work posted by the choice run before the flag and the button are read.
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (rig.processor().listenSettings.on());
    EXPECT_EQ (panel.sampleButton.getButtonText(), "SAMPLE");
    EXPECT_EQ (panel.sampleButton.findColour (juce::TextButton::textColourOffId), vkDim);

    // Not listening, the menu keeps its rows and STOP LISTENING cannot be picked.
    EXPECT_EQ (shownItems(), "1 FILE...|2 INPUT...|3 STOP LISTENING (off)|-|4 CANCEL");
    // A disabled row is refused and the menu stays open, which is why it is dismissed before the
    // next click on the button.
    EXPECT_FALSE (script.choosePath ("STOP LISTENING"));
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (drainMessages());

    // FILE... and INPUT... go to the sample loader and the LISTEN window.
    for (const char* path : { "FILE...", "INPUT..." })
    {
        rig.click (panel.sampleButton);
        ASSERT_TRUE (script.choosePath (path));
        ASSERT_TRUE (drainMessages());
        if (juce::String (path) == "FILE...")
        {
            ASSERT_TRUE (veskPopoutShowing (panel.popouts.sampleBrowser));
            // Closes the browser before the next pass clicks the same button for INPUT...
            panel.popouts.sampleBrowser->content.closeContent();
        }
    }
    EXPECT_TRUE (veskPopoutShowing (panel.popouts.listenPanel));
}

TEST (SampleListenButton, SnapshotsOfTheHeaderListeningAndNot)
{
    HeaderOnDesktop rig;
    auto& panel = rig.openHeader();
    auto& bar = rig.editor->bar();
    // These bounds are relative to the button's parent, and the pixel counts apply them to the
    // image of the bar, so the two must share an origin.
    const auto area = panel.sampleButton.getBoundsInParent();

    const struct
    {
        const char* name;
        bool on;
        int target;
        juce::Colour ink;
    } states[] = { { "sample", false, 1, vkDim }, { "input-engine-b", true, 1, vkViolet },
                   { "input-engine-a", true, 0, vkAcid } };
    for (const auto& state : states)
    {
        setListen (rig.processor(), state.on, state.target);
        rig.tick();
        const auto image = renderComponent (bar);
        writeSnapshot (image, "SampleListenButton", state.name);
        // A second rendering with nothing changed in between must match pixel for pixel, or the
        // stored snapshot would depend on when it was taken.
        EXPECT_TRUE (identical (image, renderComponent (bar))) << state.name;

        // The caption is drawn in its colour, and in none of the other states' colours.
        EXPECT_GT (pixelsNear (image, area, state.ink), 6) << state.name;
        // The dim colour is not searched for as a foreign one. The "sample" image is therefore
        // checked for violet and acid, "input-engine-b" for acid alone and "input-engine-a" for
        // violet alone.
        for (const auto& other : states)
            if (other.ink != state.ink && other.ink != vkDim)
                EXPECT_EQ (pixelsNear (image, area, other.ink), 0) << state.name << " drawn in " << other.name;
    }
}
