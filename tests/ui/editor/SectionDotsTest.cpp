// The header dots, the FILTER dot row and the FX and POST bars through the
// editor window: what each click switches, its undo step and its hit zone.
#include "EditorOnDesktop.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
bool rootFlag (EditorOnDesktop& rig, const char* property)
{
    return (bool) rig.processor().getParameterState().state.getProperty (property, false);
}
} // namespace

TEST (SectionDots, EachBypassClickIsOneNamedUndoStep)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("fxCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& p = rig.processor();
    auto& mirrors = p.rootMirrors();
    auto& driver = *rig.driver;

    // A section bypass: the audio-side flag is set by the click itself, before any poll tick.
    int steps = rig.undoSteps();
    driver.rightClick (rig.centre (panel.sectionDotRect[AmpEnv]));
    EXPECT_TRUE (mirrors.ampEnvBypass.load());
    EXPECT_TRUE (rootFlag (rig, "ampEnvBypass"));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle AMP ENV bypass");
    EXPECT_EQ (rig.undoSteps(), ++steps);

    struct Case
    {
        const char* undoName;
        std::function<void()> click;
        std::function<bool()> switched;
    };
    const Case cases[] = {
        { "Add FILTER 2", [&] { driver.click (rig.centre (panel.addFilterDotRect)); },
          [&] { return mirrors.filter2Active.load(); } },
        { "Toggle FILTER 2 bypass", [&] { driver.rightClick (rig.centre (panel.filterDotRect[1])); },
          [&] { return mirrors.filter2Bypass.load(); } },
        { "Toggle FILTER 1 bypass", [&] { driver.rightClick (rig.centre (panel.filterDotRect[0])); },
          [&] { return mirrors.filter1Bypass.load(); } },
        { "Remove FILTER 2", [&] { driver.commandClick (rig.centre (panel.filterDotRect[1])); },
          [&] { return ! mirrors.filter2Active.load() && ! mirrors.filter2Bypass.load(); } },
        { "Toggle SATURATE bypass", [&] { driver.rightClick (rig.centre (panel.fxDotRect[0])); },
          [&] { return ! (bool) p.getFxRack().bypass[0]; } },
        { "Toggle EFFECTS bypass", [&] { driver.rightClick (rig.centre (panel.sectionDotRect[Effects])); },
          [&] { return mirrors.fxMasterBypass.load(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.undoName);
        c.click();
        EXPECT_TRUE (c.switched());
        EXPECT_EQ (rig.undo().getUndoDescription(), c.undoName);
        EXPECT_EQ (rig.undoSteps(), ++steps);
    }

    // Undo walks back one click at a time: the EFFECTS bypass, then SATURATE.
    ASSERT_TRUE (rig.undo().undo());
    EXPECT_FALSE (mirrors.fxMasterBypass.load());
    EXPECT_FALSE (rootFlag (rig, "fxMasterBypass"));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle SATURATE bypass");
}

TEST (SectionDots, ACtrlClickOnTheFirstFilterDotAndAPlainClickOnAMissingFilterTwoDoNothing)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    const int steps = rig.undoSteps();
    rig.driver->commandClick (rig.centre (panel.filterDotRect[0]));
    EXPECT_EQ (rig.undoSteps(), steps);
    EXPECT_FALSE (rig.processor().rootMirrors().filter1Bypass.load());
    // Filter 2 does not exist: its remove, route and bypass commands change nothing.
    panel.removeFilter2Ui();
    panel.toggleFilterRoute();
    EXPECT_EQ (rig.undoSteps(), steps);
}

TEST (SectionDots, DotZonesAreGrownByThreeAndTheFixedOrderDecidesOverlaps)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    const auto dot = panel.sectionDotRect[AmpEnv];
    ASSERT_FALSE (dot.isEmpty());
    struct Case
    {
        juce::Point<int> point;
        bool hits;
    };
    const Case cases[] = {
        { { dot.getX() - 3, dot.getCentreY() }, true },       // 3 px left
        { { dot.getCentreX(), dot.getY() - 3 }, true },       // 3 px above
        { { dot.getRight() + 2, dot.getCentreY() }, true },   // last pixel of the zone
        { { dot.getRight() + 3, dot.getCentreY() }, false },  // 3 px right of the right edge
        { { dot.getCentreX(), dot.getBottom() + 3 }, false }, // 3 px below the bottom edge
        { { dot.getX() - 4, dot.getCentreY() }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (panel.isBypassOnlyDotAt (c.point), c.hits) << c.point.toString();

    // Through the window, 3 px left of the dot still switches it.
    rig.driver->rightClick (rig.at ({ dot.getX() - 3, dot.getCentreY() }));
    EXPECT_TRUE (rig.processor().rootMirrors().ampEnvBypass.load());

    // Where AMP ENV's and UNISON's zones overlap, AMP ENV (earlier in the order) wins.
    panel.unisonDotRect = dot.translated (4, 0);
    panel.toggleBypassOnlyDotAt ({ dot.getRight() + 1, dot.getCentreY() });
    EXPECT_FALSE (rig.processor().rootMirrors().ampEnvBypass.load());
    EXPECT_FALSE (rig.processor().rootMirrors().unisonBypass.load());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle AMP ENV bypass");
}

TEST (SectionDots, PlayDotFlipsPlayAndAHeaderDoubleClickDoesNotBypassTwice)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    auto* play = rig.processor().getParameterState().getRawParameterValue ("play_on");
    ASSERT_NE (play, nullptr);
    const float before = play->load();
    rig.driver->click (rig.centre (panel.sectionDotRect[Play]));
    EXPECT_NE (play->load() > 0.5f, before > 0.5f);
    rig.flushParameters();
    EXPECT_EQ (rig.undo().getUndoDescription(), "Toggle PLAY");

    // The second click of a double click on a bypass dot does nothing.
    const int steps = rig.undoSteps();
    rig.driver->doubleClick (rig.centre (panel.sectionDotRect[Fm]));
    EXPECT_TRUE (rig.processor().rootMirrors().fmBypass.load());
    EXPECT_EQ (rig.undoSteps(), steps + 1);
}
