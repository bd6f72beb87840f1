/*
 * Drives the processor's modulation edits directly, without rendering audio, and checks what each
 * edit leaves behind. An edit can show up in the live engine arrays, in the state tree with its
 * undo history, and in the table generator's request counter. The tests read these separately
 * because some edits change the engine and leave the state alone. Counter checks compare a reading
 * taken before the edit with one taken after it.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using tarvol::SourceType;

namespace
{
constexpr int blurTarget = 428;
constexpr int shapingTarget = 40;
// Two points falling from 1 to 0, so a remapped 0.8 cannot come out as it went in.
const juce::String curveText = "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1";

struct ModEditsTest : ::testing::Test
{
    // Declared first because members initialise in order and both references below reach into the
    // host.
    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();
    juce::UndoManager& undo = p.getUndoManager();

    ModEditsTest() { undo.clearUndoHistory(); }

    int requests() { return p.getTableGenerator().requestCounter.load(); }
    // The tree returned is a handle on the live state, not a snapshot. A missing child comes back
    // invalid and counts zero children.
    juce::ValueTree child (const char* name) { return p.getParameterState().state.getChildWithName (name); }
    // Depths lie in one flat array, 569 to a slot: slot 2, target 100 is element 1238. Target 569
    // of slot 2 would land on target 0 of slot 3, so both indices must be in range.
    float depth (int slot, int target) { return p.getModEngine().depth[(size_t) (slot * 569 + target)]; }
    bool bypassed (int slot, int target) { return p.getModEngine().bypass[(size_t) (slot * 569 + target)]; }

    /** Runs one edit as the editor does: a named transaction, then the call. */
    template <typename Edit>
    void asOneStep (Edit&& edit)
    {
        // Without a new transaction the edit would join the previous one and the step count would
        // come out too low.
        undo.beginNewTransaction ("edit");
        edit();
    }
    // Counts by really undoing, so the state is rolled back afterwards and anything to be read
    // from the edit must be read first. The cap of 10 ends the loop if the history does not run
    // out.
    int undoSteps()
    {
        int n = 0;
        while (undo.canUndo() && n < 10)
        {
            undo.undo();
            ++n;
        }
        return n;
    }
};
} // namespace

TEST_F (ModEditsTest, RoutingDepthIsClampedClearsBypassAtZeroAndAsksForTablesAsNeeded)
{
    p.setRouting (2, 100, 1.7f);
    EXPECT_EQ (depth (2, 100), 1.0f);
    p.setRoutingBypass (2, 100, true);
    p.setRouting (2, 100, -0.5f);
    EXPECT_TRUE (bypassed (2, 100)) << "a non-zero depth keeps the bypass";
    p.setRouting (2, 100, 0.0f);
    EXPECT_FALSE (bypassed (2, 100)) << "depth 0 clears it";
    // Slot 12 is refused; reading slot 11 below shows that the write was not clamped onto its
    // neighbour.
    p.setRouting (12, 100, 0.5f);
    p.setRouting (2, 569, 0.5f);
    EXPECT_EQ (depth (11, 100), 0.0f);

    struct Step
    {
        int target;
        float depth;
        bool asks;
    };
    // A copy, since a plain handle would follow the live tree and always compare equal to it.
    const auto written = child ("modRoutings").createCopy();
    // The steps build on each other. Blur asks for tables only when its depth leaves or reaches
    // zero (0 to 0.3, 0.5 to 0), not from 0.3 to 0.5, while the shaping target asks at both of its
    // changes.
    for (const auto& s : { Step { blurTarget, 0.3f, true }, Step { blurTarget, 0.5f, false }, Step { blurTarget, 0.0f, true },
                           Step { shapingTarget, 0.2f, true }, Step { shapingTarget, 0.3f, true }, Step { 100, 0.4f, false } })
    {
        const int before = requests();
        p.setRouting (0, s.target, s.depth);
        EXPECT_EQ (requests() > before, s.asks) << s.target << " -> " << s.depth;
    }
    EXPECT_TRUE (child ("modRoutings").isEquivalentTo (written)) << "setRouting leaves the state to its caller";
}

