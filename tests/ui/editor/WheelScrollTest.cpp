// Scrolling the main panel with the wheel through its window: the step per
// wheel unit, the merging of fast wheel events and the modifiers.
#include "PanelRig.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/common/VeskDiagLog.h"
#include "support/ui/ManualClock.h"
#include "ui/common/VeskPaths.h"

#include <gtest/gtest.h>

using vesktest::ui::ManualClock;

namespace
{
/** The tall panel (every section open) as its own window, seen through a
    700 px viewport as the editor window would set it: the scroll range is a
    given value, not whatever the test display allows. */
struct TallPanel
{
    TallPanel()
    {
        rig.setAllCollapsed (false);
        rig.build();
        panel().maxScrollY = panel().getHeight() - 700;
        window = std::make_unique<vesktest::ui::DesktopWindow> (panel(), juce::Point<int> (0, 0));
        driver = std::make_unique<vesktest::ui::PeerDriver> (panel());
        VeskDiagLog::wheelCounters.content = 0;
    }

    VeskEditorContent& panel() { return *rig.panel; }

    vesktest::ui::PanelRig rig;
    std::unique_ptr<vesktest::ui::DesktopWindow> window;
    std::unique_ptr<vesktest::ui::PeerDriver> driver;
};

/** A point over the panel's own left margin, where no control sits. */
constexpr juce::Point<int> margin { 4, 400 };
} // namespace

TEST (WheelScroll, OneStepIsTheDeltaTimesMinusThreeHundredAndFastEventsMergeIntoOneFlush)
{
    ManualClock clock;
    TallPanel rig;
    auto& panel = rig.panel();
    ASSERT_EQ (panel.scrollY, 0);

    // The first event after a pause scrolls at once.
    rig.driver->wheel (margin, -0.5f);
    EXPECT_EQ (panel.scrollY, 150);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_EQ (panel.lastScrollMs, clock.nowMs());

    // 5 ms later the next one waits for the flush timer, due 12 ms later.
    clock.advance (5);
    rig.driver->wheel (margin, -0.25f);
    EXPECT_EQ (panel.scrollY, 150);
    EXPECT_EQ (panel.pendingScroll, 75.0f);
    ASSERT_TRUE (panel.scrollFlushTimer.isTimerRunning());
    EXPECT_EQ (panel.scrollFlushTimer.getTimerInterval(), 12);

    // A third event inside the window adds to the waiting amount without restarting the timer.
    clock.advance (3);
    rig.driver->wheel (margin, 0.1f);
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
    rig.driver->wheel (margin, -100.0f);
    EXPECT_EQ (panel.scrollY, panel.maxScrollY);
}

TEST (WheelScroll, AgainstALimitNothingWaitsAndModifiersDecide)
{
    ManualClock clock;
    TallPanel rig;
    auto& panel = rig.panel();

    // Up at the top: nothing is stored.
    rig.driver->wheel (margin, 1.0f);
    EXPECT_EQ (panel.scrollY, 0);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_FALSE (panel.scrollFlushTimer.isTimerRunning());

    // A purely sideways movement does nothing.
    clock.advance (50);
    rig.driver->wheel (margin, 0.0f, {}, 1.0f);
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
        rig.driver->wheel (margin, -0.2f, c.mods);
        EXPECT_EQ (panel.scrollY != before, c.scrolls) << c.mods.getRawFlags();
    }
    EXPECT_EQ (panel.scrollY, 60);

    // Down at the bottom: nothing waits either.
    clock.advance (50);
    rig.driver->wheel (margin, -100.0f);
    ASSERT_EQ (panel.scrollY, panel.maxScrollY);
    clock.advance (50);
    rig.driver->wheel (margin, -1.0f);
    EXPECT_EQ (panel.pendingScroll, 0.0f);
    EXPECT_EQ (panel.scrollY, panel.maxScrollY);
}

TEST (WheelScroll, TheTraceWritesTheFirstTwentyEventsAndThenEveryFiftieth)
{
    ManualClock clock;
    TallPanel rig;
    for (int i = 0; i < 50; ++i)
    {
        clock.advance (20);
        rig.driver->wheel (margin, 1.0f); // at the top: each one a no-op, each one counted
    }
    const auto trace = VeskPaths::productDir().getChildFile ("vesk_diag.txt").loadFileAsString();
    EXPECT_TRUE (trace.contains ("WHEEL-CONTENT #20 NO-OP(at limit) "));
    EXPECT_FALSE (trace.contains ("WHEEL-CONTENT #21 "));
    EXPECT_FALSE (trace.contains ("WHEEL-CONTENT #49 "));
    EXPECT_TRUE (trace.contains ("WHEEL-CONTENT #50 NO-OP(at limit) "));
    EXPECT_TRUE (trace.contains (" maxScrollY=" + juce::String (rig.panel().maxScrollY) + " scrollY 0->0 pending=0"));
}
