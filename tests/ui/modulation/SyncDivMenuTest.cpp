// The popup of a MOD module's sync division boxes, opened by a right click on
// a box and answered as a user would: the divisions for the box it came from,
// and for clocked slots the SYNC MULT range, the SWITCH AT unit, the live
// readout and ASSIGN TO of the sync multiplier; each edit one named step.
#include "../editor/PanelRig.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;

namespace
{
using Source = tarvol::SourceType;

// Each test drives the rig in one order: setSource, then rightClick, then items() or ticked() to
// read the popup, then choose or dismiss to close it. rightClick expects exactly one more recorded
// menu each time, and the readers look at the latest one.
struct SyncMenuRig : vesktest::ui::PanelRig
{
    SyncMenuRig()
    {
        build();
        processor().getParameterState().copyState(); // parameters flushed before the history starts
    }

    VeskEditorContent::LfoModuleUI& module (int slot) { return panel->lfoModules[(size_t) slot]; }

    // Slots count from zero while parameter ids and names count from one, so slot 2 is "lfo3_..."
    // and MOD 3. The history is cleared last, so steps() afterwards counts just what the menu did
    // and not this setup.
    void setSource (int slot, Source source)
    {
        processor().setLfoActive (slot, true, nullptr);
        processor().setLfoSource (slot, source);
        undo().clearUndoHistory();
    }

    /** A right press on a division box, as the box receives it. */
    void rightClick (juce::Component& box)
    {
        // script.menus keeps earlier menus too, so the count before the press is what shows that
        // this press opened a new one. A failed ASSERT here leaves just this helper; the calling
        // test runs on.
        const auto shown = script.menus.size();
        box.mouseDown (vesktest::ui::rightPressAt (box, { 2.0f, 2.0f }));
        ASSERT_EQ (script.menus.size(), shown + 1);
        ASSERT_TRUE (script.menuOpen());
    }

    /** The open menu's items as "id text" (with "*" when ticked), headers as "[text]". */
    juce::StringArray items()
    {
        juce::StringArray rows;
        // The header test comes first so that a header is written without an id, and a separator
        // adds no row. A ticked item with id 120 reads "120 BEAT (DEFAULT)*".
        for (const auto& i : script.menus.back())
            if (i.sectionHeader)
                rows.add ("[" + i.text + "]");
            else if (! i.separator)
                rows.add (juce::String (i.id) + " " + i.text + (i.ticked ? "*" : ""));
        return rows;
    }

    // Texts alone, in menu order. On a clocked slot this gives one entry for the range, one for
    // the switch unit and, when it is on, SHOW LIVE RESULT.
    juce::StringArray ticked()
    {
        juce::StringArray rows;
        for (const auto& i : script.menus.back())
            if (i.ticked)
                rows.add (i.text);
        return rows;
    }

    /** Answers the open menu; parameters written by the pick reach the history. */
    void choose (int id)
    {
        ASSERT_TRUE (script.chooseId (id)) << id;
        // Pending messages run before copyState, so that whatever the pick posts is done when
        // changed parameter values are flushed into the state tree. Without the flush, a steps()
        // read right after the pick could miss the edit.
        ASSERT_TRUE (vesktest::ui::drainMessages());
        processor().getParameterState().copyState();
    }

