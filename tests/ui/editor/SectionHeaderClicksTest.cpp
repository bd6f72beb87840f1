// Clicking a section header in the editor window opens and closes the section.
#include "EditorOnDesktop.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

// All cases share one editor, so each pass must close the section it opened: the next one measures
// its closed height from what is left.
TEST (SectionHeaderClicks, EachClosedSectionOpensAndClosesFromItsHeader)
{
    struct Case
    {
        int section;
        const char* key;
        // Gives a control that must be showing once the section is open. It is null for sections
        // whose open body is proved by a non-empty rectangle instead.
        juce::Component* (*bodyControl) (VeskEditorContent&);
    };
    // These are the sections that start closed; one that starts open would stop the test at the
    // first assertion in the loop.
    const Case cases[] = {
        { Fm, "fmCollapsed", [] (VeskEditorContent& p) -> juce::Component* { return &p.fmKnobs[0]; } },
        { Play, "playCollapsed", nullptr },
        { AmpEnv, "ampCollapsed", [] (VeskEditorContent& p) -> juce::Component* { return &p.ampKnobs[0]; } },
        { Filter, "filterCollapsed", [] (VeskEditorContent& p) -> juce::Component* { return &p.filterPanels[0].cutoffKnob; } },
        { Modulation, "lfoCollapsed", [] (VeskEditorContent& p) -> juce::Component* { return &p.modDrawer; } },
        { Effects, "fxCollapsed", nullptr },
        { Post, "postCollapsed", nullptr },
    };

    EditorOnDesktop rig;
    auto& panel = rig.open();
    auto& state = rig.processor().getParameterState().state;
    const int stepsBefore = rig.undoSteps();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        ASSERT_TRUE (panel.sectionCollapsed[(size_t) c.section]);
        const int closedHeight = panel.getHeight();
        // A copy, so it keeps the position from before the click even after the layout has
        // changed.
        const auto header = panel.sectionHeaderRect[(size_t) c.section];
        rig.driver->click (rig.at ({ header.getX() + 6, header.getCentreY() }));

        EXPECT_FALSE (panel.sectionCollapsed[(size_t) c.section]);
        EXPECT_FALSE ((bool) state.getProperty (c.key));
        // The fallback of -1 makes a key that was never written fail, both here and in the check
        // for 1 after closing.
        EXPECT_EQ (rig.processor().settings().getInt (c.key, -1), 0);
        EXPECT_GT (panel.getHeight(), closedHeight);
        if (c.bodyControl != nullptr)
            EXPECT_TRUE (c.bodyControl (panel)->isShowing());
        else
            EXPECT_FALSE ((c.section == Effects ? panel.fxBarRect
                           : c.section == Post  ? panel.postBarRect
                                                : panel.playBodyRect)
                              .isEmpty());

        // The poll agrees with what the click stored and does not undo it.
        rig.tick();
        EXPECT_FALSE (panel.sectionCollapsed[(size_t) c.section]);

        // The y position is read again from the current layout, while x comes from the earlier
        // copy.
        rig.driver->click (rig.at ({ header.getX() + 6, panel.sectionHeaderRect[(size_t) c.section].getCentreY() }));
        EXPECT_TRUE (panel.sectionCollapsed[(size_t) c.section]);
        EXPECT_EQ (rig.processor().settings().getInt (c.key, -1), 1);
        EXPECT_EQ (panel.getHeight(), closedHeight);
    }
    // Opening and closing sections is a view change, never an undo step.
    EXPECT_EQ (rig.undoSteps(), stepsBefore);
}

TEST (SectionHeaderClicks, SnapshotOfAmpEnvOpenedByAClick)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    const auto header = panel.sectionHeaderRect[AmpEnv];
    // Rendered before the click, as the height that the opened panel has to exceed.
    const auto closed = vesktest::ui::renderComponent (panel);
    rig.driver->click (rig.at ({ header.getX() + 6, header.getCentreY() }));
    ASSERT_FALSE (panel.sectionCollapsed[AmpEnv]);

    const auto image = vesktest::ui::renderComponent (panel);
    vesktest::ui::writeSnapshot (image, "SectionHeaderClicks", "amp_env_opened");
    EXPECT_EQ (image.getWidth(), 900);
    EXPECT_EQ (image.getHeight(), panel.getHeight());
    EXPECT_GT (image.getHeight(), closed.getHeight());

    // The opened body carries the AMP ENV knobs and their display: ink below the header.
    const auto body = juce::Rectangle<int> (16, header.getBottom(), 868, 110);
    // Sampled at x = 4, in the margin left of the body area, which starts at 16 and is 900 - 2 *
    // 16 = 868 px wide.
    const auto background = image.getPixelAt (4, header.getBottom() + 2);
    EXPECT_GT (vesktest::ui::countInk (image, body, background), 2000);
    // Here the corner pixel of the knob's own bounds serves as background, so what is counted is
    // whatever differs from that corner.
    const auto knob = panel.ampKnobs[0].getBoundsInParent();
    EXPECT_GT (vesktest::ui::countInk (image, knob, image.getPixelAt (knob.getX(), knob.getY())), 40);
}
