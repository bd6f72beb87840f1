/*
 * Asks the panel for its help text at single points and compares the answer with what is painted
 * there. Each test sets the rig up, builds the panel and renders it once before it reads any
 * rectangle, because the paint itself lays some of them out. After that, parameters and toggles
 * change without another paint, so the text has to follow the present state and not the picture.
 * The route dots also need their section masks refreshed first.
 */
#include "support/ui/Snapshot.h"
#include "processor/params/ModTargets.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

using vesktest::ui::PanelRig;

TEST (PaintedAreaHelp, AreasAnswerInTheirOrderWithTheNearMargin)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    rig.setActiveSlots ({ 0, 1 });
    auto& panel = rig.build();
    vesktest::ui::renderComponent (panel); // the painted areas are laid out by the paint too
    const auto dot = panel.modDotRect[0];
    // An area that was not laid out is empty, and its centre would probe some unrelated point, so
    // the test stops here.
    ASSERT_FALSE (dot.isEmpty());
    const auto lock = panel.lockIconRect[3];
    const auto header = panel.sectionHeaderRect[1];
    ASSERT_FALSE (header.isEmpty());

    // Only the beginning of each text is compared, so its wording may grow at the end. An empty
    // beginning means that no help at all may come.
    const struct
    {
        const char* what;
        juce::Point<int> at;
        const char* begins;
    } cases[] = {
        { "MOD dot", dot.getCentre(), "Click to focus this modulator." },
        { "MOD dot, 3 px out", dot.getTopLeft() - juce::Point<int> (3, 3), "Click to focus this modulator." },
        { "lock of AMP", lock.getCentre(), "Click to lock/unlock AMP - a locked section keeps its current state" },
        { "FILTER header", { header.getRight() - 2, header.getCentreY() }, "Click to collapse or expand the FILTER section." },
        { "background", { panel.getWidth() - 2, panel.getHeight() - 2 }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = panel.paintedAreaHelp (c.at);
        // Needs its own branch, because every string starts with the empty string and the check
        // below would pass for any text.
        if (juce::String (c.begins).isEmpty())
            EXPECT_TRUE (text.isEmpty()) << text;
        else
            EXPECT_TRUE (text.startsWith (c.begins)) << text;
    }
    // The margin ends at 3 px: for a dot with its corner at (50, 20), (47, 17) still answers and
    // (46, 20) does not. Another area may answer there, so only the dot's own text is refused.
    EXPECT_FALSE (panel.paintedAreaHelp (dot.getTopLeft() - juce::Point<int> (4, 0)).startsWith ("Click to focus this"));
}

TEST (PaintedAreaHelp, PlaySlotsAreNamedByNumberOrByTheirTriggerNote)
{
    PanelRig rig;
    rig.setAllCollapsed (false);
    rig.setParam ("play_on", 1.0f);
    auto& panel = rig.build();
    vesktest::ui::renderComponent (panel);
    const auto cell = panel.playSlotRect[2];
    ASSERT_FALSE (cell.isEmpty());

    // At -1 the cells go by number, so index 2 is "3"; at 4 they go by note, counted in semitones
    // from C, so the same index is "D".
    rig.setParam ("play_triggeroctave", -1.0f);
    EXPECT_EQ (rig.processor().playSlotLabel (2), "3");
    EXPECT_TRUE (panel.paintedAreaHelp (cell.getCentre()).startsWith ("SLOT 3. Slots are labeled 1-12"));
    rig.setParam ("play_triggeroctave", 4.0f);
    EXPECT_EQ (rig.processor().playSlotLabel (2), "D");
    EXPECT_TRUE (panel.paintedAreaHelp (cell.getCentre()).startsWith ("SLOT D. Slots are"));
    // Octave 0 already names by note, so the change to numbers lies below it.
    EXPECT_EQ (VeskAudioProcessor::playSlotLabelFor (11, 0), "B");
}

TEST (PaintedAreaHelp, RouteDotsOfACollapsedSectionNameTheirSlotWhileShowAllIsOn)
{
    PanelRig rig;
    rig.setAllCollapsed (true);
    rig.setActiveSlots ({ 0 });
    rig.processor().setRouting (0, vesktargets::modTargetIndex ("cutoff"), 0.5f);
    auto& panel = rig.build();
    vesktest::ui::renderComponent (panel);
    const auto header = panel.sectionHeaderRect[1];
    ASSERT_FALSE (header.isEmpty());
    const juce::Point<int> firstDot { 1, header.getCentreY() }; // slot 1's dot sits at the header's left edge

    // Without a notification the button's click handling does not run, so the masks have to be
    // refreshed by hand before the question.
    panel.showAllButton.setToggleState (true, juce::dontSendNotification);
    panel.refreshSectionModMasks();
    EXPECT_EQ (panel.paintedAreaHelp (firstDot), "MOD 1 routes to this section.");

    panel.showAllButton.setToggleState (false, juce::dontSendNotification);
    panel.refreshSectionModMasks();
    // The point still lies on the header, which may answer with its own help, so only the route
    // text is ruled out.
    EXPECT_FALSE (panel.paintedAreaHelp (firstDot).contains ("routes to this section"));
}
