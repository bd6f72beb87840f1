// The menus of the effect modules: the tempo-division menu of the sync
// sliders, opened by a right click in the window, and the RERE8R side-chain menu.
#include "FxWindow.h"
#include "support/ui/DialogScript.h"
#include "ui/effects/FxModuleMenus.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::FxWindow;
using namespace vesktest::ui::fx;

namespace
{
/** "id text" of each item, "[header]" for a section header, "-" for a separator. */
juce::StringArray describe (const std::vector<DialogScript::MenuItem>& menu)
{
    // The separator is tested first, then the header, so neither shows an id. A ticked item gets a
    // trailing " *": id 13 with the text BLUES becomes "13 BLUES *".
    juce::StringArray rows;
    for (const auto& item : menu)
        rows.add (item.separator ? "-" : item.sectionHeader ? "[" + item.text + "]"
                                                            : juce::String (item.id) + " " + item.text
                                                                  + (item.ticked ? " *" : ""));
    return rows;
}

juce::StringArray describe (const juce::PopupMenu& menu)
{
    // Gives the same row format for a menu that was built but never shown, so the builder
    // functions can be tested without a window.
    juce::StringArray rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.add (item.isSeparator ? "-" : item.isSectionHeader ? "[" + item.text + "]"
                                                                : juce::String (item.itemID) + " " + item.text
                                                                      + (item.isTicked ? " *" : ""));
    }
    return rows;
}
} // namespace

TEST (FxSyncDivMenu, RightClickOffersDivisionsReadoutsAndAssignAndSetsTheSlider)
{
    FxWindow rig;
    auto& panel = rig.panel();
    DialogScript script;
    for (const auto& [module, prefix] : { std::pair { (int) chorus, "fxChorus" }, { (int) delay, "fxDelay" },
                                          { (int) smear, "fxSmear" } })
    {
        // The prefix names the module in a failure and also forms the parameter ids below, such as
        // "fxDelay_syncnum".
        SCOPED_TRACE (prefix);
        rig.focus (module);
        auto& group = panel.fxModules[(size_t) module];
        ASSERT_TRUE (group.syncNumerator.isShowing());

        rig.driver->rightClick (rig.centre (group.syncNumerator.getBounds()));
        ASSERT_TRUE (script.menuOpen());
        // The ids of the divisions are the values themselves, while the settings start at 101 and
        // ASSIGN TO has 200, clear of the largest division, 64. The tick on 107 is read from the
        // panel, so the test holds whichever way that setting stands.
        EXPECT_EQ (describe (script.menus.back()).joinIntoString ("|"),
                   "1 1|2 2|4 4|8 8|16 16|32 32|64 64|-|[SYNC MULT STEPS]|101 x1/4 TO x4 (DEFAULT) *|102 x1/2 TO x2|"
                   "103 x1/8 TO x8|-|[SWITCH AT]|104 BEAT (DEFAULT) *|105 BAR|106 CYCLE|-|107 SHOW LIVE RESULT"
                   + juce::String (panel.syncMultShowLive ? " *" : "") + "|-|200 ASSIGN TO...");
        // Counted anew for each module, so the checks below are relative to what earlier rounds
        // left in the history.
        const int steps = rig.undoSteps();
        ASSERT_TRUE (script.chooseId (16));
        // The menu's result arrives through the message queue, so the parameter can be read only
        // after draining.
        ASSERT_TRUE (vesktest::ui::drainMessages());
        EXPECT_EQ ((int) rig.processor().getParameterState().getRawParameterValue (juce::String (prefix) + "_syncnum")->load(), 16);
        // The undo history is read only after the flush, so that the pending parameter change has
        // become a step.
        rig.flushParameters();
        EXPECT_EQ (rig.undo().getUndoDescription(), "Sync division");
        EXPECT_EQ (rig.undoSteps(), steps + 1);

        // The denominator's menu writes the denominator; a dismissal changes nothing.
        rig.driver->rightClick (rig.centre (group.syncDenominator.getBounds()));
        ASSERT_TRUE (script.chooseId (32));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        EXPECT_EQ ((int) rig.processor().getParameterState().getRawParameterValue (juce::String (prefix) + "_syncden")->load(), 32);
        rig.flushParameters();
        EXPECT_EQ (rig.undoSteps(), steps + 2);
        rig.driver->rightClick (rig.centre (group.syncDenominator.getBounds()));
        ASSERT_TRUE (script.dismissMenu());
        ASSERT_TRUE (vesktest::ui::drainMessages());
        EXPECT_EQ ((int) rig.processor().getParameterState().getRawParameterValue (juce::String (prefix) + "_syncden")->load(), 32);

        // Two undos take back the denominator and then the numerator. Had the dismissal added a
        // step of its own, the numerator would still be 16 here.
        ASSERT_TRUE (rig.undo().undo());
        ASSERT_TRUE (rig.undo().undo());
        EXPECT_EQ ((int) rig.processor().getParameterState().getRawParameterValue (juce::String (prefix) + "_syncnum")->load(), 1);
    }
}

