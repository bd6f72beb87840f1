// Where modulation sits that the panel does not otherwise show: dormant
// routings on the type selectors, the slots routed into collapsed sections,
// and the slots routed to the PATTERN window's knobs around PLAY's EDIT.
#include "PanelRig.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

#include <functional>

using vesktest::ui::PanelRig;

namespace
{
int target (const char* id) { return vesktargets::modTargetIndex (id); }

// Three active slots and a built panel are the common start. The markers are refreshed by the
// panel's timer, so tick() calls timerCallback directly and a test never waits for real time.
// showAll sets the button silently and then ticks, which means the poll has to pick up the
// button's state by itself.
struct MarkerRig : PanelRig
{
    MarkerRig()
    {
        setActiveSlots ({ 0, 1, 2 });
        build();
    }
    void route (int slot, const char* id, float depth) { processor().setRouting (slot, target (id), depth); }
    void tick() { panel->timerCallback(); }
    void showAll (bool on)
    {
        panel->showAllButton.setToggleState (on, juce::dontSendNotification);
        tick();
    }
};
} // namespace

TEST (ModMarkers, FxTypeSelectorsStarTheTypesWhoseKnobsCarryDormantRoutings)
{
    MarkerRig rig;
    auto& grind = rig.panel->fxModules[1];
    ASSERT_TRUE (grind.hasType);
    // Taken before anything is routed, so later comparisons show that the note is added to this
    // text and fully removed again, not piled up tick after tick.
    const auto base = rig.panel->helpTextOf (grind.typeCombo);
    rig.setParam ("fxGrind_type", 0.0f); // FOLDBACK

    struct Case
    {
        float depth;
        bool starred;
    };
    // A depth of exactly 0.000001 does not count; 0.0001 does.
    for (const auto& c : { Case { 0.000001f, false }, Case { 0.0001f, true }, Case { -0.5f, true } })
    {
        SCOPED_TRACE (c.depth);
        // Slot 1 and its target stay the same in each round, so a new depth replaces the previous
        // one. The sign does not matter: -0.5 counts as much as a positive depth.
        rig.route (1, "fxGrind_bits", c.depth);
        rig.tick();
        EXPECT_EQ (grind.typeCombo.getItemText (3), c.starred ? "BITCRUSH  *" : "BITCRUSH");
        EXPECT_EQ (grind.typeCombo.getItemText (0), "FOLDBACK");
        EXPECT_EQ (grind.typeCaption.getText(), grind.typeCaptionText + (c.starred ? " *" : ""));
        EXPECT_EQ (rig.panel->helpTextOf (grind.typeCombo),
                   c.starred ? base + "  1 MOD ON BITCRUSH KNOBS (DORMANT)." : base);
        // Rewriting the item texts for the star must leave the selection alone; FOLDBACK stays
        // chosen.
        EXPECT_EQ (grind.typeCombo.getSelectedItemIndex(), 0);
    }

    // A bypassed routing still counts; two slots make a plural note.
    rig.processor().setRoutingBypass (1, target ("fxGrind_bits"), true);
    // Slot 1 still has its bypassed routing on the bits knob, so together with slot 2 on the
    // downsample knob the note counts two.
    rig.route (2, "fxGrind_downsample", 0.4f);
    rig.tick();
    EXPECT_TRUE (rig.panel->helpTextOf (grind.typeCombo).endsWith ("2 MODS ON BITCRUSH KNOBS (DORMANT)."));

    // Under BITCRUSH those knobs are awake: every mark goes.
    rig.setParam ("fxGrind_type", 3.0f);
    rig.tick();
    EXPECT_EQ (grind.typeCombo.getItemText (3), "BITCRUSH");
    EXPECT_EQ (grind.typeCaption.getText(), grind.typeCaptionText);
    EXPECT_EQ (rig.panel->helpTextOf (grind.typeCombo), base);
}

TEST (ModMarkers, FilterTypeStarsResoOnlyForAFilterThatExists)
{
    MarkerRig rig;
    rig.route (0, "filtreso_damp", 0.5f);
    rig.route (1, "f2_filtreso_damp", 0.5f);
    rig.tick();
    auto& f1 = rig.panel->filterPanels[0];
    auto& f2 = rig.panel->filterPanels[1];
    EXPECT_EQ (f1.typeCombo.getItemText (9), "RESO  *");
    EXPECT_EQ (f1.captions[7].getText(), "TYPE *");
    EXPECT_TRUE (rig.panel->helpTextOf (f1.typeCombo).endsWith ("  1 MOD ON RESO KNOBS (DORMANT)."));
    // Both filters got the same routing, so the missing star on filter 2 can only be put down to
    // its being inactive if this holds.
    ASSERT_FALSE (rig.processor().rootMirrors().filter2Active.load());
    EXPECT_EQ (f2.typeCombo.getItemText (9), "RESO");
    EXPECT_EQ (f2.captions[7].getText(), "TYPE");

    rig.setParam ("filttype", 9.0f);
    rig.tick();
    EXPECT_EQ (f1.typeCombo.getItemText (9), "RESO");
    EXPECT_EQ (f1.captions[7].getText(), "TYPE");
}