TEST_F (ModEditsTest, BypassWritesTheRoutingsAsOneUndoStep)
{
    p.setRouting (1, 100, 0.6f);
    asOneStep ([&] { p.setRoutingBypass (1, 100, true, &undo); });
    const auto rows = child ("modRoutings");
    ASSERT_EQ (rows.getNumChildren(), 1);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (child ("modRoutings").getNumChildren(), 0) << "the undo takes the written rows back";

    // At depth 0 a blur routing is inaudible either way: no new tables.
    const int before = requests();
    p.setRoutingBypass (3, blurTarget, true);
    p.setRoutingBypass (3, blurTarget, false);
    EXPECT_EQ (requests(), before);
    p.setRouting (3, blurTarget, 0.4f);
    // Read after the depth is set, because going from 0 to 0.4 asks for tables by itself.
    const int audible = requests();
    p.setRoutingBypass (3, blurTarget, true);
    EXPECT_GT (requests(), audible);
}

TEST_F (ModEditsTest, RemapEditsChangeTheSoundAndWriteStateOnlyWhenAsked)
{
    p.setRouting (0, 100, 1.0f);
    const float plain = p.remapSlot (0, 100, 0.8f, false);

    p.applyRemapEdit (0, 100, curveText, {}, nullptr);
    EXPECT_NE (p.remapSlot (0, 100, 0.8f, false), plain) << "the curve reaches the routing at once";
    EXPECT_FALSE (child ("modRemaps").isValid() && child ("modRemaps").getNumChildren() > 0);
    EXPECT_FALSE (undo.canUndo());

    asOneStep ([&] { p.applyRemapEdit (0, 100, curveText, {}, &undo); });
    EXPECT_EQ (child ("modRemaps").getNumChildren(), 1);
    EXPECT_TRUE (undo.canUndo());
    // Emptied so that the last canUndo check speaks for clearRemap alone.
    undo.clearUndoHistory();

    // Clearing with no undo manager still writes the state, without a step.
    p.clearRemap (0, 100, nullptr);
    EXPECT_FLOAT_EQ (p.remapSlot (0, 100, 0.8f, false), plain);
    EXPECT_EQ (child ("modRemaps").getNumChildren(), 0);
    EXPECT_FALSE (undo.canUndo());

    const int before = requests();
    p.applyRemapEdit (0, shapingTarget, curveText, {}, nullptr);
    p.clearRemap (0, shapingTarget, nullptr);
    // One request for setting the curve and one for clearing it.
    EXPECT_EQ (requests(), before + 2) << "a remap on a shaping target asks for tables";
}

TEST_F (ModEditsTest, SourceChangeDerivesDomainAndPolarityAndInstallsADefaultMseg)
{
    auto& slots = p.getModEngine().slots;
    asOneStep ([&] { p.setLfoSource (4, SourceType::mseg); });
    EXPECT_EQ (slots[4].source.get(), SourceType::mseg);
    EXPECT_TRUE (p.getModEngine().msegs[4].text.startsWith ("N 0.0000,0.0000 0.1000,1.0000"));
    // State and parameter names count slots from one, so slot 4 is stored under lfo5.
    EXPECT_EQ ((int) p.getParameterState().state.getProperty ("lfo5Source"), (int) SourceType::mseg);
    EXPECT_EQ (slots[4].bipolar.get(), slots[4].naturallyBipolar());
    EXPECT_EQ (slots[4].domain.get(), slots[4].derivedDomain());
    EXPECT_EQ (undoSteps(), 1);

    const juce::String mine = "N 0.0000,0.5000 1.0000,0.5000 | 0.0000 | 1";
    // The shape goes in before the source changes, so the slot is not empty when a default would
    // be installed.
    p.setMsegModel (5, mine);
    p.setLfoSource (5, SourceType::mseg);
    EXPECT_EQ (p.getModEngine().msegs[5].text, mine) << "an existing shape stays";

    p.setLfoSource (6, SourceType::env);
    EXPECT_EQ (slots[6].domain.get(), 1) << "an envelope runs per voice";
}

TEST_F (ModEditsTest, ClearingTheFirstProcessorStageClearsTheSecond)
{
    auto& slots = p.getModEngine().slots;
    p.setLfoProcType (1, 0, 3);
    p.setLfoProcType (1, 1, 2);
    p.setLfoProcType (1, 1, 0);
    EXPECT_EQ (slots[1].proc1.get(), 3) << "clearing stage 1 leaves stage 0";
    // Stage 1 is filled again so that clearing stage 0 has something to take with it.
    p.setLfoProcType (1, 1, 2);
    p.setLfoProcType (1, 0, 0);
    EXPECT_EQ (slots[1].proc1.get(), 0);
    EXPECT_EQ (slots[1].proc2.get(), 0);
    p.setLfoProcType (12, 0, 3);
    p.setLfoProcType (1, 2, 3);
    EXPECT_EQ (slots[1].proc1.get(), 0);
}

