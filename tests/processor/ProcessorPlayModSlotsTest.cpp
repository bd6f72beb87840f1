/*
 * Checks how MOD slots fed by the pattern player survive a preset load under the PLAY lock, and
 * how their parameter keys are renumbered when they land in another slot. The preset is captured
 * from a second plugin instance and loaded into a host whose own slots were set up first, so the
 * result shows which side won each slot. Slot indices in the calls count from 0 while the keys
 * count from 1, so slot 5 owns lfo6_rate.
 */
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "state/SlotKeyMap.h"
#include "support/PresetLoads.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// MOD slots the pattern player drives stay with PLAY when PLAY is locked.

using vesktest::TestHost;

namespace
{
using vesktest::isPlaySourced;
using vesktest::makePlaySlot;
constexpr int playLocked = 1 << vesklocks::play;

float depthOf (VeskAudioProcessor& p, int slot, int target)
{
    // Depths lie in one flat array with a row of numTargets entries per slot, so slot 1 with
    // target 3 is read at numTargets + 3.
    return p.getModEngine().depth[(size_t) (slot * VeskAudioProcessor::numTargets + target)];
}

/** A preset from another instance after `edit`. */
juce::ValueTree presetAfter (const std::function<void (VeskAudioProcessor&)>& edit)
{
    TestHost other;
    edit (other.vesk());
    return other.vesk().captureFullState();
}
} // namespace

TEST (PlayModSlots, SlotKeysAreRenumberedOnlyForMappedSlotsOneToTwelve)
{
    veskstate::SlotMap map;
    // -1 marks a slot that does not move. Entry 5 stands for the lfo6 keys, and its new index 0
    // turns them into lfo1 keys.
    map.fill (-1);
    map[5] = 0;
    map[11] = 3;
    const std::pair<const char*, const char*> cases[] = {
        { "lfo6_rate", "lfo1_rate" }, { "lfo6Active", "lfo1Active" }, { "mod6", "mod1" },
        { "lfo12Source", "lfo4Source" }, { "lfo3_rate", "lfo3_rate" }, { "lfo13_rate", "lfo13_rate" },
        { "lfo_rate", "lfo_rate" },   { "lfoCollapsed", "lfoCollapsed" }, { "cutoff", "cutoff" },
        { "lfo0_rate", "lfo0_rate" },
    };
    for (const auto& [key, renumbered] : cases)
    {
        EXPECT_EQ (veskstate::renumberSlotKey (key, map), renumbered) << key;
        // No case maps a slot to its own number, so a key counts as mapped exactly when its text
        // changes.
        EXPECT_EQ (veskstate::slotKeyMapped (key, map), juce::String (key) != renumbered) << key;
    }
}

TEST (PlayModSlots, ACapturedSlotMovesIntoAFreeSlotWithEverythingItOwns)
{
    TestHost host;
    auto& p = host.vesk();
    const int selfRate = vesktest::targetIndex ("lfo6_rate"), cutoff = vesktest::targetIndex ("cutoff");
    makePlaySlot (p, 5);
    auto& params = p.getParameterState();
    params.getParameter ("lfo6_rate")->setValueNotifyingHost (0.3f);
    // Slot 5 modulates its own rate, so the move has to change the target as well as the row: the
    // depth 0.4 must end in slot 0 on lfo1_rate.
    p.setRouting (5, selfRate, 0.4f);
    p.setRouting (5, cutoff, -0.3f);
    p.setRoutingBypass (5, cutoff, true);
    p.modShapes[5].types[1] = 3;

    // The preset's own PLAY slot 1 is emptied and counts as free; slot 2 is in use.
    const auto preset = presetAfter ([] (VeskAudioProcessor& o) {
        makePlaySlot (o, 0);
        o.setLfoActive (1, true, nullptr);
    });
    const auto result = vesktest::loadPreset (p, preset, playLocked);
    ASSERT_TRUE (result.loaded);
    EXPECT_TRUE (result.droppedPlaySlots.isEmpty());

    EXPECT_TRUE (isPlaySourced (p, 0));
    // Slot 5 takes the preset's state, which leaves it off, so the captured slot exists once and
    // not twice.
    EXPECT_FALSE (p.getModEngine().slots[5].active);
    EXPECT_TRUE (p.getModEngine().slots[1].active);
    EXPECT_NEAR (params.getParameter ("lfo1_rate")->getValue(), 0.3f, 1.0e-4f);
    EXPECT_FLOAT_EQ (depthOf (p, 0, vesktest::targetIndex ("lfo1_rate")), 0.4f) << "self-targeting routing follows";
    EXPECT_FLOAT_EQ (depthOf (p, 0, cutoff), -0.3f);
    EXPECT_FALSE (p.getModEngine().bypass[(size_t) cutoff]) << "a moved routing is never bypassed";
    EXPECT_EQ (p.modShapes[0].types[1].get(), 3);
    EXPECT_TRUE ((bool) p.getParameterState().state["lfo1Active"]);
}

