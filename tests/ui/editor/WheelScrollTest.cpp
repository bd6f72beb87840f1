// Scrolling the main panel with the wheel in the editor window: the step per
// wheel unit, the merging of fast wheel events and the modifiers.
#include "EditorOnDesktop.h"
#include "support/ui/ManualClock.h"
#include "ui/common/VeskPaths.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::ManualClock;

namespace
{
/** A tall panel (every section open) in a window capped by the display. */
VeskEditorContent& openTall (EditorOnDesktop& rig)
{
    rig.setAllCollapsed (false);
    auto& panel = rig.open();
    EXPECT_GT (panel.maxScrollY, 600);
    return panel;
}

/** A point of the window over the panel's own left margin, where no control sits. */
juce::Point<int> margin (EditorOnDesktop& rig) { return rig.at ({ 4, 400 }); }
} // namespace

TEST (WheelScroll, OneStepIsTheDeltaTimesMinusThreeHundredAndFastEventsMergeIntoOneFlush)
{
    ManualClock clock;
    EditorOnDesktop rig;
    auto& panel = openTall (rig);
    ASSERT_EQ (panel.scrollY, 0);

    // The first event after a pause scrolls at once.
    rig.driver->wheel (margin (rig), -0.5f);
    EXPECT_EQ (panel.scrollY, 150);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_EQ (panel.lastScrollMs, clock.nowMs());

    // 5 ms later the next one waits for the flush timer, due 12 ms later.
    clock.advance (5);
    rig.driver->wheel (margin (rig), -0.25f);
    EXPECT_EQ (panel.scrollY, 150);
    EXPECT_EQ (panel.pendingScroll, 75.0f);
    ASSERT_TRUE (panel.scrollFlushTimer.isTimerRunning());
    EXPECT_EQ (panel.scrollFlushTimer.getTimerInterval(), 12);

    // A third event inside the window adds to the waiting amount without restarting the timer.
    clock.advance (3);
    rig.driver->wheel (margin (rig), 0.1f);
    EXPECT_EQ (panel.scrollY, 150);
    EXPECT_EQ (panel.pendingScroll, 45.0f);
    EXPECT_EQ (panel.scrollFlushTimer.getTimerInterval(), 12);

    clock.advance (9);
    panel.scrollFlushTimer.timerCallback();
    EXPECT_EQ (panel.scrollY, 195);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_FALSE (panel.scrollFlushTimer.isTimerRunning());

    // A flush that would pass the end is clamped to it.
    clock.advance (100);
    rig.driver->wheel (margin (rig), -100.0f);
    EXPECT_EQ (panel.scrollY, panel.maxScrollY);
}

TEST (WheelScroll, AgainstALimitNothingWaitsAndModifiersDecide)
{
    ManualClock clock;
    EditorOnDesktop rig;
    auto& panel = openTall (rig);

    // Up at the top: nothing is stored.
    rig.driver->wheel (margin (rig), 1.0f);
    EXPECT_EQ (panel.scrollY, 0);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_FALSE (panel.scrollFlushTimer.isTimerRunning());

    // A purely sideways movement does nothing.
    clock.advance (50);
    rig.driver->wheel (margin (rig), 0.0f, {}, 1.0f);
    EXPECT_EQ (panel.scrollY, 0);

    // Ctrl (and Alt) keep the page still; Shift alone scrolls it.
    struct Case
    {
        juce::ModifierKeys mods;
        bool scrolls;
    };
    const Case cases[] = { { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), false },
                           { juce::ModifierKeys (juce::ModifierKeys::altModifier), false },
                           { juce::ModifierKeys (juce::ModifierKeys::shiftModifier), true } };
    for (const auto& c : cases)
    {
        clock.advance (50);
        const int before = panel.scrollY;
        rig.driver->wheel (margin (rig), -0.2f, c.mods);
        EXPECT_EQ (panel.scrollY != before, c.scrolls) << c.mods.getRawFlags();
    }
    EXPECT_EQ (panel.scrollY, 60);

    // Down at the bottom: nothing waits either.
    clock.advance (50);
    rig.driver->wheel (margin (rig), -100.0f);
    ASSERT_EQ (panel.scrollY, panel.maxScrollY);
    clock.advance (50);
    rig.driver->wheel (margin (rig), -1.0f);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_EQ (panel.scrollY, panel.maxScrollY);
}

TEST (WheelScroll, TheTraceWritesTheFirstTwentyEventsAndThenEveryFiftieth)
{
    ManualClock clock;
    EditorOnDesktop rig;
    openTall (rig);
    for (int i = 0; i < 50; ++i)
    {
        clock.advance (20);
        rig.driver->wheel (margin (rig), 1.0f); // at the top: each one a no-op, each one counted
    }
    const auto trace = VeskPaths::productDir().getChildFile ("vesk_diag.txt").loadFileAsString();
    EXPECT_TRUE (trace.contains ("WHEEL-CONTENT #20 NO-OP(at limit) "));
    EXPECT_FALSE (trace.contains ("WHEEL-CONTENT #21 "));
    EXPECT_FALSE (trace.contains ("WHEEL-CONTENT #49 "));
    EXPECT_TRUE (trace.contains ("WHEEL-CONTENT #50 NO-OP(at limit) "));
    EXPECT_TRUE (trace.contains (" maxScrollY=" + juce::String (rig.panel().maxScrollY) + " scrollY 0->0 pending=0"));
}