TEST (FxSyncDivMenu, AssignToOpensTheAssignMenuOfTheSyncMultiplier)
{
    FxWindow rig;
    auto& panel = rig.panel();
    DialogScript script;
    rig.focus (delay);
    rig.driver->rightClick (rig.centre (panel.fxModules[delay].syncNumerator.getBounds()));
    // Taken after the right click, so the slider's own menu is already counted and only the assign
    // menu can add the one more expected below.
    const auto menusBefore = script.menus.size();
    ASSERT_TRUE (script.chooseId (200));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_EQ (script.menus.size(), menusBefore + 1);
    ASSERT_TRUE (script.menuOpen());
    ASSERT_TRUE (script.dismissMenu());
}

TEST (RezSideChainMenu, ItemsTickTheSettingsAndTheLookaheadFollowsTheRange)
{
    struct Row
    {
        int range;
        const char* rangeTicked;
        int ms;
    };
    // The expected row includes its tick, so one lookup checks both the text and the selection.
    // Range 7 lies past the last entry and behaves like 3, in the tick as well as in the latency.
    const Row rows[] = { { 0, "11 FULL  30 Hz *", 88 }, { 1, "12 LOW  40 Hz *", 68 }, { 2, "13 MID  80 Hz *", 36 },
                         { 3, "14 HIGH  160 Hz *", 21 }, { 7, "14 HIGH  160 Hz *", 21 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.range);
        EXPECT_EQ (veskfxmenus::rezLookaheadMs (row.range), row.ms);
        const auto items = describe (veskfxmenus::rezSideChainMenu (1, row.range, 0.0f));
        EXPECT_TRUE (items.contains (row.rangeTicked)) << items.joinIntoString ("|");
        // The lookup compares whole strings, so finding this row without " *" also shows that a
        // lookahead of 0 leaves it unticked.
        EXPECT_TRUE (items.contains ("21 LOOKAHEAD  ADDS " + juce::String (row.ms) + " ms LATENCY"));
    }
    // The arguments count from zero while the ids do not: voices 1 ticks id 2, range 2 ticks id
    // 13, and a lookahead of 1.0 ticks id 21.
    EXPECT_EQ (describe (veskfxmenus::rezSideChainMenu (1, 2, 1.0f)).joinIntoString ("|"),
               "[SC VOICES]|1 MONO|2 2 VOICES *|3 3 VOICES|4 4 VOICES|[SC RANGE (LOWEST PITCH)]|11 FULL  30 Hz|"
               "12 LOW  40 Hz|13 MID  80 Hz *|14 HIGH  160 Hz|[SC LOOKAHEAD]|21 LOOKAHEAD  ADDS 36 ms LATENCY *");
    // Voice counts outside the list tick its ends.
    EXPECT_TRUE (describe (veskfxmenus::rezSideChainMenu (-1, 0, 0.0f)).contains ("1 MONO *"));
    EXPECT_TRUE (describe (veskfxmenus::rezSideChainMenu (9, 0, 0.0f)).contains ("4 4 VOICES *"));
}

