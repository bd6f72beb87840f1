// The main panel's section stack: collapse flags and where they live, the
// section heights with their optional rows, and the MOD drawer height that the
// stack, the layout pass and the drawer share.
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using vesktest::ui::PanelRig;
} // namespace

// The state tree and the settings file are checked after each toggle, and the panel's height once
// a section is back at its default.
TEST (SectionStack, DefaultsExpandWavetableControlsAndEnginesAndEachToggleIsStoredInBothPlaces)
{
    PanelRig rig;
    auto& panel = rig.build();
    // True means collapsed, so indexes 3, 4 and 5 are the open sections.
    const bool expected[10] = { true, true, true, false, false, false, true, true, true, true };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (panel.sectionCollapsed[(size_t) i], expected[i]) << VeskEditorContent::collapseKey (i);
    EXPECT_EQ (panel.getWidth(), 900);
    EXPECT_EQ (panel.getHeight(), 975);

    auto& state = rig.processor().getParameterState().state;
    auto& settings = rig.processor().settings();
    for (int i = 0; i < 10; ++i)
    {
        const auto* key = VeskEditorContent::collapseKey (i);
        // Away from the default first, then back to it, so both calls are real changes and each
        // section ends as it began.
        for (bool collapsed : { ! expected[i], expected[i] })
        {
            panel.setSectionCollapsed (i, collapsed);
            // The type is checked first because a missing property would also read as false once
            // cast to bool.
            ASSERT_TRUE (state.getProperty (key).isBool()) << key;
            EXPECT_EQ ((bool) state.getProperty (key), collapsed) << key;
            EXPECT_EQ (settings.getInt (key, -1), collapsed ? 1 : 0) << key;
        }
        // Toggled twice: the height is back exactly.
        EXPECT_EQ (panel.getHeight(), 975) << key;
    }

    // A panel built later restores the flags from the state tree.
    panel.setSectionCollapsed (Fm, false);
    // FM and ENGINES are both set against their defaults, so a rebuilt panel that ignored the
    // stored flags would fail on either.
    panel.setSectionCollapsed (Engines, true);
    auto& rebuilt = rig.build();
    EXPECT_FALSE (rebuilt.sectionCollapsed[Fm]);
    EXPECT_TRUE (rebuilt.sectionCollapsed[Engines]);
    EXPECT_EQ (rebuilt.getHeight(), rebuilt.totalHeight());
}

TEST (SectionStack, HeightsOfTheWholeColumnAndOfTheOptionalRows)
{
    struct Case
    {
        const char* name;
        bool allExpanded;
        float hbAmount, bodyMix;
        int filterType;
        int expectedHeight;
    };
    // The optional rows add up independently: 99 for BODY, 99 for RESO and 102 for H-BODY, so all
    // three give 2262 + 300 = 2562. Filter type 9 brings the RESO row in these cases and type 0
    // does not. With everything collapsed the rows add nothing and 282 remains.
    const Case cases[] = {
        { "all expanded, no optional rows", true, 0.0f, 0.0f, 0, 2262 },
        { "BODY row", true, 0.0f, 0.5f, 0, 2262 + 99 },
        { "RESO row", true, 0.0f, 0.0f, 9, 2262 + 99 },
        { "BODY and RESO rows", true, 0.0f, 0.5f, 9, 2262 + 198 },
        { "H-BODY row", true, 0.5f, 0.0f, 0, 2262 + 102 },
        { "every row", true, 0.5f, 0.5f, 9, 2262 + 300 },
        { "all collapsed, rows do not count", false, 0.5f, 0.5f, 9, 282 },
    };
    for (const auto& c : cases)
    {
        PanelRig rig;
        // The flags and parameters are in place before build(), so the first height already
        // includes the rows.
        rig.setAllCollapsed (! c.allExpanded);
        rig.setParam ("hb_amt", c.hbAmount);
        rig.setParam ("body_mix", c.bodyMix);
        rig.setParam ("filttype", (float) c.filterType);
        auto& panel = rig.build();
        EXPECT_EQ (panel.totalHeight(), c.expectedHeight) << c.name;
        EXPECT_EQ (panel.getHeight(), c.expectedHeight) << c.name;

        // Collapsing and expanding any section twice restores the height exactly.
        for (int i = 0; i < 10; ++i)
        {
            const bool was = panel.sectionCollapsed[(size_t) i];
            panel.setSectionCollapsed (i, ! was);
            // Guards the check after it: a toggle that did nothing would leave the height
            // unchanged and let the restored height pass on its own.
            EXPECT_NE (panel.getHeight(), c.expectedHeight) << c.name << " section " << i;
            panel.setSectionCollapsed (i, was);
            EXPECT_EQ (panel.getHeight(), c.expectedHeight) << c.name << " section " << i;
        }
    }
}