TEST_F (ModEditsTest, SyncMultIsOfferedOnlyForClockedGlobalSlotsWithSyncOn)
{
    auto& slots = p.getModEngine().slots;
    auto* syncon = p.getParameterState().getParameter ("lfo3_syncon");
    syncon->setValueNotifyingHost (1.0f);
    slots[2].active = true;
    for (auto source : { SourceType::lfo, SourceType::step, SourceType::pachinko, SourceType::mseg })
    {
        p.setLfoSource (2, source);
        EXPECT_TRUE (p.syncMultEligible (2)) << (int) source;
    }
    for (auto source : { SourceType::env, SourceType::context, SourceType::macro, SourceType::follow, SourceType::xy, SourceType::play })
    {
        p.setLfoSource (2, source);
        EXPECT_FALSE (p.syncMultEligible (2)) << (int) source;
    }
    p.setLfoSource (2, SourceType::mseg);
    // Set by hand after the source, since setLfoSource derives the domain anew.
    slots[2].domain = 1;
    EXPECT_FALSE (p.syncMultEligible (2)) << "a per-voice MSEG";
    // Back to global, leaving the sync switch as the only reason for the next refusal.
    slots[2].domain = 0;
    syncon->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (p.syncMultEligible (2));
    EXPECT_FALSE (p.syncMultEligible (12));

    const int active = p.numActiveLfos();
    // Flips whatever the slot held, so the count may go up or down by one.
    slots[9].active = ! slots[9].active.get();
    EXPECT_EQ (std::abs (p.numActiveLfos() - active), 1);
    EXPECT_EQ (p.effLoad ("no_such_parameter"), 0.0f);
}

TEST_F (ModEditsTest, MsegEditsShowTheNewestShapeAndWriteWithUndo)
{
    const auto& mseg = p.getModEngine().msegs[7];
    p.setMsegModel (7, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.2000 0.6000", &undo);
    EXPECT_NEAR (mseg.newestShape().valueAt (0.25), 0.25f, 1.0e-3f);
    EXPECT_FLOAT_EQ (mseg.newestShape().loopStart, 0.2f);
    p.setMsegModel (7, "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1", &undo);
    EXPECT_NEAR (mseg.newestShape().valueAt (0.25), 0.75f, 1.0e-3f) << "the second edit is the one shown";
    // The second text has no L part, so the loop returns to the full 0 to 1 and does not keep 0.2
    // and 0.6.
    EXPECT_FLOAT_EQ (mseg.newestShape().loopStart, 0.0f);
    EXPECT_FLOAT_EQ (mseg.newestShape().loopEnd, 1.0f);
    // Two edits of the same slot leave one row: the second replaces the first.
    EXPECT_EQ (child ("modMsegs").getNumChildren(), 1);
    p.setMsegModel (12, "N 0,0 1,1", &undo);
}

TEST_F (ModEditsTest, ResponseCurveEditIsUndoableAndRefusalsWriteNothing)
{
    asOneStep ([&] { p.setParamCurveUndoable ("lfo1_rate", "N 0,0 0.5,0.2 1,1 | 0 0 | 1 1", false); });
    EXPECT_EQ (child ("paramCurves").getNumChildren(), 1);
    // Counting also empties the history, so canUndo below can only report the refused edit.
    EXPECT_EQ (undoSteps(), 1);

    p.setParamCurveUndoable ("no_such_param", "N 0,0 1,1", false);
    EXPECT_FALSE (undo.canUndo());
    p.setParamCurveUndoable ("lfo1_rate", "not a curve", false);
    // The count is tested first because at() throws for an id the map does not hold.
    ASSERT_TRUE (p.getCurveBank().curvedIds().count ("lfo1_rate") == 0
                 || ! p.getCurveBank().slot (p.getCurveBank().curvedIds().at ("lfo1_rate")).on)
        << "a text that cannot be drawn disables the curve";
}