// A pick turns a menu id back into a parameter index. Voice ids 1 to 4 and range ids 11 to 14 both
// map to 0 to 3, so 13 gives 13 - 11 = 2.
TEST (RezSideChainMenu, PicksNameTheirParameterIndexAndUndoStep)
{
    struct Row
    {
        int result;
        // The present lookahead value. It matters for id 21, which toggles: 0 gives index 1, and 1
        // gives index 0.
        float look;
        const char* id;
        int index;
        const char* undo;
    };
    const Row rows[] = { { 1, 0, "fxRez_scvoices", 0, "RERE8R SC VOICES" }, { 4, 0, "fxRez_scvoices", 3, "RERE8R SC VOICES" },
                         { 11, 0, "fxRez_scrange", 0, "RERE8R SC RANGE" }, { 13, 0, "fxRez_scrange", 2, "RERE8R SC RANGE" },
                         { 21, 0, "fxRez_sclook", 1, "RERE8R SC LOOKAHEAD" }, { 21, 1, "fxRez_sclook", 0, "RERE8R SC LOOKAHEAD" } };
    for (const auto& row : rows)
    {
        const auto pick = veskfxmenus::rezSideChainPick (row.result, row.look);
        // Has to stop the test on an empty result, because the lines below dereference the pick.
        ASSERT_TRUE (pick.has_value()) << row.result;
        EXPECT_STREQ (pick->paramId, row.id);
        EXPECT_EQ (pick->index, row.index);
        EXPECT_STREQ (pick->undoName, row.undo);
    }
    // Zero is what JUCE reports for a dismissed menu. The others lie just outside the id groups,
    // where a loose range check would wrongly return a pick.
    for (int none : { 0, 5, 10, 15, 20, 22 })
        EXPECT_FALSE (veskfxmenus::rezSideChainPick (none, 0.0f).has_value()) << none;
}

TEST (RezScaleMenu, TheScaleItemOffersEveryScaleTicksTheCurrentOneAndAPickIsOneStep)
{
    FxWindow rig;
    auto& panel = rig.panel();
    DialogScript script;
    rig.focus (rere8r);
    // Mode and snap are set from the host's side and ticked in before the scale item is looked
    // for.
    rig.hostSets ("fxRez_mode", 4.0f);
    rig.hostSets ("fxRez_snap", 2.0f);
    rig.tick();
    auto& item = panel.rezDisplay.scaleItem;
    ASSERT_TRUE (item.isShowing());

    rig.driver->click (rig.driver->centreOf (item));
    ASSERT_TRUE (script.menuOpen());
    EXPECT_EQ (describe (script.menus.back()).joinIntoString ("|"),
               "1 CHROMATIC|2 MAJOR *|3 MINOR|4 HARM MINOR|5 MEL MINOR|6 DORIAN|7 PHRYGIAN|8 LYDIAN|9 MIXOLYDIAN|"
               "10 LOCRIAN|11 PENT MAJ|12 PENT MIN|13 BLUES|14 WHOLE TONE");
    EXPECT_EQ (script.menuOptions.back().getTargetComponent(), &item) << "the menu opens at the item";

    // Flushes the host's changes above first, so that they cannot be counted as part of the scale
    // pick.
    rig.flushParameters();
    const int before = rig.undoSteps();
    ASSERT_TRUE (script.chooseId (13));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    rig.flushParameters();
    auto* scale = panel.processor.getParameterState().getParameter ("fxRez_scale");
    EXPECT_EQ (scale->getCurrentValueAsText(), "BLUES");
    EXPECT_EQ (rig.undoSteps(), before + 1);
    EXPECT_EQ (panel.processor.getUndoManager().getUndoDescription(), "RERE8R SCALE");
    // The parameter holds the new scale already, but the item's text is checked only after a tick,
    // when the display has followed.
    rig.tick();
    EXPECT_EQ (item.text, "BLUES");

    // The ticked scale again, or a dismissal: no step.
    for (const bool dismiss : { false, true })
    {
        rig.driver->click (rig.driver->centreOf (item));
        ASSERT_TRUE (script.menuOpen());
        EXPECT_TRUE (describe (script.menus.back()).contains ("13 BLUES *"));
        // The first round picks the scale that is already set, the second closes the menu without
        // a pick. Both must leave the step count where the real pick put it.
        ASSERT_TRUE (dismiss ? script.dismissMenu() : script.chooseId (13));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        rig.flushParameters();
        EXPECT_EQ (rig.undoSteps(), before + 1);
    }

    // One undo leads from BLUES straight back to MAJOR, which confirms that the pick was a single
    // step and that nothing was added on top of it.
    panel.processor.getUndoManager().undo();
    EXPECT_EQ (scale->getCurrentValueAsText(), "MAJOR");
}