// The values 0 and 0.01 only bracket the threshold. Each pair gets a panel of its own, so the rows
// are decided while building and not by a later poll.
TEST (SectionStack, BodyRowsNeedMoreThanTheThreshold)
{
    PanelRig rig;
    rig.setParam ("hb_amt", 0.0f);
    rig.setParam ("body_mix", 0.0f);
    auto& quiet = rig.build();
    EXPECT_FALSE (quiet.harmonicBodyShown);
    EXPECT_FALSE (quiet.bodyFilterShown);

    rig.setParam ("hb_amt", 0.01f);
    rig.setParam ("body_mix", 0.01f);
    auto& shown = rig.build();
    EXPECT_TRUE (shown.harmonicBodyShown);
    EXPECT_TRUE (shown.bodyFilterShown);
}

TEST (SectionStack, DrawerHeightBySourceFunctionInputBAndChainView)
{
    using tarvol::SourceType;
    struct Case
    {
        SourceType source;
        int func, inputB;
        bool chainOpen;
        int drawer;
    };
    // Three heights occur: 191 for the plain drawer, 302 with the chain view and 346 when the
    // input B row adds 44 px. An xy source has the chain height even with chainOpen false. Input B
    // counts only while the chain part is there, its type is not 0 and the function uses it:
    // function 2 with type 1 gives 346, but functions 5 and 10 stay at 302.
    const Case cases[] = {
        { SourceType::lfo, 0, 0, false, 191 },  { SourceType::lfo, 2, 1, false, 191 },
        { SourceType::step, 4, 1, false, 191 }, { SourceType::lfo, 0, 0, true, 302 },
        { SourceType::lfo, 2, 0, true, 302 },   { SourceType::lfo, 2, 1, true, 346 },
        { SourceType::lfo, 5, 1, true, 302 },   { SourceType::xy, 0, 0, false, 302 },
        { SourceType::xy, 2, 1, false, 346 },   { SourceType::xy, 2, 0, false, 302 },
        { SourceType::xy, 1, 3, true, 346 },    { SourceType::xy, 10, 1, false, 302 },
    };
    PanelRig rig;
    // Leaves MODULATION as the one open section, so the total height varies with the drawer alone.
    // Its flag is cleared after the others are set and before the panel is built.
    rig.setAllCollapsed (true);
    rig.processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
    auto& panel = rig.build();
    auto& slot = rig.processor().getModEngine().slots[4];
    slot.active = true;
    // The drawer is sized for the focused slot, so focus has to be on the slot that the loop
    // rewrites.
    panel.setFocusedLfo (4);

    for (const auto& c : cases)
    {
        slot.source = c.source;
        slot.func = c.func;
        slot.inputBType = c.inputB;
        panel.modChainOpen = c.chainOpen;
        panel.setBounds (0, 0, 900, panel.totalHeight());
        // The slot fields were written directly, and setBounds() does not call resized() when the
        // size stays the same, as between the first two cases. The explicit call makes sure the
        // drawer is laid out for this case.
        panel.resized();
        const auto label = "source " + std::to_string ((int) c.source) + " func " + std::to_string (c.func)
                           + " inputB " + std::to_string (c.inputB) + " chain " + std::to_string (c.chainOpen);
        // For the first case the total is 282 + 191 + 6 = 479 px, and for a 346 px drawer it is
        // 634 px.
        EXPECT_EQ (panel.modDrawerHeight(), c.drawer) << label;
        // Nine collapsed sections, the MODULATION header, the drawer and its gap.
        EXPECT_EQ (panel.totalHeight(), 282 + c.drawer + 6) << label;
        EXPECT_EQ (panel.modDrawer.getHeight(), c.drawer) << label;
        EXPECT_EQ (panel.modDrawer.getY(), panel.sectionHeaderRect[Modulation].getBottom()) << label;
        // The EFFECTS header follows the drawer and its 6 px gap.
        EXPECT_EQ (panel.sectionHeaderRect[Effects].getY(), panel.modDrawer.getBottom() + 6) << label;
    }
}

