/*
 * Drives the processor's structural commands one at a time: effect bypass and order, the FILTER 2
 * switches and routings, post bypass and EQ, and the naming of undo steps. After a command the
 * tests compare the two places its result can live, the state tree and the run-time mirrors or
 * engine tables. The undo manager passed in decides whether the change is recorded. Undo itself
 * only changes the tree, so a mirror that follows it shows that the listener ran. The fixture
 * builds a new processor with an empty undo history for each test.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/FxRackState.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

constexpr auto target = vesktest::targetIndex;

namespace
{
constexpr int numTargets = VeskAudioProcessor::numTargets;

struct StructureCommandsTest : ::testing::Test
{
    // Must stay the first member: the two references below are bound through it, in declaration
    // order.
    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();
    juce::UndoManager& undo = p.getUndoManager();

    StructureCommandsTest() { undo.clearUndoHistory(); }

    juce::ValueTree state() { return p.getParameterState().state; }
    juce::uint32 orderWord() { return p.getFxRack().packedOrder.load(); }
    // Depths lie in one flat array, a row of numTargets per slot, so slot 2 starts at 2 *
    // numTargets.
    float depth (int slot, int t) { return p.getModEngine().depth[(size_t) (slot * numTargets + t)]; }
    int undoSteps() { return undo.getUndoDescriptions().size(); }
};
} // namespace

TEST_F (StructureCommandsTest, EffectBypassAndOrder)
{
    const auto mask = p.getFxRack().bypassMask.load();
    const auto before = state().createCopy();
    // Valid module indices here are 0 to 6, so 7 and -1 must leave both the mask and the tree as
    // they were.
    p.setFxBypass (7, true, &undo);
    p.setFxBypass (-1, true, &undo);
    EXPECT_EQ (p.getFxRack().bypassMask.load(), mask);
    EXPECT_TRUE (state().isEquivalentTo (before));

    // Without an undo manager the command still writes bit 6 of the mask and the tree property,
    // but leaves nothing to undo.
    p.setFxBypass (6, true, nullptr);
    EXPECT_NE (p.getFxRack().bypassMask.load() & (1u << 6), 0u);
    EXPECT_TRUE ((bool) state().getProperty ("fxBypass6"));
    EXPECT_FALSE (undo.canUndo());

    undo.beginNewTransaction ("Reorder");
    p.setFxOrder ({ 3, 0, 2, 1, 6, 5, 4 }, &undo);
    EXPECT_EQ (orderWord() & 7u, 3u);
    p.setFxOrder ({ 0, 1, 6, 2, 3, 4, 5 }, &undo);
    // The word holds three bits per position, the first position lowest: 0 + 1*8 + 6*64 + 2*512 +
    // 3*4096 + 4*32768 + 5*262144 = 1455496.
    EXPECT_EQ (orderWord(), 1455496u);
    EXPECT_EQ ((int) state().getProperty ("fxOrderSlot6"), 5);

    // Not a permutation: nothing is written, so no later load can lose the order.
    p.setFxOrder ({ 3, 0, 2, 1, 6, 5, 4 }, &undo);
    const auto valid = state().createCopy();
    const auto word = orderWord();
    // The three bad orders are a repeated 1, a negative entry and an entry past the last module.
    for (const auto& bad : { std::array<int, 7> { 0, 1, 1, 2, 3, 4, 5 }, std::array<int, 7> { -1, 1, 6, 2, 3, 4, 5 },
                             std::array<int, 7> { 0, 1, 6, 2, 3, 4, 7 } })
    {
        p.setFxOrder (bad, &undo);
        EXPECT_TRUE (state().isEquivalentTo (valid));
        EXPECT_EQ (orderWord(), word);
    }
    p.loadFxRackFromState (true);
    EXPECT_EQ (orderWord(), word) << "a full load keeps the user's order";

    undo.undo();
    EXPECT_EQ (orderWord(), 1455496u) << "the listener follows undo";

    const int steps = undoSteps();
    p.resetFxOrderProps();
    EXPECT_EQ (undoSteps(), steps) << "never recorded";
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ ((int) state().getProperty ("fxOrderSlot" + juce::String (s)), s);
    // The reset writes positions 0 to 5 and removes the seventh property, so a tree without it has
    // to give the default word.
    EXPECT_FALSE (state().hasProperty ("fxOrderSlot6"));
    EXPECT_EQ (orderWord(), veskstate::defaultFxOrderWord);
}

TEST_F (StructureCommandsTest, Filter2RoutingsGoWithTheFilterButResonatorRoutingsStay)
{
    const int f2Cutoff = target ("f2_cutoff"), f2Resonator = 555;
    p.setFilter2Active (true, nullptr);
    p.setRouting (2, f2Cutoff, 0.5f);
    p.setRouting (2, f2Resonator, 0.4f);
    p.setXyEdge (4, 1, f2Resonator, false);
    p.writeRoutingsToState (nullptr);

    // With the cutoff depth at zero and the pad edge empty, only the resonator depth is left, and
    // that is not the command's to clear.
    p.setRouting (2, f2Cutoff, 0.0f);
    p.setXyEdge (4, 1, -1, true);
    p.clearFilter2Routings (&undo);
    EXPECT_FALSE (undo.canUndo()) << "nothing to clear touches no tree";

    p.setRouting (2, f2Cutoff, 0.5f);
    p.setXyEdge (4, 1, f2Resonator, false);
    undo.beginNewTransaction ("Remove FILTER 2");
    p.clearFilter2Routings (&undo);
    EXPECT_EQ (depth (2, f2Cutoff), 0.0f);
    EXPECT_EQ (depth (2, f2Resonator), 0.4f);
    // The pad edge is reset to no target and positive polarity even though it pointed at the
    // resonator, whose slot depth stays.
    EXPECT_EQ (p.xyEdgeTarget[4][1].load(), -1);
    EXPECT_TRUE (p.xyEdgePositive[4][1].load());
    EXPECT_TRUE (undo.canUndo());
    const auto rows = state().getChildWithName ("modRoutings");
    // Fatal on purpose, since the next line reads row 0. The one row left must be the resonator's.
    ASSERT_EQ (rows.getNumChildren(), 1);
    EXPECT_EQ (rows.getChild (0).getProperty ("tgt").toString(), juce::String (kAllTargetsVec[(size_t) f2Resonator].id));
}

TEST_F (StructureCommandsTest, Filter2SwitchesFollowUndoThroughTheListener)
{
    undo.beginNewTransaction ("Add FILTER 2");
    // Both switches fall into the transaction opened above, so the single undo below has to turn
    // both mirrors off.
    p.setFilter2Active (true, &undo);
    p.setFilter2Bypass (true, &undo);
    EXPECT_TRUE (p.rootMirrors().filter2Active.load());
    EXPECT_TRUE (p.rootMirrors().filter2Bypass.load());
    undo.undo();
    EXPECT_FALSE (p.rootMirrors().filter2Active.load());
    EXPECT_FALSE (p.rootMirrors().filter2Bypass.load());

    auto* cutoff = p.getParameterState().getParameter ("f2_cutoff");
    cutoff->setValueNotifyingHost (0.1f);
    p.filter2Shape.types[1] = 3;
    p.resetFilter2ParamsAndShape (nullptr);
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->getDefaultValue());
    EXPECT_EQ (p.filter2Shape.types[1].get(), 1);
}

TEST_F (StructureCommandsTest, PostBypassAndALiveEqEditThatLeavesTheStateAlone)
{
    // Index 3 lands in the processor's own limiter flag, while index 1 below lands in the post
    // chain's bypass array.
    p.setPostBypass (3, false, &undo);
    EXPECT_FALSE (p.limitBypassed.load());
    EXPECT_FALSE ((bool) state().getProperty ("postBypass3"));
    p.setPostBypass (1, false, nullptr);
    EXPECT_FALSE (p.getPostChain().bypass[1].load());

    const auto savedEq = state().getChildWithName ("postEq").createCopy();
    const juce::String boost = "E 0 | N PEAK,1000.0000,18.0000,1.0000,1";
    // Unlike the effect bypass, an EQ model set without an undo manager stays out of the tree and
    // changes only the sound.
    p.setPostEqModel (boost, nullptr);
    EXPECT_TRUE (state().getChildWithName ("postEq").isEquivalentTo (savedEq));

    // The 1 kHz boost is heard through the post chain.
    auto level = [this] {
        host.prepare (48000.0, 256);
        // Note 72 is about 523 Hz, so its second harmonic lies near 1047 Hz, close to the centre
        // of the boost.
        host.addMidi (juce::MidiMessage::noteOn (1, 72, 0.8f), 0);
        const auto r = host.renderSeconds (0.5);
        return vesktest::measure::rms (r.audio, 0);
    };
    const float boosted = level();
    p.setPostEqModel ("E 0 | N", &undo);
    const float flat = level();
    EXPECT_GT (boosted, flat * 1.2f);
    EXPECT_EQ (state().getChildWithName ("postEq").getProperty ("model").toString(), "E 0 | N");
}

TEST_F (StructureCommandsTest, PendingUndoNameOpensOneNamedStep)
{
    // No transaction is begun by hand here: the first command after the name opens the step and
    // the second one joins it.
    p.setPendingUndoName ("Toggle FILTER 2 bypass", true);
    p.setFilter2Bypass (true, &undo);
    p.setFilter2Active (true, &undo);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Toggle FILTER 2 bypass"));

    p.setPendingUndoName ({}, true);
    p.setFilter2Bypass (false, &undo);
    EXPECT_EQ (undo.getUndoDescriptions().size(), 2) << "a fresh step";
    // Takes back only the unnamed step, so the bypass set in the named step is on again.
    undo.undo();
    EXPECT_TRUE (p.rootMirrors().filter2Bypass.load());
}
