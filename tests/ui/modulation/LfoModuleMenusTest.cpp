// The MOD module's ASSIGN TO and ANCHOR menus, opened by a right click on
// the module's ASSIGN and "S" buttons and answered like a user would: what
// they offer, and that each pick is one named step that undo takes back.
#include "../editor/PanelRig.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/TargetTreeMenu.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;

namespace
{
// The tests find the UNASSIGN ALL entry by this item id, so it must equal the id the menu gives
// that entry.
constexpr int unassignAll = 100000;
// Looked up when a test runs: the target table is another file's static.
int target (const char* id) { return vesktargets::modTargetIndex (id); }

// Each rig builds a panel of its own, so the tests here may switch slots, routings and filters
// freely without affecting one another. The script is a member and therefore exists before the
// constructor body builds the panel and before any menu opens.
struct MenusRig : vesktest::ui::PanelRig
{
    MenusRig()
    {
        build();
        processor().getParameterState().copyState(); // parameters flushed before the history starts
    }

    VeskEditorContent::LfoModuleUI& module (int slot) { return panel->lfoModules[(size_t) slot]; }

    /** A right press on the widget, as the module's buttons receive it. */
    static void rightPress (juce::Component& widget)
    {
        // The press goes straight to the widget's handler and no release follows. Toggle checks
        // after it thus show what the right press alone does.
        widget.mouseDown (vesktest::ui::rightPressAt (widget, { 2.0f, 2.0f }));
    }

    // Searches the menu opened last, so at least one must have been opened. Separators are skipped
    // even if their id matches. The result points into that menu's list; look it up again after
    // opening another menu. It is null when no entry has the id.
    const DialogScript::MenuItem* item (int id)
    {
        for (const auto& i : script.menus.back())
            if (i.id == id && ! i.separator)
                return &i;
        return nullptr;
    }