    void dismiss()
    {
        ASSERT_TRUE (script.dismissMenu());
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    juce::UndoManager& undo() { return processor().getUndoManager(); }
    // Counts the transactions that can still be undone, so it falls again after an undo.
    int steps() { return undo().getUndoDescriptions().size(); }
    // A property that was never written is a void var and reads as 0, the same as a stored 0.
    int stored (const juce::String& key) { return processor().getParameterState().state.getProperty (key); }
    // Gives the value in the parameter's own range, 16.0f for a division of 16, not a normalised 0
    // to 1. The id must exist, because the pointer is used unchecked.
    float param (const juce::String& id) { return processor().getParameterState().getRawParameterValue (id)->load(); }

    // Constructed after the PanelRig base but before the constructor body runs, so it already
    // exists when build() is called.
    DialogScript script;
};

// In the format of items(): each id equals the division it sets, so choose (16) picks 16. No row
// carries a "*", as the current division is not ticked.
const char* const divisionRows = "1 1,2 2,4 4,8 8,16 16,32 32,64 64";
} // namespace

TEST (SyncDivMenu, SlotsWithoutASyncMultiplierGetTheDivisionsOnly)
{
    struct Case
    {
        Source source;
        bool perVoiceMseg;
        const char* items;
    };
    const juce::String rest = ",[SYNC MULT STEPS],101 x1/4 TO x4 (DEFAULT)*,102 x1/2 TO x2,103 x1/8 TO x8,[SWITCH AT],";
    const juce::String tail = ",110 SHOW LIVE RESULT*,200 ASSIGN TO...";
    // Sources that run in steps get STEP as an extra first unit, which shifts the ids: BEAT is 120
    // here and 121 in the list below.
    const juce::String beatUnits = "120 BEAT (DEFAULT)*,121 BAR,122 CYCLE";
    const juce::String stepUnits = "120 STEP (DEFAULT)*,121 BEAT,122 BAR,123 CYCLE";
    // The cases hold raw pointers into full and fullStep, so both strings must stay alive and
    // unchanged until the loop ends.
    const juce::String full = divisionRows + rest + beatUnits + tail;
    const juce::String fullStep = divisionRows + rest + stepUnits + tail;
    const Case cases[] = {
        { Source::env, false, divisionRows },      { Source::context, false, divisionRows },
        { Source::macro, false, divisionRows },    { Source::follow, false, divisionRows },
        { Source::xy, false, divisionRows },       { Source::play, false, divisionRows },
        { Source::mseg, true, divisionRows },      { Source::lfo, false, full.toRawUTF8() },
        { Source::mseg, false, full.toRawUTF8() }, { Source::step, false, fullStep.toRawUTF8() },
        { Source::pachinko, false, fullStep.toRawUTF8() },
    };
    // One rig serves all cases. That works because setSource clears the history each time, which
    // keeps the zero step count valid per case.
    SyncMenuRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.source);
        rig.setSource (4, c.source);
        auto& slot = rig.processor().getModEngine().slots[4];
        slot.msegPerVoice = c.perVoiceMseg;
        // The per-voice flag is written straight into the slot, so the domain has to be derived
        // again by hand. The flag decides the menu for an mseg: divisions alone when set, the full
        // menu when not.
        slot.domain = slot.derivedDomain();
        rig.rightClick (rig.module (4).syncDenSlider);
        EXPECT_EQ (rig.items().joinIntoString (","), juce::String (c.items));
        rig.dismiss();
        EXPECT_EQ (rig.steps(), 0) << "a dismissed menu records nothing";
    }
}

