/*
 * Compares two processors table by table and reports differences as test failures. It goes from
 * the modulation engine's routings and slots through remaps, shapes and curves to the effect rack,
 * post chain and wavetable sources. Numbers must match exactly, with no tolerance, so a value that
 * changed slightly on its way through a saved state counts as different. A failed ASSERT ends the
 * whole comparison, while a failed EXPECT lets it go on.
 */
#include "support/SameTables.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace vesktest
{
namespace
{
constexpr int numSlots = 12, numTargets = VeskAudioProcessor::numTargets;
}

void expectSameTables (VeskAudioProcessor& a, VeskAudioProcessor& b)
{
    const auto& ea = a.getModEngine();
    const auto& eb = b.getModEngine();
    // Depth and bypass are parallel arrays, so one index covers both, and the index printed on
    // failure names the routing.
    for (size_t i = 0; i < ea.depth.size(); ++i)
    {
        ASSERT_EQ (ea.depth[i].get(), eb.depth[i].get()) << i;
        ASSERT_EQ (ea.bypass[i].get(), eb.bypass[i].get()) << i;
    }
    // The slot number is appended to the checks so that a failure shows which of the 12 slots
    // differs.
    for (int s = 0; s < numSlots; ++s)
    {
        EXPECT_EQ (ea.slots[(size_t) s].active.get(), eb.slots[(size_t) s].active.get()) << s;
        EXPECT_EQ (ea.slots[(size_t) s].bypass.get(), eb.slots[(size_t) s].bypass.get()) << s;
        EXPECT_EQ (ea.slots[(size_t) s].source.get(), eb.slots[(size_t) s].source.get()) << s;
        EXPECT_EQ (ea.slots[(size_t) s].steps.toText(), eb.slots[(size_t) s].steps.toText()) << s;
        EXPECT_EQ (ea.slots[(size_t) s].pachinkoCount.get(), eb.slots[(size_t) s].pachinkoCount.get()) << s;
        EXPECT_EQ (a.xyPadX[(size_t) s].load(), b.xyPadX[(size_t) s].load()) << s;
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (a.xyEdgeTarget[(size_t) s][k].load(), b.xyEdgeTarget[(size_t) s][k].load()) << s;
        EXPECT_EQ (ea.msegs[(size_t) s].text, eb.msegs[(size_t) s].text) << s;
        EXPECT_EQ (a.xyPadY[(size_t) s].load(), b.xyPadY[(size_t) s].load()) << s;
        for (int t = 0; t < numTargets; ++t)
        {
            // These run for every pair of slot and target, 12 * numTargets times, so ASSERT stops
            // at the first mismatch instead of flooding the log.
            ASSERT_EQ (a.getRemaps().valueModel (s, t), b.getRemaps().valueModel (s, t));
            ASSERT_TRUE (a.getRemaps().timeCfg (s, t) == b.getRemaps().timeCfg (s, t));
        }
    }
    // These two bends are the ones applyModulationEdits sets, to 0.6 and -0.3, so a patch made
    // there that lost its shapes would show here.
    EXPECT_EQ (a.filter2Shape.bends[2].get(), b.filter2Shape.bends[2].get());
    EXPECT_EQ (a.modShapes[5].bends[0].get(), b.modShapes[5].bends[0].get());
    // The curves are compared by how many ids carry one.
    EXPECT_EQ (a.getCurveBank().curvedIds().size(), b.getCurveBank().curvedIds().size());

    EXPECT_EQ (a.getFxRack().packedOrder.load(), b.getFxRack().packedOrder.load());
    EXPECT_EQ (a.getFxRack().bypassMask.load(), b.getFxRack().bypassMask.load());
    // Sync multipliers and post chain stages both come in threes, so they share this loop.
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (a.syncMultSettings().set[k].load(), b.syncMultSettings().set[k].load());
        EXPECT_EQ (a.syncMultSettings().switchAt[k].load(), b.syncMultSettings().switchAt[k].load());
        EXPECT_EQ (a.getPostChain().order[k].load(), b.getPostChain().order[k].load());
        EXPECT_EQ (a.getPostChain().bypass[k].load(), b.getPostChain().bypass[k].load());
        EXPECT_EQ (a.getPostChain().beforeRackGroup[k].load(), b.getPostChain().beforeRackGroup[k].load());
    }
    EXPECT_EQ (a.limitBypassed.load(), b.limitBypassed.load());
    // The EQ is looked at from two sides, the text the processor keeps and the node count of the
    // model in the post chain, because one could be loaded without the other.
    EXPECT_EQ (a.eqModelText, b.eqModelText);
    EXPECT_EQ (a.getPostChain().eq.currentModel().nodes.size(), b.getPostChain().eq.currentModel().nodes.size());
    EXPECT_EQ (a.rootMirrors().filter2Active.load(), b.rootMirrors().filter2Active.load());
    EXPECT_EQ (a.rootMirrors().filter2Bypass.load(), b.rootMirrors().filter2Bypass.load());
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (a.filter2Shape.types[k].get(), b.filter2Shape.types[k].get());
    EXPECT_EQ (a.getUiBorderColorIndex(), b.getUiBorderColorIndex());

    EXPECT_EQ (a.literalActive.load(), b.literalActive.load());
    // The wavetable sources are compared as whole containers, so a different length fails just as
    // a different element does.
    EXPECT_EQ (a.literalFrames, b.literalFrames);
    EXPECT_EQ (a.drawnCycles, b.drawnCycles);
    EXPECT_EQ (a.drawnCycleModels, b.drawnCycleModels);
}
} // namespace vesktest