TEST (SectionStack, PreviewedSlotSizesTheDrawerInsteadOfTheFocusedOne)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& slots = rig.processor().getModEngine().slots;
    // One slot with an lfo source and one with xy, so the height alone, 191 or 302, tells which
    // slot sized the drawer.
    slots[0].source = tarvol::SourceType::lfo;
    slots[3].active = true;
    slots[3].source = tarvol::SourceType::xy;
    panel.setFocusedLfo (0);
    EXPECT_EQ (panel.modDrawerHeight(), 191);
    panel.previewSlot = 3;
    EXPECT_EQ (panel.modDrawerHeight(), 302);
    panel.setFocusedLfo (0);  // focusing clears the preview
    EXPECT_EQ (panel.previewSlot, -1);
    EXPECT_EQ (panel.modDrawerHeight(), 191);
}

TEST (SectionStack, VisibilityFollowsTheFlagsAndEngineDimmingFollowsTheMode)
{
    PanelRig rig;
    // Brings up the H-BODY row, so the test can show that it disappears together with CONTROLS.
    rig.setParam ("hb_amt", 0.5f);
    auto& panel = rig.build();
    EXPECT_TRUE (panel.controlKnobs[0].isVisible());
    EXPECT_TRUE (panel.hbodyKnobs[0].isVisible());
    EXPECT_TRUE (panel.engineKnobs[1][7].isVisible());
    EXPECT_FALSE (panel.modDrawer.isVisible());
    EXPECT_FALSE (panel.fmKnobs[0].isVisible());
    EXPECT_FALSE (panel.bodyKnobs[0].isVisible());

    panel.setSectionCollapsed (Controls, true);
    panel.setSectionCollapsed (Modulation, false);
    EXPECT_FALSE (panel.controlKnobs[0].isVisible());
    EXPECT_FALSE (panel.hbodyKnobs[0].isVisible());
    EXPECT_TRUE (panel.modDrawer.isVisible());

    // A pencil shows only beside a selector set to DRAW while ENGINES is open.
    panel.shapeCombos[2].addItemList ({ "SAW", "SQUARE", "TRIANGLE", "RECT", "NOISE", "SINE", "WAVE", "DRAW" }, 1);
    // Ids start at 1, so 8 is DRAW, the last of the eight items. No notification is sent, hence
    // the direct call to refresh the visibility.
    panel.shapeCombos[2].setSelectedId (8, juce::dontSendNotification);
    panel.applySectionVisibility();
    // The indexes differ: shapeCombos[2] has its pencil at drawButtons[1].
    EXPECT_TRUE (panel.drawButtons[1].isVisible());  // SHAPE 2 of engine A
    EXPECT_FALSE (panel.drawButtons[0].isVisible());
    panel.setSectionCollapsed (Engines, true);
    EXPECT_FALSE (panel.drawButtons[1].isVisible());

    for (int mode : { 0, 1, 2 })
    {
        // Mode 0 disables engine B, mode 2 disables engine A, and mode 1 leaves both enabled.
        panel.applyEngineDimming (mode);
        EXPECT_EQ (panel.engineKnobs[0][0].isEnabled(), mode != 2) << mode;
        EXPECT_EQ (panel.panKnobs[0].isEnabled(), mode != 2) << mode;
        EXPECT_EQ (panel.engineKnobs[1][0].isEnabled(), mode != 0) << mode;
        EXPECT_EQ (panel.keyButtons[1].isEnabled(), mode != 0) << mode;
    }
}

TEST (SectionStack, ThePollFollowsKeysAndBodyAmountsChangedElsewhere)
{
    PanelRig rig;
    auto& panel = rig.build();
    ASSERT_EQ (panel.getHeight(), 975);

    // Another window (or a loaded state) opens FM and raises H-BODY.
    rig.processor().getParameterState().state.setProperty ("fmCollapsed", false, nullptr);
    rig.setParam ("hb_amt", 0.5f);
    // Called directly, so the test does not depend on a timer.
    panel.followSectionFlags();
    EXPECT_FALSE (panel.sectionCollapsed[Fm]);
    EXPECT_TRUE (panel.harmonicBodyShown);
    // FM's body adds 108 and the H-BODY row 102, which makes 1185.
    EXPECT_EQ (panel.getHeight(), 975 + 108 + 102);
    EXPECT_TRUE (panel.fmKnobs[2].isVisible());
    EXPECT_TRUE (panel.hbodyKnobs[0].isVisible());

    // With the key gone the section falls back to its default, which is closed for FM.
    rig.processor().getParameterState().state.removeProperty ("fmCollapsed", nullptr);
    rig.setParam ("hb_amt", 0.0f);
    panel.followSectionFlags();
    EXPECT_EQ (panel.getHeight(), 975);
    EXPECT_FALSE (panel.fmKnobs[2].isVisible());
}
