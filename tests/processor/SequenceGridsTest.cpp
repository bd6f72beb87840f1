/*
 * Drives a real processor through a test host and checks the grids that sequenceTargetGrids builds
 * for the mod slot at index 2. The fixture makes that slot active, bipolar and fully deep. A test
 * then adds routings, changes slot fields, parameters or state properties, and asks for the grids
 * again. Nothing is cached between those steps, so a grid fetched before a change still shows the
 * old situation.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using namespace veskseq;

namespace
{
struct SequenceGridsTest : ::testing::Test
{
    // Declaration order matters here: p refers into host and root is taken from p, so host has to
    // be constructed first.
    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();
    // A ValueTree is a handle to shared data, so setting a property on root changes the
    // processor's own state, not a copy.
    juce::ValueTree root = p.getParameterState().state;

    // Slot indices count from 0 while the parameter ids count from 1, so slots[2] goes with
    // lfo3_depth.
    SequenceGridsTest()
    {
        auto& slot = p.getModEngine().slots[2];
        slot.active = true;
        slot.bipolar = true;
        setPlain ("lfo3_depth", 1.0f);
    }

    // Takes a value in the parameter's own units and normalises it to 0..1, which
    // setValueNotifyingHost expects. The id must exist, because getParameter returns null for an
    // unknown one.
    void setPlain (const char* id, float plain)
    {
        auto* param = p.getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    // EXPECT_GE reports an unknown id but does not stop the test, so the negative index is still
    // returned to the caller.
    static int target (const char* id)
    {
        const int t = vesktargets::modTargetIndex (id);
        EXPECT_GE (t, 0) << id;
        return t;
    }

    // Returns a fresh vector per call. A pointer from gridFor (grids(), t) therefore lives until
    // the end of that full expression; to use a grid longer, copy it or keep the vector in a
    // local.
    std::vector<TargetGrid> grids() const { return p.sequenceTargetGrids (2, 8); }

    const TargetGrid* gridFor (const std::vector<TargetGrid>& all, int t) const
    {
        for (const auto& g : all)
            if (g.target == t)
                return &g;
        return nullptr;
    }
};
} // namespace

TEST_F (SequenceGridsTest, OnlyReachedTargetsOfAnActiveSlotGetAGrid)
{
    const int cutoff = target ("cutoff"), pitch = target ("pitch");
    p.setRouting (2, cutoff, 0.5f);
    // Brackets the smallest amount that counts as a routing: 0.000001 still yields a grid, while
    // 0.0000005 on target 300 yields none. That is why two grids are expected from three routings.
    p.setRouting (2, pitch, 0.000001f);
    p.setRouting (2, 300, 0.0000005f);
    auto all = grids();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_LT (all[0].target, all[1].target);
    EXPECT_EQ (gridFor (all, cutoff)->kind, Continuous);
    EXPECT_FALSE (gridFor (all, cutoff)->rows.empty());
    EXPECT_TRUE (gridFor (all, cutoff)->title.isNotEmpty());
    EXPECT_EQ (gridFor (all, pitch)->kind, Semitone);

    EXPECT_TRUE (p.sequenceTargetGrids (12, 8).empty());
    // The routings stay set, so the empty result comes from the active flag alone.
    p.getModEngine().slots[2].active = false;
    EXPECT_TRUE (grids().empty());
}

TEST_F (SequenceGridsTest, SlotDepthZeroKeepsTheGridsWithoutRows)
{
    p.setRouting (2, target ("engmode"), 1.0f);
    p.setRouting (2, target ("lfo3_syncmult"), 1.0f);
    // Both routings keep their amount of 1.0, yet the reported depth falls to 0. Targets stay
    // listed without rows, unlike with an inactive slot, which loses its grids.
    setPlain ("lfo3_depth", 0.0f);
    for (const auto& g : grids())
    {
        EXPECT_EQ (g.depth, 0.0);
        EXPECT_TRUE (g.rows.empty());
    }
    // Dereferencing the engmode grid also requires that the list is not empty, which the loop
    // alone would not show.
    EXPECT_EQ (gridFor (grids(), target ("engmode"))->note, "ONLY 0 OF 3 MODES REACHABLE AT THIS DEPTH");
}

TEST_F (SequenceGridsTest, SyncMultiplierRowsFollowTheSlotsSet)
{
    const int t = target ("lfo3_syncmult");
    // This set offers x1/2, x1 and x2. At full depth a bipolar slot reaches all three, with x1/2
    // at -1 and x1 at 0.
    p.getModEngine().slots[2].syncMultSet = 1;
    p.setRouting (2, t, 1.0f);
    auto bipolar = *gridFor (grids(), t);
    ASSERT_EQ (bipolar.rows.size(), 3u);
    EXPECT_EQ (bipolar.rows[0].label, "x1/2");
    EXPECT_FLOAT_EQ (bipolar.rows[0].value, -1.0f);
    EXPECT_EQ (bipolar.rows[1].label, "x1");
    EXPECT_FLOAT_EQ (bipolar.rows[1].value, 0.0f);
    EXPECT_EQ (bipolar.rows[2].label, "x2");

    // Without the negative half, x1/2 at -1 drops out. The rows then start at x1, and the note
    // counts 2 of 3.
    p.getModEngine().slots[2].bipolar = false;
    auto unipolar = *gridFor (grids(), t);
    ASSERT_EQ (unipolar.rows.size(), 2u);
    EXPECT_EQ (unipolar.rows[0].label, "x1");
    EXPECT_EQ (unipolar.note, "ONLY 2 OF 3 VALUES REACHABLE AT THIS DEPTH");
}

TEST_F (SequenceGridsTest, NotesExplainBypassesRemapsAndMissingNodes)
{
    const int satOn = target ("fxSat_on");
    // Pins the index because the test pairs this target with the fxBypass0 property.
    ASSERT_EQ (satOn, 506);
    p.setRouting (2, satOn, 1.0f);
    root.setProperty ("fxBypass0", true, nullptr);
    EXPECT_EQ (gridFor (grids(), satOn)->note, "THE SLOT BUTTON IS OFF, SO IT STAYS CLOSED WHATEVER THE CELL SAYS. ");
    root.setProperty ("fxBypass0", false, nullptr);
    EXPECT_TRUE (gridFor (grids(), satOn)->note.isEmpty());

    // Bypass and remap are both set on this routing; the exact comparison shows that the bypass
    // note suppresses the remap note.
    p.setRoutingBypass (2, satOn, true);
    p.assignRemapInternal (2, satOn, "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1");
    EXPECT_EQ (gridFor (grids(), satOn)->note, "THIS ROUTING IS BYPASSED. ") << "the bypass note alone";

    const int cutoff = target ("cutoff");
    p.setRouting (2, cutoff, 0.5f);
    // No curve is assigned to cutoff, so this shows that a time remap alone is enough to raise the
    // remap note.
    veskremaptime::Cfg timeOnly;
    timeOnly.timeOn = true;
    p.assignRemapTime (2, cutoff, timeOnly);
    EXPECT_TRUE (gridFor (grids(), cutoff)->note.startsWith ("A REMAP CURVE IS ON THIS ROUTING: ROWS ARE APPROXIMATE. "));

    // EQ band 5 (targets 455..457) while the EQ has its four fresh nodes.
    p.setRouting (2, 455, 0.5f);
    // A routed band without a node still gets a grid, of kind None, so that the note has somewhere
    // to appear.
    auto eq = *gridFor (grids(), 455);
    EXPECT_EQ (eq.kind, None);
    EXPECT_EQ (eq.note, "THIS EQ BAND HAS NO NODE YET");
    p.setRouting (2, 441, 0.5f); // band 1 gain
    EXPECT_EQ (gridFor (grids(), 441)->kind, Continuous);
    EXPECT_FALSE (gridFor (grids(), 441)->rows.empty());

    // A pad target of a slot that is no X/Y source.
    p.setRouting (2, 404, 0.5f);
    // The routing comes from slot index 2, but the note speaks of MOD 1, the slot whose pad is
    // being moved.
    auto pad = *gridFor (grids(), 404);
    EXPECT_TRUE (pad.note.startsWith ("MOD 1 IS NOT AN X/Y SOURCE, SO THE PAD DOES NOT MOVE. ")) << pad.note;
}

TEST_F (SequenceGridsTest, FilterTwoTargetsNeedAnActiveFilterTwo)
{
    const int f2on = target ("f2_on"), f2cut = target ("f2_cutoff");
    p.setRouting (2, f2on, 1.0f);
    p.setRouting (2, f2cut, 0.5f);
    root.setProperty ("filter2Active", false, nullptr);
    EXPECT_TRUE (grids().empty());
    root.setProperty ("filter2Active", true, nullptr);
    // Inactive and bypassed differ: an inactive filter 2 removes both grids, a bypassed one keeps
    // them and explains itself in the note.
    root.setProperty ("filter2Bypass", true, nullptr);
    auto all = grids();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_EQ (gridFor (all, f2on)->note, "FILTER 2 IS BYPASSED, SO IT STAYS CLOSED WHATEVER THE CELL SAYS. ");
}

TEST_F (SequenceGridsTest, PlaySlotRowsNameTheUsedSlots)
{
    const int t = target ("play_slot");
    p.setRouting (2, t, 1.0f);
    p.getModEngine().slots[2].bipolar = false;
    // Two captured slots give two rows. Captions name the trigger key counted up from C, so index
    // 3 is D#; an unnamed slot falls back to its number counted from 1.
    p.playSlotCapture (0, nullptr);
    p.playSlotCapture (3, nullptr);
    // The padded name shows both steps: the stored name is trimmed to "bass", and the caption
    // alone turns it into capitals.
    p.playSlotRename (3, " bass ", nullptr);
    setPlain ("play_triggeroctave", 2.0f);
    auto g = *gridFor (grids(), t);
    ASSERT_EQ (g.rows.size(), 2u);
    EXPECT_EQ (g.rows[0].caption, "C SLOT 1");
    EXPECT_EQ (g.rows[1].caption, "D# BASS");
    EXPECT_EQ (p.playSlotCustomName (3), "bass");
}