TEST (SyncDivMenu, ADivisionSetsTheBoxItWasOpenedFromAsOneStep)
{
    SyncMenuRig rig;
    rig.setSource (2, Source::lfo);
    auto& m = rig.module (2);
    // Kept to prove that a pick in one box leaves the other alone. The two assertions below make
    // sure the picked values differ from the starting ones, otherwise a pick that did nothing
    // would pass.
    const float numerator = rig.param ("lfo3_syncnum");
    ASSERT_NE (numerator, 8.0f);
    ASSERT_NE (rig.param ("lfo3_syncden"), 16.0f);

    rig.rightClick (m.syncDenSlider);
    EXPECT_EQ (rig.script.menuOptions.back().getTargetComponent(), &m.syncDenSlider);
    rig.choose (16);
    EXPECT_EQ (rig.param ("lfo3_syncden"), 16.0f);
    EXPECT_EQ (m.syncDenSlider.getValue(), 16.0);
    EXPECT_EQ (rig.param ("lfo3_syncnum"), numerator);
    EXPECT_EQ (rig.steps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Sync division");

    // The same menu opened from the other box must now write the numerator, and as a second step
    // rather than merged into the first.
    rig.rightClick (m.syncNumSlider);
    rig.choose (8);
    EXPECT_EQ (rig.param ("lfo3_syncnum"), 8.0f);
    EXPECT_EQ (rig.param ("lfo3_syncden"), 16.0f);
    EXPECT_EQ (rig.steps(), 2);

    // Undo runs newest first: the first call takes back the 8 in the numerator, the second the 16
    // in the denominator. The slider has to follow the parameter.
    rig.panel->undoOrRedo (false);
    rig.panel->undoOrRedo (false);
    EXPECT_EQ (rig.param ("lfo3_syncnum"), numerator);
    EXPECT_EQ (m.syncNumSlider.getValue(), (double) numerator);
    EXPECT_NE (rig.param ("lfo3_syncden"), 16.0f);
}

TEST (SyncDivMenu, RangeAndSwitchPicksAreStoredTickedNextTimeAndUndone)
{
    struct Case
    {
        Source source;
        int storedSwitch; // before the pick
        int pick;
        const char* key;
        int storedAfter;
        const char* undoName;
        const char* tickedBefore;
        const char* tickedAfter;
    };
    // The stored switch value is not the menu position. BEAT stores 2 on a pachinko but 0 on an
    // lfo, where it is the default; BAR stores 3 and CYCLE 4. The range stores its id minus 101,
    // so 103 gives 2. In the lfo case that starts from 1 the ticks look the same before and after,
    // yet the stored value changes and a step is recorded.
    const Case cases[] = {
        { Source::step, 0, 122, "lfo6SyncMultSwitch", 3, "Set MOD 6 Sync Mult Switch",
          "x1/4 TO x4 (DEFAULT),STEP (DEFAULT),SHOW LIVE RESULT", "x1/4 TO x4 (DEFAULT),BAR,SHOW LIVE RESULT" },
        { Source::pachinko, 0, 121, "lfo6SyncMultSwitch", 2, "Set MOD 6 Sync Mult Switch",
          "x1/4 TO x4 (DEFAULT),STEP (DEFAULT),SHOW LIVE RESULT", "x1/4 TO x4 (DEFAULT),BEAT,SHOW LIVE RESULT" },
        { Source::lfo, 1, 120, "lfo6SyncMultSwitch", 0, "Set MOD 6 Sync Mult Switch",
          "x1/4 TO x4 (DEFAULT),BEAT (DEFAULT),SHOW LIVE RESULT",
          "x1/4 TO x4 (DEFAULT),BEAT (DEFAULT),SHOW LIVE RESULT" },
        { Source::mseg, 0, 122, "lfo6SyncMultSwitch", 4, "Set MOD 6 Sync Mult Switch",
          "x1/4 TO x4 (DEFAULT),BEAT (DEFAULT),SHOW LIVE RESULT", "x1/4 TO x4 (DEFAULT),CYCLE,SHOW LIVE RESULT" },
        { Source::lfo, 0, 103, "lfo6SyncMultSet", 2, "Set MOD 6 Sync Mult Steps",
          "x1/4 TO x4 (DEFAULT),BEAT (DEFAULT),SHOW LIVE RESULT", "x1/8 TO x8,BEAT (DEFAULT),SHOW LIVE RESULT" },
        { Source::step, 0, 102, "lfo6SyncMultSet", 1, "Set MOD 6 Sync Mult Steps",
          "x1/4 TO x4 (DEFAULT),STEP (DEFAULT),SHOW LIVE RESULT", "x1/2 TO x2,STEP (DEFAULT),SHOW LIVE RESULT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pick) + " " + juce::String ((int) c.source));
        SyncMenuRig rig;
        rig.setSource (5, c.source);
        auto& p = rig.processor();
        p.getModEngine().slots[5].syncMultSwitch = c.storedSwitch;
        // Copies the engine's value into the state tree so that both agree before the menu opens.
        // The null undo manager keeps this preparation out of the history, so the pick is step
        // one.
        p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
        const int before = rig.stored (c.key);

        rig.rightClick (rig.module (5).syncNumSlider);
        EXPECT_EQ (rig.ticked().joinIntoString (","), juce::String (c.tickedBefore));
        rig.choose (c.pick);
        EXPECT_EQ (rig.stored (c.key), c.storedAfter);
        EXPECT_EQ (rig.steps(), 1);
        EXPECT_EQ (rig.undo().getUndoDescription(), juce::String (c.undoName));

        // Opened again to show that the ticks are built from what the pick stored.
        rig.rightClick (rig.module (5).syncNumSlider);
        EXPECT_EQ (rig.ticked().joinIntoString (","), juce::String (c.tickedAfter));
        rig.dismiss();

        rig.panel->undoOrRedo (false);
        EXPECT_EQ (rig.stored (c.key), before);
    }
}

TEST (SyncDivMenu, ShowLiveResultFlipsTheStoredSetting)
{
    SyncMenuRig rig;
    rig.setSource (0, Source::lfo);
    // The fallbacks differ on purpose: 1 here stands for a setting not yet written, while -1 in
    // the later read matches neither expected value, so the pick must really have written the key.
    const int before = rig.processor().settings().getInt ("syncMultShowLive", 1);
    rig.rightClick (rig.module (0).syncNumSlider);
    rig.choose (110);
    EXPECT_EQ (rig.processor().settings().getInt ("syncMultShowLive", -1), before != 0 ? 0 : 1);
    rig.rightClick (rig.module (0).syncNumSlider);
    EXPECT_EQ (rig.ticked().contains ("SHOW LIVE RESULT"), before == 0);
    rig.dismiss();
    EXPECT_EQ (rig.steps(), 0) << "a view setting, not an edit";
}

TEST (SyncDivMenu, AssignToOffersTheSlotsSyncMultiplierAsTarget)
{
    SyncMenuRig rig;
    rig.setSource (0, Source::lfo);
    rig.setSource (3, Source::lfo);
    // The index is pinned at 517 because the depth lookup at the end of the test depends on it.
    const int syncMult4 = vesktargets::modTargetIndex ("lfo4_syncmult");
    ASSERT_EQ (syncMult4, 514 + 3);

    rig.rightClick (rig.module (3).syncDenSlider);
    rig.choose (200);
    // The pick closed the division menu, so an open menu at this point is a second one, and
    // menus.back() now refers to it.
    ASSERT_TRUE (rig.script.menuOpen()) << "ASSIGN TO opens the target's assign menu";
    EXPECT_EQ (rig.script.menus.back().front().text, "ASSIGN TO");
    rig.choose (1000); // MOD 1
    // Depths lie in one flat array, source slot times 569 plus target: for MOD 1 that is 0 + 517.
    // The check asks for a route of some depth, not for a particular amount.
    EXPECT_NE (rig.processor().getModEngine().depth[(size_t) (0 * 569 + syncMult4)].get(), 0.0f);
}