TEST (ModMarkers, EachValueACountReadsMovesTheStarsOnTheNextTick)
{
    MarkerRig rig;
    rig.setParam ("fxGrind_type", 0.0f); // FOLDBACK: the BITCRUSH knobs sleep
    rig.setParam ("fxRez_mode", 4.0f);   // SIDECHAIN: the root sleeps unless SNAP follows the scale
    rig.setParam ("fxRez_snap", 0.0f);
    rig.route (1, "fxGrind_bits", 0.5f);
    rig.route (1, "fxRez_root", 0.5f);
    rig.route (0, "f2_filtreso_damp", 0.5f);
    rig.tick();
    const auto& panel = *rig.panel;
    // Joining the three item texts into one string makes each step check that its own star moved
    // and that the other two stayed.
    const auto stars = [&panel] {
        return panel.fxModules[1].typeCombo.getItemText (3) + "|" + panel.fxModules[6].typeCombo.getItemText (1) + "|"
               + panel.filterPanels[1].typeCombo.getItemText (9);
    };
    ASSERT_EQ (stars(), "BITCRUSH  *|ROOT  *|RESO");

    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const char* stars;
    };
    // The steps build on each other, so their order matters. Slot 1 carries the BITCRUSH and ROOT
    // routings, so removing it clears both stars, and bringing it back restores them without
    // routing again. Slot 0 holds the filter 2 routing all along, but its star appears only in the
    // last step, when the filter exists.
    const Step steps[] = {
        { "the routing slot removed", [&] { rig.setActiveSlots ({ 0, 2 }); }, "BITCRUSH|ROOT|RESO" },
        { "the routing slot back", [&] { rig.setActiveSlots ({ 0, 1, 2 }); }, "BITCRUSH  *|ROOT  *|RESO" },
        { "SNAP follows the scale", [&] { rig.setParam ("fxRez_snap", 2.0f); }, "BITCRUSH  *|ROOT|RESO" },
        { "filter 2 added", [&] { rig.processor().setFilter2Active (true, nullptr); }, "BITCRUSH  *|ROOT|RESO  *" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.change);
        step.apply();
        rig.tick();
        EXPECT_EQ (stars(), step.stars);
    }
}

TEST (ModMarkers, CollapsedHeadersCarryTheSlotsRoutedIntoTheirSection)
{
    MarkerRig rig;
    auto& panel = *rig.panel;
    rig.route (0, "cutoff", 0.5f);
    rig.route (1, "cutoff", 0.5f);
    rig.processor().setRoutingBypass (1, target ("cutoff"), true);
    rig.route (2, "keytrack", 0.3f); // the key-track knob sits in FILTER
    rig.route (2, "hb_amt", 0.3f);   // the H-BODY knobs in CONTROLS
    rig.route (0, "play_gate", 0.2f);

    rig.showAll (false);
    // The routings are already in place here, so the zeros come from SHOW ALL being off and not
    // from a lack of modulation.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (panel.sectionModMask[(size_t) i], 0) << i;

    rig.showAll (true);
    // Bit n stands for slot n. Slots 0 and 1 reach FILTER through the cutoff and slot 2 through
    // the key tracking, which gives 0b111. The live mask leaves out bypassed slot 1, hence 0b101.
    EXPECT_EQ (panel.sectionModMask[Filter], 0b111);
    EXPECT_EQ (panel.sectionLiveModMask[Filter], 0b101) << "a bypassed routing keeps a dim mark";
    EXPECT_EQ (panel.sectionModMask[Controls], 0b100);
    EXPECT_EQ (panel.sectionModMask[Play], 0b001);
    EXPECT_EQ (panel.sectionModMask[Effects], 0);

    // A routing under the threshold counts for nothing.
    rig.route (0, "play_gate", 0.001f);
    // The limit is higher here than for the type stars: a depth of 0.001 drops out of the section
    // mask, while 0.0001 was enough to star a type.
    rig.tick();
    EXPECT_EQ (panel.sectionModMask[Play], 0);
}

TEST (ModMarkers, EditButtonOutlinesAndHelpFollowTheSlotsRoutedToPatternKnobs)
{
    MarkerRig rig;
    auto& panel = *rig.panel;
    const juce::String base = "EDIT - open the PATTERN window: step-grid editor for the PATTERN graph, all 13 lanes, "
                              "and the 12-slot bank (shortcut P).";
    // Slot 2 becomes the shown slot, so with SHOW ALL off the outline mask holds bit 2 alone,
    // although slot 0 is routed to the same knob.
    panel.setFocusedLfo (2);
    rig.route (0, "play_lock", 0.5f);
    rig.route (2, "play_lock", 0.5f);
    rig.showAll (false);
    EXPECT_EQ (panel.patternModMask, 0b100) << "SHOW ALL off: the shown slot only";
    // The help text names every routed slot whatever SHOW ALL says, counting from one: slots 0 and
    // 2 read as MOD 1 and MOD 3.
    EXPECT_EQ (panel.playEditButton.getTooltip(), base + "  MOD 1, MOD 3 route to knobs in this window.");
    EXPECT_EQ (panel.helpTextOf (panel.playEditButton), panel.playEditButton.getTooltip());

    rig.showAll (true);
    EXPECT_EQ (panel.patternModMask, 0b101);
    EXPECT_EQ (panel.patternLiveModMask, 0b101);
    rig.processor().setRoutingBypass (0, target ("play_lock"), true);
    rig.tick();
    // The bypass takes slot 0 out of the live mask, 0b101 to 0b100.
    EXPECT_EQ (panel.patternLiveModMask, 0b100);

    // A depth of zero takes the slot out of the list. With one slot left the sentence turns
    // singular, and with none the tooltip is the base text again.
    rig.route (0, "play_lock", 0.0f);
    rig.tick();
    EXPECT_EQ (panel.playEditButton.getTooltip(), base + "  MOD 3 routes to knobs in this window.");
    rig.route (2, "play_lock", 0.0f);
    rig.tick();
    EXPECT_EQ (panel.playEditButton.getTooltip(), base);
    EXPECT_EQ (panel.patternModMask, 0);
}
