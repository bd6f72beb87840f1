// The MOD MATRIX's tile, setting and target-row menus as the scripted
// presenter records them, and what each choice writes: slot settings with
// their undo names, the slot bypass, and routings added or cleared from a row.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using tarvol::SourceType;

// Section headers are passed over even when their id matches, and the first other match is
// returned, or nullptr when none has the id. The pointer leads into the list passed in, so use it
// before that list changes.
const DialogScript::MenuItem* itemWithId (const std::vector<DialogScript::MenuItem>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id && ! item.sectionHeader)
            return &item;
    return nullptr;
}
} // namespace

// The cases share one rig and run in order, so each starts from what the last one stored. "anchor
// unchanged" relies on this: the case before it has already stored 1, so choosing 1001 again must
// leave the history empty.
TEST (MatrixMenus, SettingChoicesStoreTheirValueAsOneNamedStepAndAChoiceThatChangesNothingRecordsNothing)
{
    MatrixRig rig;
    rig.build();
    auto& p = rig.processor();
    auto& m = rig.open();
    DialogScript script;
    auto& c = p.getModEngine().slots[0];

    struct Case
    {
        const char* what;
        SourceType type;
        MmChipKind kind;
        int id;
        // A function rather than a value, because it has to be read after the choice is made, not
        // when the table is built.
        std::function<int()> stored;
        int expected;
        const char* undoName; // empty: no step
        // Left empty, the captions of that menu are not compared.
        std::vector<const char*> captions;
    };
    const auto anchor = [&c] { return c.msegAnchor.get(); };
    // getValue() gives the normalised 0 to 1 value, so after rounding the x10 choice reads as 1.
    const auto envTime = [&p] { return juce::roundToInt (p.getParameterState().getParameter ("lfo1_timex")->getValue()); };
    // An item's id is not the stored value: 1041 stores 3 for an LFO but 2 for a STEP slot, whose
    // menu lists STEP ahead of BEAT.
    const Case cases[] = {
        { "anchor", SourceType::lfo, MmChipKind::anchor, 1001, anchor, 1, "Set MOD 1 Anchor", { "AUTO", "NOTE-ON", "SONG POSITION", "FREE" } },
        { "anchor unchanged", SourceType::lfo, MmChipKind::anchor, 1001, anchor, 1, "", {} },
        { "anchor free", SourceType::lfo, MmChipKind::anchor, 1003, anchor, 3, "Set MOD 1 Anchor", {} },
        { "trigger", SourceType::mseg, MmChipKind::trigger, 1012, [&c] { return c.msegTrigger.get(); }, 2, "Set MOD 1 Trigger",
          { "VOICES", "KEYS", "FIRST KEY", "NEVER" } },
        { "sync mult range", SourceType::lfo, MmChipKind::syncMultRange, 1032, [&c] { return c.syncMultSet.get(); }, 2,
          "Set MOD 1 Sync Mult Steps", { "x1/4 TO x4 (DEFAULT)", "x1/2 TO x2", "x1/8 TO x8" } },
        { "switch at, beat unit", SourceType::lfo, MmChipKind::syncMultSwitch, 1041, [&c] { return c.syncMultSwitch.get(); }, 3,
          "Set MOD 1 Sync Mult Switch", { "BEAT (DEFAULT)", "BAR", "CYCLE" } },
        { "switch at, step unit", SourceType::step, MmChipKind::syncMultSwitch, 1041, [&c] { return c.syncMultSwitch.get(); }, 2,
          "Set MOD 1 Sync Mult Switch", { "STEP (DEFAULT)", "BEAT", "BAR", "CYCLE" } },
        { "env time", SourceType::env, MmChipKind::envTime, 1021, envTime, 1, "ENV TIME x10", { "x1", "x10 (UP TO 300 s)" } },
    };
    for (const auto& c2 : cases)
    {
        SCOPED_TRACE (c2.what);
        if (c.source.get() != c2.type)
            p.setLfoSource (0, c2.type);
        // Cleared after the source type is switched, so that canUndo() below answers for the menu
        // choice alone.
        rig.undo().clearUndoHistory();
        m.showSettingMenu (0, c2.kind, {});
        ASSERT_TRUE (script.menuOpen());
        std::vector<juce::String> captions;
        // Headers and separators are left out, so the captions compare as the plain list of
        // choices in menu order.
        for (const auto& item : script.menus.back())
            if (! item.sectionHeader && ! item.separator)
                captions.push_back (item.text);
        if (! c2.captions.empty())
            EXPECT_EQ (captions, std::vector<juce::String> (c2.captions.begin(), c2.captions.end()));
        ASSERT_TRUE (script.chooseId (c2.id));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (c2.stored(), c2.expected);
        p.getParameterState().copyState(); // parameter changes reach the tree, and the history, here
        EXPECT_EQ (rig.undo().canUndo(), juce::String (c2.undoName).isNotEmpty());
        if (rig.undo().canUndo())
            EXPECT_EQ (rig.undo().getUndoDescription(), c2.undoName);
    }

    // SONG POSITION needs the slot's tempo sync, and a per-voice slot keeps only AUTO.
    p.setLfoSource (0, SourceType::lfo);
    m.showSettingMenu (0, MmChipKind::anchor, {});
    EXPECT_FALSE (itemWithId (script.menus.back(), 1002)->enabled);
    script.dismissMenu();
    ASSERT_TRUE (drainMessages());
    rig.setParam ("lfo1_syncon", 1.0f);
    // The menu is opened anew because the items recorded earlier show the state before sync was
    // turned on.
    m.showSettingMenu (0, MmChipKind::anchor, {});
    EXPECT_TRUE (itemWithId (script.menus.back(), 1002)->enabled);
    script.dismissMenu();
    ASSERT_TRUE (drainMessages());
}