    void choose (int id)
    {
        ASSERT_TRUE (script.chooseId (id));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    juce::UndoManager& undo() { return processor().getUndoManager(); }
    /** Undo as the UNDO arrow does it: the whole last step, then the panel follows. */
    void undoLastStep()
    {
        panel->undoOrRedo (false);
        // A redo being available proves that the undo took something back and did not run on an
        // empty history.
        EXPECT_TRUE (undo().canRedo());
    }
    int steps() { return undo().getUndoDescriptions().size(); }
    juce::ValueTree stored (const char* child) { return processor().getParameterState().state.getChildWithName (child); }

    /** The stored rows of a slot in "modRoutings" or "modRemaps". */
    int storedRows (const char* child, int slot)
    {
        // A missing child gives an invalid tree, which iterates as empty, so the count is 0. A row
        // without an "lfo" property reads as -1 and matches no slot.
        int n = 0;
        for (const auto& row : stored (child))
            n += (int) row.getProperty ("lfo", -1) == slot ? 1 : 0;
        return n;
    }

    /** Switches the slots on as the panel does, so a reload of the tables keeps them on. */
    void switchOn (std::initializer_list<int> slots)
    {
        for (int s : slots)
            processor().setLfoActive (s, true, nullptr);
    }

    // The depth table is flat, with 569 entries per slot: slot 2 and target 10 give index 1148. A
    // target outside 0 to 568 would land in a neighbouring slot's entries. The bypass table is
    // indexed the same way in the tests below.
    float depth (int slot, int target) { return processor().getModEngine().depth[(size_t) (slot * 569 + target)].get(); }

    DialogScript script;
};
} // namespace

TEST (LfoAssignMenu, UnassignAllIsOfferedOnlyForAnActiveSlotDrivingAnAvailableTarget)
{
    const int cutoff = target ("cutoff"), filter2Cutoff = target ("f2_cutoff");
    // A failed lookup would give a negative index, which the loop below treats as "no routing".
    // The filter 2 cases would then quietly test something else.
    ASSERT_GE (filter2Cutoff, 0);
    struct Case
    {
        const char* name;
        bool active;
        int target;
        bool filter2On, enabled;
    };
    // The last two rows differ in filter 2 alone. The routing exists in both, yet the entry is
    // greyed while the filter is off, so a stored routing is not enough to enable it.
    const Case cases[] = {
        { "routed to CUTOFF", true, cutoff, false, true },
        { "no routing", true, -1, false, false },
        { "inactive slot", false, cutoff, false, false },
        { "only filter-2 targets, filter 2 off", true, filter2Cutoff, false, false },
        { "only filter-2 targets, filter 2 on", true, filter2Cutoff, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MenusRig rig;
        auto& p = rig.processor();
        if (c.active)
            rig.switchOn ({ 3 });
        if (c.filter2On)
            p.setFilter2Active (true, nullptr);
        // A target of -1 stands for a slot without any routing.
        if (c.target >= 0)
            p.setRouting (3, c.target, 0.5f);

        MenusRig::rightPress (rig.module (3).assignButton);
        ASSERT_TRUE (rig.script.menuOpen());
        ASSERT_NE (rig.item (unassignAll), nullptr);
        EXPECT_EQ (rig.item (unassignAll)->text, "UNASSIGN ALL");
        EXPECT_EQ (rig.item (unassignAll)->enabled, c.enabled);
        const auto& items = rig.script.menus.back();
        const auto header = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i.sectionHeader; });
        ASSERT_NE (header, items.end());
        // The path shows the header sitting inside the ASSIGN TO submenu. It names the module by
        // slot number plus one, so slot 3 reads MOD 4.
        EXPECT_EQ (header->path, "ASSIGN TO/+ MOD 4 TO");
        EXPECT_EQ (items.front().text, "ASSIGN TO");
        // The submenu stays open to use in every row, including the inactive slot, because only
        // UNASSIGN ALL depends on existing routings.
        EXPECT_TRUE (items.front().enabled);
        EXPECT_FALSE (rig.module (3).assignButton.getToggleState()) << "the right click is no assign-mode click";
        // The menu is closed and its messages handled while the rig still exists, as the rig is
        // destroyed at the end of each pass.
        ASSERT_TRUE (rig.script.dismissMenu());
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
}

TEST (LfoAssignMenu, UnassignAllClearsDepthsBypassesAndRemapsAsOneStep)
{
    const int cutoff = target ("cutoff"), resonance = target ("resonance");
    MenusRig rig;
    auto& p = rig.processor();
    rig.switchOn ({ 2 });
    p.setRouting (2, cutoff, 0.5f);
    p.setRouting (2, resonance, -0.25f);
    // A routing of another slot to the same target serves as a control: clearing by target instead
    // of by slot would remove it as well.
    p.setRouting (0, cutoff, 0.75f);
    p.setRoutingBypass (2, resonance, true, nullptr);
    ASSERT_TRUE (p.assignRemapInternal (2, cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1"));
    // The routings and remaps are written to the tree explicitly, since the undo at the end can
    // bring back only rows that were stored there. The history is cleared afterwards so that this
    // setup does not count as a step.
    p.writeRoutingsToTree (p.getParameterState().state, nullptr);
    p.writeRemapsToTree (p.getParameterState().state, nullptr);
    rig.undo().clearUndoHistory();

    MenusRig::rightPress (rig.module (2).assignButton);
    rig.choose (unassignAll);
    EXPECT_EQ (rig.steps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Unassign All Modulation");
    EXPECT_EQ (rig.depth (2, cutoff), 0.0f);
    EXPECT_EQ (rig.depth (2, resonance), 0.0f);
    // The bypass has to go together with the depth; left set, it would silence a later routing of
    // the same slot to the same target.
    EXPECT_FALSE (p.getModEngine().bypass[(size_t) (2 * 569 + resonance)].get());
    EXPECT_FALSE (p.routingHasRemap (2, cutoff));
    EXPECT_EQ (rig.storedRows ("modRoutings", 2), 0);
    EXPECT_EQ (rig.storedRows ("modRemaps", 2), 0);
    EXPECT_EQ (rig.depth (0, cutoff), 0.75f) << "other slots keep theirs";
    EXPECT_EQ (rig.storedRows ("modRoutings", 0), 1);

    rig.undoLastStep();
    // One undo must restore all three parts: two routing rows, one remap row and, through the
    // reload, the engine's depths and bypass.
    EXPECT_EQ (rig.storedRows ("modRoutings", 2), 2);
    EXPECT_EQ (rig.storedRows ("modRemaps", 2), 1);
    EXPECT_EQ (rig.depth (2, resonance), -0.25f);
    EXPECT_TRUE (p.getModEngine().bypass[(size_t) (2 * 569 + resonance)].get());
    EXPECT_TRUE (p.routingHasRemap (2, cutoff));
}

TEST (LfoAssignMenu, ATargetFromTheTreeConnectsAtFullDepthAsOneStep)
{
    const int cutoff = target ("cutoff");
    MenusRig rig;
    auto& p = rig.processor();
    rig.switchOn ({ 1 });
    rig.undo().clearUndoHistory();
    // Maps menu item ids to target indices. The test builds the tree separately to learn which id
    // belongs to CUTOFF, which relies on the module's menu numbering its entries in the same way.
    std::map<int, int> ids;
    veskmm::buildTargetTreeMenu (&p, 1, {}, ids, -1);
    const auto cutoffItem = std::find_if (ids.begin(), ids.end(), [cutoff] (const auto& e) { return e.second == cutoff; });
    ASSERT_NE (cutoffItem, ids.end());

    MenusRig::rightPress (rig.module (1).assignButton);
    // Confirms that the id from the separately built tree exists in the real menu before it is
    // dereferenced.
    ASSERT_NE (rig.item (cutoffItem->first), nullptr);
    EXPECT_TRUE (rig.item (cutoffItem->first)->path.startsWith ("ASSIGN TO/FILTER/"));
    rig.choose (cutoffItem->first);
    EXPECT_EQ (rig.steps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    EXPECT_EQ (rig.depth (1, cutoff), 1.0f);
    EXPECT_EQ (rig.storedRows ("modRoutings", 1), 1);

    // Now driven, the target is ticked and greyed in the tree.
    MenusRig::rightPress (rig.module (1).assignButton);
    // The item is looked up afresh because this is a new menu with its own entries.
    EXPECT_TRUE (rig.item (cutoffItem->first)->ticked);
    EXPECT_FALSE (rig.item (cutoffItem->first)->enabled);
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.steps(), 1) << "a dismissed menu records nothing";

    rig.undoLastStep();
    EXPECT_EQ (rig.storedRows ("modRoutings", 1), 0);
    EXPECT_EQ (rig.depth (1, cutoff), 0.0f);
}

TEST (LfoAnchorMenu, OnlyCycleSourcesHaveOne)
{
    using S = tarvol::SourceType;
    // The expected split: the four sources marked true open the menu and the other six must not
    // react to the right press.
    const std::pair<S, bool> cases[] = { { S::lfo, true },   { S::step, true },     { S::pachinko, true },
                                         { S::mseg, true },  { S::env, false },     { S::context, false },
                                         { S::macro, false }, { S::follow, false }, { S::xy, false },
                                         { S::play, false } };
    MenusRig rig;
    rig.switchOn ({ 5 });
    for (const auto& [source, hasMenu] : cases)
    {
        SCOPED_TRACE ((int) source);
        rig.processor().setLfoSource (5, source);
        // The script keeps earlier menus in its list, so opening is judged by growth: one more
        // entry for a source with a menu, none for the others.
        const auto shown = rig.script.menus.size();
        MenusRig::rightPress (rig.module (5).syncButton);
        EXPECT_EQ (rig.script.menus.size(), shown + (hasMenu ? 1 : 0));
        EXPECT_FALSE (rig.module (5).syncButton.getToggleState()) << "the right click does not switch sync";
        // Sources without a menu leave nothing to dismiss, and trying to would fail the assertion.
        if (rig.script.menuOpen())
        {
            ASSERT_TRUE (rig.script.dismissMenu());
            ASSERT_TRUE (vesktest::ui::drainMessages());
        }
    }
}

TEST (LfoAnchorMenu, EntriesFollowTheDomainAndTheSyncSwitch)
{
    struct Case
    {
        const char* name;
        bool perVoice, syncOn;
        std::array<bool, 4> enabled; // AUTO, NOTE-ON, SONG POSITION, FREE
    };
    // Turning sync off greys SONG POSITION alone. A per-voice slot leaves AUTO as the single
    // enabled entry, even with sync on.
    const Case cases[] = {
        { "global, sync on", false, true, { true, true, true, true } },
        { "global, sync off", false, false, { true, true, false, true } },
        { "per voice", true, true, { true, false, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MenusRig rig;
        auto& p = rig.processor();
        rig.switchOn ({ 1 });
        p.setLfoSource (1, tarvol::SourceType::mseg);
        auto& slot = p.getModEngine().slots[1];
        // The flag has to be set before the domain is derived, because derivedDomain works from
        // the slot's current fields. Writing to the engine directly skips the usual edit path,
        // which would otherwise keep the two in step.
        slot.msegPerVoice = c.perVoice;
        slot.domain = slot.derivedDomain();
        // Menu ids are the stored anchor plus one, so anchor 1 is the entry with id 2, NOTE-ON. It
        // must stay ticked even in the per-voice row, where it is greyed: tick and enabled state
        // are independent.
        slot.msegAnchor = 1;
        rig.setParam ("lfo2_syncon", c.syncOn ? 1.0f : 0.0f);

        MenusRig::rightPress (rig.module (1).syncButton);
        ASSERT_TRUE (rig.script.menuOpen());
        EXPECT_TRUE (rig.script.menus.back().front().sectionHeader);
        EXPECT_EQ (rig.script.menus.back().front().text, "ANCHOR");
        const char* const texts[] = { "AUTO", "NOTE-ON", "SONG POSITION", "FREE" };
        for (int id = 1; id <= 4; ++id)
        {
            ASSERT_NE (rig.item (id), nullptr);
            EXPECT_EQ (rig.item (id)->text, texts[id - 1]);
            EXPECT_EQ (rig.item (id)->enabled, c.enabled[(size_t) id - 1]) << texts[id - 1];
            EXPECT_EQ (rig.item (id)->ticked, id == 2) << texts[id - 1];
        }
        ASSERT_TRUE (rig.script.dismissMenu());
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
}

TEST (LfoAnchorMenu, FreeIsStoredAsAnchorThreeInOneNamedStep)
{
    MenusRig rig;
    auto& p = rig.processor();
    rig.switchOn ({ 6 });
    p.setLfoSource (6, tarvol::SourceType::step);
    rig.undo().clearUndoHistory();

    MenusRig::rightPress (rig.module (6).syncButton);
    // Id 4 is FREE, and since ids start at 1 while anchors start at 0, the stored value is 3.
    rig.choose (4);
    EXPECT_EQ (rig.steps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 7 Anchor");
    EXPECT_EQ ((int) p.getParameterState().state.getProperty ("lfo7MsegAnchor"), 3);
    EXPECT_EQ ((int) p.getModEngine().slots[6].msegAnchor, 3);

    // Opens the menu again to check that it reads the choice back from the slot.
    MenusRig::rightPress (rig.module (6).syncButton);
    EXPECT_TRUE (rig.item (4)->ticked);
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.steps(), 1);

    rig.undoLastStep();
    // The step began from a slot with no anchor chosen. An absent property also converts to 0, so
    // this holds whether the undo writes the old value or removes the property.
    EXPECT_EQ ((int) p.getParameterState().state.getProperty ("lfo7MsegAnchor"), 0);
}