TEST (PlayModSlots, CapturedSlotsWithoutRoomAreDroppedAndNamed)
{
    TestHost host;
    auto& p = host.vesk();
    makePlaySlot (p, 1);
    makePlaySlot (p, 5);
    // Active slots without a PLAY source do not count as free, so this preset leaves no room for
    // either captured slot.
    const auto full = presetAfter ([] (VeskAudioProcessor& o) {
        for (int slot = 0; slot < 12; ++slot)
            o.setLfoActive (slot, true, nullptr);
    });

    const auto result = vesktest::loadPreset (p, full, playLocked);
    ASSERT_TRUE (result.loaded);
    EXPECT_EQ (result.droppedPlaySlots, juce::Array<int> ({ 1, 5 }));
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_FALSE (isPlaySourced (p, slot)) << slot;

    EXPECT_EQ (VeskAudioProcessor::clearSlotsFirstText (2), "CLEAR 2 SLOTS FIRST");
    EXPECT_EQ (VeskAudioProcessor::clearSlotsFirstText (1), "CLEAR 1 SLOT FIRST");

    // MOD locked too, or PLAY unlocked: the slots are not carried over.
    for (const int mask : { 0, playLocked | (1 << vesklocks::mod) })
    {
        // Each mask needs a fresh host, because the load above has already replaced the PLAY slots
        // of the first one.
        TestHost again;
        makePlaySlot (again.vesk(), 5);
        EXPECT_TRUE (vesktest::loadPreset (again.vesk(), full, mask).droppedPlaySlots.isEmpty());
    }
}

TEST (PlayModSlots, NoPlaySlotsCaptureEmptyAndRestoreNothing)
{
    TestHost host;
    auto& p = host.vesk();
    const auto captured = p.capturePlayModSlotsSnapshot();
    EXPECT_EQ (captured.getType().toString(), "VeskSectionPreset");
    EXPECT_EQ (captured["family"].toString(), "MODULATION");
    for (const char* type : { "PARAMS", "modRoutings", "modRemaps", "modMsegs", "modEnvShapes" })
    {
        // The section children are present even with no slot to store, so a reader can look them
        // up and find them empty.
        ASSERT_TRUE (captured.getChildWithName (type).isValid()) << type;
        EXPECT_EQ (captured.getChildWithName (type).getNumChildren(), 0) << type;
    }
    for (int i = 0; i < captured.getNumProperties(); ++i)
        EXPECT_FALSE (captured.getPropertyName (i).toString().startsWith ("lfo"));

    // Comparing the full state also catches a restore that reports no dropped slot but still
    // changes something that is saved.
    const auto before = p.captureFullState();
    EXPECT_TRUE (p.restorePlayModSlots (captured).isEmpty());
    EXPECT_TRUE (p.captureFullState().isEquivalentTo (before));
}