TEST (MatrixMenus, ATileMenuBypassesTheModAndNamesTheStepAfterTheNewState)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();
    DialogScript script;
    PeerDriver driver (rig.window());
    const auto tile = m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f);
    // Graph to window: the point is scaled by the zoom, shifted by the pan and moved down by the
    // top of the graph area, then converted from the matrix to the window. With zoom 2, pan (10,
    // 20) and a top of 30, the graph point (100, 60) lands at (210, 170) in the matrix.
    const auto at = rig.window().getLocalPoint (&m, (juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + tile * m.zoom).roundToInt());

    // The order matters: the slot starts out enabled, so the first pass turns the bypass on and
    // the second turns it off again.
    for (const auto& [bypassed, name] : { std::pair (true, "Bypass MOD"), std::pair (false, "Enable MOD") })
    {
        SCOPED_TRACE (name);
        driver.rightClick (at);
        ASSERT_TRUE (script.menuOpen());
        EXPECT_EQ (m.selection.kind, 1); // opening selects the tile
        EXPECT_EQ (m.selection.a, 1);
        const auto* item = itemWithId (script.menus.back(), 5);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->text, "BYPASS MOD");
        // The tick was recorded before the choice, so it shows the old state: unticked in the pass
        // that ends bypassed.
        EXPECT_EQ (item->ticked, ! bypassed);
        ASSERT_TRUE (script.chooseId (5));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (rig.processor().getModEngine().slots[1].bypass.get(), bypassed);
        EXPECT_EQ (rig.undo().getUndoDescription(), name);
    }
    // Two active slots: either may go.
    driver.rightClick (at);
    // Compared with whether a delete handler is set, since the item is enabled only when there is
    // one to call.
    EXPECT_TRUE (itemWithId (script.menus.back(), 3)->enabled == (bool) m.onDeleteMod);
    // The source types take ids from 100 upwards by enum value, and the slot's current type
    // carries the tick.
    EXPECT_EQ (itemWithId (script.menus.back(), 100 + (int) SourceType::lfo)->ticked, true);
    script.dismissMenu();
    ASSERT_TRUE (drainMessages());
}

TEST (MatrixMenus, ATargetRowMenuAddsARoutingFromAnotherModOrClearsTheRowInOneStep)
{
    MatrixRig rig;
    rig.build();
    auto& p = rig.processor();
    auto& m = rig.open();
    DialogScript script;
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    // Depths lie in one flat array, a run of numTargets per slot: slot 0 has target t at index t,
    // slot 1 at numTargets + t.
    const auto depth = [&p] (int slot, int t) { return p.getModEngine().depth[(size_t) (slot * vesktargets::numTargets + t)].get(); };
    int section = -1, row = -1;
    for (int f = 0; f < (int) m.sections.size(); ++f)
        for (int r = 0; r < (int) m.sections[(size_t) f].rows.size(); ++r)
            if (m.sections[(size_t) f].rows[(size_t) r].target == cutoff)
                section = f, row = r;
    // Both indices start at -1 and are set together, so this stops the test before a missing
    // cutoff row is used as an index.
    ASSERT_GE (section, 0);

    m.showTargetMenu (section, row);
    // The ids of the source slots count from 200, so 200 is MOD 1 and 201 is MOD 2.
    const auto* mod1 = itemWithId (script.menus.back(), 200);
    const auto* mod2 = itemWithId (script.menus.back(), 201);
    ASSERT_NE (mod1, nullptr);
    ASSERT_NE (mod2, nullptr);
    EXPECT_EQ (mod1->path, "ADD ROUTING FROM/MOD 1");
    EXPECT_TRUE (mod1->ticked); // already routed, so not offered again
    EXPECT_FALSE (mod1->enabled);
    EXPECT_TRUE (mod2->enabled);
    ASSERT_TRUE (script.chooseId (201));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (depth (1, cutoff), 1.0f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");

    // Without this the "Connect MOD" step would still be in the history and the count of one at
    // the end would fail.
    rig.undo().clearUndoHistory();
    m.showTargetMenu (section, row);
    ASSERT_TRUE (script.chooseId (2));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (depth (0, cutoff), 0.0f);
    EXPECT_EQ (depth (1, cutoff), 0.0f);
    EXPECT_FLOAT_EQ (depth (1, vesktargets::modTargetIndex ("resonance")), -0.3f); // other rows stay
    EXPECT_EQ (rig.undo().getUndoDescription(), "Clear routings to target");
    // Two depths went to zero, yet a single entry shows that one undo brings both back.
    EXPECT_EQ (rig.undo().getUndoDescriptions().size(), 1);
}
