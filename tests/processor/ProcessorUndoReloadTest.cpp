/*
 * Runs one structural command on a richly filled patch, undoes and redoes it, and after each
 * reload compares the run-time tables with those of a second processor that loaded the same tree.
 * The command table feeds a parameterised test, so a new row is enough to cover another command. A
 * separate test covers the play slot bank, which is reloaded only when an undo has happened since
 * the last reload.
 */
#include "processor/PluginProcessor.h"
#include "support/ModulationPatch.h"
#include "support/ProcessorDrive.h"
#include "support/SameTables.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

// Undo and redo restore the state tree; the structural reload must then leave
// the run-time tables as a fresh load of that tree builds them.

using vesktest::TestHost;
constexpr auto target = vesktest::targetIndex;

namespace
{
/** A patch with most structure in use: six MOD slots, filter 2, routings,
    remaps, an MSEG, pads and shapes. */
void buildPatch (TestHost& host)
{
    juce::NamedValueSet props { { "filter2Active", true } };
    for (int n = 1; n <= 6; ++n)
        props.set ("lfo" + juce::String (n) + "Active", true);
    host.restoreWith (props);
    auto& p = host.vesk();
    vesktest::applyModulationEdits (p);
    p.setRouting (1, target ("f2_cutoff"), 0.4f);
    p.setRouting (2, 40, 0.3f);
    p.setRouting (0, target ("lfo3_rate"), 0.2f);
    p.setXyEdge (2, 0, target ("f2_cutoff"), false);
    // The edits above are written into the tree before the history is cleared. The tree then
    // describes the whole patch, and the command under test is the first thing that can be undone.
    p.writeRoutingsToState (nullptr);
    p.writeXyToTree (p.getParameterState().state, nullptr);
    p.getUndoManager().clearUndoHistory();
}

// The tree is copied into a second host, so the comparison cannot change the processor under test.
void expectFreshLoadTables (VeskAudioProcessor& p)
{
    TestHost fresh;
    vesktest::restoreTree (fresh, p.getParameterState().copyState());
    vesktest::expectSameTables (p, fresh.vesk());
}

struct Command
{
    const char* name;
    std::function<void (VeskAudioProcessor&, juce::UndoManager*)> run;
};

// Slot indices count from 0: index 2 is lfo3, which buildPatch switches on, and index 8 is lfo9,
// which it does not. SlotCopy ignores the manager it is given, so the test's canUndo check holds
// only if copyModSlot records with the processor's own.
const Command commands[] = {
    { "SlotOff", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.setLfoActive (2, false, u); } },
    { "SlotOn", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.setLfoActive (8, true, u); } },
    { "SlotBypass", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.setLfoBypass (2, true, u); } },
    { "SlotCopy", [] (VeskAudioProcessor& p, juce::UndoManager*) { p.copyModSlot (0, 3); } },
    { "SlotClear", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.clearModSlotContents (1, u); } },
    { "Filter2Off", [] (VeskAudioProcessor& p, juce::UndoManager* u) {
         // The four calls share the transaction opened by the test, with the switch itself last.
         p.resetFilter2ParamsAndShape (u);
         p.setFilter2Bypass (false, u);
         p.clearFilter2Routings (u);
         p.setFilter2Active (false, u);
     } },
    { "FxBypass", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.setFxBypass (4, true, u); } },
    { "FxOrder", [] (VeskAudioProcessor& p, juce::UndoManager* u) { p.setFxOrder ({ 5, 4, 3, 2, 1, 0, 6 }, u); } },
    { "PostBypass", [] (VeskAudioProcessor& p, juce::UndoManager* u) {
         p.setPostBypass (0, false, u);
         p.setPostBypass (3, false, u);
     } },
    { "PostEq", [] (VeskAudioProcessor& p, juce::UndoManager* u) {
         p.setPostEqModel ("E 0 | N PEAK,900.0000,6.0000,1.0000,1", u);
     } },
};

struct UndoReloadTest : ::testing::TestWithParam<Command>
{
};
} // namespace

TEST_P (UndoReloadTest, UndoAndRedoThenReloadEqualAFreshLoad)
{
    TestHost host;
    buildPatch (host);
    auto& p = host.vesk();
    auto& undo = p.getUndoManager();

    undo.beginNewTransaction (GetParam().name);
    GetParam().run (p, &undo);
    // A command that recorded nothing would turn undo and redo into no-ops, and the comparisons
    // would prove nothing about it.
    ASSERT_TRUE (undo.canUndo());

    undo.undo();
    // Undo alone is not enough: the tables are compared only after this reload has read the
    // restored tree.
    p.reloadStructuralFromState();
    {
        SCOPED_TRACE ("after undo");
        expectFreshLoadTables (p);
    }
    undo.redo();
    p.reloadStructuralFromState();
    {
        SCOPED_TRACE ("after redo");
        expectFreshLoadTables (p);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (EveryCommand, UndoReloadTest, ::testing::ValuesIn (commands),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (UndoReload, ThePlayBankReloadsOnceAfterAnUndoReplacedIt)
{
    TestHost host;
    auto& p = host.vesk();
    auto& undo = p.getUndoManager();
    auto state = p.getParameterState().state;
    // A ValueTree is a handle to shared data, so this edits the processor's own tree. With the
    // child gone beforehand, undoing the capture leaves a tree without any bank.
    state.removeChild (state.getChildWithName ("playSlots"), nullptr);
    undo.clearUndoHistory();

    undo.beginNewTransaction ("Capture PLAY slot 1");
    p.playSlotCapture (0, &undo);
    ASSERT_TRUE (p.getPlaySlotBank().slots[0].used);
    undo.undo();
    ASSERT_FALSE (state.getChildWithName ("playSlots").isValid());
    EXPECT_TRUE (p.getPlaySlotBank().slots[0].used) << "not before the reload";
    p.reloadStructuralFromState();
    EXPECT_FALSE (p.getPlaySlotBank().slots[0].used);

    // Without a new undo the bank is left as it is.
    p.playSlotCapture (2, nullptr);
    // The tree now has no bank while slot 2 is in use in memory. A reload that read the bank every
    // time would lose the capture.
    state.removeChild (state.getChildWithName ("playSlots"), nullptr);
    p.reloadStructuralFromState();
    EXPECT_TRUE (p.getPlaySlotBank().slots[2].used);
}
