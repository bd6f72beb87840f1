// The GUI test kit itself: pointer and keys reach components through the
// window peer, the clock moves only when told, the editor opens on the desktop.
#include "support/ui/ManualClock.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "platform/MessageClock.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** Records what reaches it through the framework's own dispatch. */
struct Target : juce::Component
{
    Target() { setWantsKeyboardFocus (true); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++downs;
        lastMods = e.mods;
        // Overwritten by each press, so it tells about the latest one only.
        popup = e.mods.isPopupMenu();
    }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubles; }
    // Each drag event replaces the value, which leaves the distance between the press and the last
    // held move.
    void mouseDrag (const juce::MouseEvent& e) override { dragged = e.getDistanceFromDragStart(); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        // Summed rather than stored, so a wheel step delivered twice would show.
        wheelY += w.deltaY;
        lastMods = e.mods;
    }
    void mouseEnter (const juce::MouseEvent&) override { entered = true; }
    bool keyPressed (const juce::KeyPress& k) override
    {
        keys << juce::String::charToString (k.getTextCharacter());
        return true;
    }

    int downs = 0, doubles = 0, dragged = 0;
    float wheelY = 0.0f;
    bool popup = false, entered = false;
    juce::ModifierKeys lastMods;
    juce::String keys;
};

// The two children leave a bare margin, so a point such as (5, 5) hits the window itself and none
// of the target's counters move.
struct Window : juce::Component
{
    Window()
    {
        addAndMakeVisible (target);
        addAndMakeVisible (editor);
        setSize (300, 200);
        target.setBounds (20, 20, 100, 100);
        editor.setBounds (150, 20, 120, 24);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    Target target;
    juce::TextEditor editor;
};
} // namespace

// The counters run on through the whole test, so adding or moving a gesture changes the totals
// expected further down.
TEST (GuiTestKit, PointerEventsGoThroughThePeer)
{
    Window window;
    // Declared after the window so that it is destroyed first and takes the window off the desktop
    // while that still exists. The driver needs the peer this creates.
    DesktopWindow onDesktop (window);
    PeerDriver driver (window);
    const auto at = driver.centreOf (window.target);
    EXPECT_EQ (at, juce::Point<int> (70, 70));

    driver.hover (at);
    EXPECT_TRUE (window.target.entered);
    driver.click (at);
    driver.click (at);
    EXPECT_EQ (window.target.downs, 2);
    EXPECT_EQ (window.target.doubles, 0); // separate clicks are far apart in time

    // Both presses also arrive as mouseDown, which takes downs from 2 to 4 while doubles rises by
    // one.
    driver.doubleClick (at);
    EXPECT_EQ (window.target.doubles, 1);

    driver.rightClick (at);
    EXPECT_TRUE (window.target.popup);
    driver.commandClick (at);
    EXPECT_TRUE (window.target.lastMods.isCommandDown());
    // The right click just before left this true, so false shows that the command click arrived as
    // a press of its own.
    EXPECT_FALSE (window.target.popup);

    // Five moves of 6 px each, with the last exactly 30 px from the press.
    driver.drag (at, at + juce::Point<int> (30, 0), 5);
    EXPECT_EQ (window.target.dragged, 30);

    driver.wheel (at, 0.25f, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (window.target.wheelY, 0.25f);
    // The drag's press had left modifiers without Alt here, so it can only have come with the
    // wheel event.
    EXPECT_TRUE (window.target.lastMods.isAltDown());

    driver.click ({ 5, 5 }); // outside the target: hit testing finds the window
    EXPECT_EQ (window.target.downs, 7); // two clicks, a double click, right, command, drag
}

TEST (GuiTestKit, KeysReachTheFocusedComponent)
{
    Window window;
    DesktopWindow onDesktop (window);
    PeerDriver driver (window);
    driver.typeInto (window.editor, "120.5");
    EXPECT_EQ (window.editor.getText(), "120.5");
    // Typing leaves the caret at the end, so backspace removes the 5 and keeps the point.
    driver.keyPress (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (window.editor.getText(), "120.");
}

TEST (GuiTestKit, ManualClockMovesOnlyWhenAdvanced)
{
    {
        ManualClock clock (5000);
        EXPECT_EQ (veskclock::nowMs(), 5000u);
        clock.advance (399);
        EXPECT_EQ (veskclock::nowMs(), 5399u);
    }
    // Past the inner scope the manual clock is gone, and the time must follow the real counter
    // again. The wide margin allows for a slow machine between the two readings.
    const auto real = juce::Time::getMillisecondCounter();
    EXPECT_NEAR ((double) veskclock::nowMs(), (double) real, 1000.0);
}

TEST (GuiTestKit, EditorOpensOnTheDesktopAndPaintsStably)
{
    EditorFixture fixture;
    fixture.showOnDesktop();
    auto& editor = fixture.editor();
    // Stops the test here, since without a peer the editor never opened and the rest would say
    // nothing about a shown window.
    ASSERT_NE (editor.getPeer(), nullptr);
    const auto first = renderComponent (editor);
    writeSnapshot (first, "GuiTestKit", "editor");
    EXPECT_EQ (first.getBounds(), editor.getLocalBounds());
    // No message loop runs between the two renders, so no timer callback can change the editor in
    // between; this is also why the drain comes last.
    EXPECT_TRUE (identical (first, renderComponent (editor)));
    // Runs what the open editor has posted while it still exists, and fails if the queue doesn't
    // get through within the bound.
    EXPECT_TRUE (drainMessages());
}
