// The MODULATION header's RAND over many seeds: which slots it activates,
// where their routes may go and how deep, the X/Y pad it may make, the STEP
// patterns it draws, and one undo that returns exactly what was there, also
// a pad moved by its slider just before.
#include "ui/editor/PanelRig.h"
#include "processor/params/ModTargets.h"
#include "ui/settings/RandomizeDraws.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using tarvol::SourceType;
constexpr int numTargets = VeskAudioProcessor::numTargets;

// Clears the shared seed when a test ends, also when an ASSERT leaves it early, so a later test in
// the same process does not draw from a seed left behind here.
struct SeedScope
{
    ~SeedScope() { veskrandomize::nextSeed().reset(); }
};

// The depths lie in one flat array, a row of numTargets per slot: slot 1, target 5 is read at
// numTargets + 5. The tests take a depth of exactly 0 as no route.
float depthOf (VeskAudioProcessor& p, int slot, int target)
{
    return p.getModEngine().depth[(size_t) (slot * numTargets + target)].get();
}

juce::String idOf (int target) { return kAllTargetsVec[(size_t) target].id; }

// A family is refused by its prefix, a single switch only by its full id: "fxSat_on" is refused
// while another id beginning with "fxSat_" passes.
bool neverRouted (const juce::String& id)
{
    static const juce::StringArray switches { "play_slot", "play_mute", "voice_level", "engmode",
                                              "fxSat_on",  "fxGrind_on", "fxChorus_on", "fxDelay_on",
                                              "fxReverb_on", "fxSmear_on", "f2_on", "fxRez_on" };
    return id.startsWith ("lfo") || id.startsWith ("hb_") || id.startsWith ("body_") || switches.contains (id);
}

/** Runs the randomizer with a seed and checks what every run must hold; returns the X/Y slot or -1. */
int runAndCheck (PanelRig& rig, juce::int64 seed)
{
    auto& p = rig.processor();
    auto& slots = p.getModEngine().slots;
    // Set anew before each run, so the seed printed with most failures is enough to repeat the
    // draw.
    veskrandomize::nextSeed() = seed;
    rig.panel->randomizeModulation();
    EXPECT_EQ (p.getUndoManager().getUndoDescription(), "Randomize Modulation");

    // The length of the unbroken run of active slots from slot 0. With slots 0, 1 and 3 active it
    // is 2, and the loop below then fails at slot 3.
    int count = 0;
    while (count < 12 && slots[(size_t) count].active)
        ++count;
    EXPECT_GE (count, 2) << seed;
    EXPECT_LE (count, 6) << seed;
    int xySlot = -1, routes = 0;
    for (int s = 0; s < 12; ++s)
    {
        const auto& c = slots[(size_t) s];
        EXPECT_EQ ((bool) c.active, s < count) << "the lowest slots, seed " << seed;
        const auto source = c.source.get();
        if (s < count && source == SourceType::xy)
            xySlot = s;
        if (s < count && source != SourceType::xy)
        {
            EXPECT_NE (source, SourceType::macro);
            EXPECT_NE (source, SourceType::mseg);
            EXPECT_NE (source, SourceType::play);
        }
        if (s < count && source == SourceType::step)
        {
            // Only the steps in use are judged; entries past the count may hold anything.
            const int steps = c.steps.count;
            EXPECT_GE (steps, 4);
            EXPECT_LE (steps, 16);
            for (int i = 0; i < steps; ++i)
            {
                EXPECT_GE (c.steps.probabilities[(size_t) i].get(), 0.7f);
                EXPECT_LE (std::abs (c.steps.values[(size_t) i].get()), 1.0f);
            }
            EXPECT_FALSE ((bool) c.steps.freeze);
            EXPECT_TRUE (c.steps.direction == 0 || c.steps.direction == 3);
        }
        // All twelve slots are scanned, not just the active ones, so a route left over from an
        // earlier run in a slot now switched off is caught.
        for (int t = 0; t < numTargets; ++t)
        {
            const float d = depthOf (p, s, t);
            if (d == 0.0f)
                continue;
            ++routes;
            EXPECT_LT (s, count) << "inactive slots keep no routing";
            const auto id = idOf (t);
            EXPECT_FALSE (neverRouted (id)) << id;
            EXPECT_TRUE (p.isModTargetGenerallyLive (t)) << id;
            // Routes out of the pad's slot and routes that drive a pad axis must be positive and
            // at least 0.6. Other routes may be negative and shallower: -0.3 passes there but
            // fails here.
            const bool padDrive = id.endsWith ("_padx") || id.endsWith ("_pady");
            if (s == xySlot || padDrive)
            {
                EXPECT_GE (d, 0.6f) << id;
                EXPECT_LE (d, 1.0f) << id;
            }
            else
            {
                EXPECT_GE (std::abs (d), 0.25f) << id;
                EXPECT_LE (std::abs (d), 1.0f) << id;
            }
        }
    }
    // Counts the routes of all slots together, the pad's own and those driving it included.
    EXPECT_GE (routes, 4) << seed;
    if (xySlot >= 0)
    {
        EXPECT_EQ (xySlot, count - 1) << "the highest active slot";
        EXPECT_EQ (p.xyPadX[(size_t) xySlot].load(), 0.5f);
        EXPECT_EQ (p.xyPadY[(size_t) xySlot].load(), 0.5f);
        for (int edge = 0; edge < 4; ++edge)
        {
            // Each edge must name a target that the pad's slot really routes to; an edge entry
            // with no depth behind it fails.
            const int t = p.xyEdgeTarget[(size_t) xySlot][(size_t) edge].load();
            EXPECT_GE (t, 0);
            EXPECT_LE (t, 403);
            EXPECT_NE (depthOf (p, xySlot, t), 0.0f);
        }
        // The ids number the slots from 1, so a pad in slot index 2 is driven through "mod3_padx"
        // and "mod3_pady". Over all active slots together each axis must have exactly one driver:
        // none leaves it still, and a second one fails too.
        int padx = 0, pady = 0;
        for (int s = 0; s < count; ++s)
            for (int t = 0; t < numTargets; ++t)
                if (depthOf (p, s, t) != 0.0f)
                {
                    padx += idOf (t) == "mod" + juce::String (xySlot + 1) + "_padx" ? 1 : 0;
                    pady += idOf (t) == "mod" + juce::String (xySlot + 1) + "_pady" ? 1 : 0;
                }
        EXPECT_EQ (padx, 1);
        EXPECT_EQ (pady, 1);
    }
    return xySlot;
}
} // namespace

TEST (ModRandomizer, InvariantsHoldOverManySeeds)
{
    // The one rig serves every seed, so each run starts from what the run before left and has to
    // replace it fully.
    PanelRig rig;
    rig.build();
    SeedScope seeds;
    int xyRuns = 0;
    for (juce::int64 seed = 1; seed <= 60; ++seed)
        xyRuns += runAndCheck (rig, seed) >= 0 ? 1 : 0;
    // Of 60 runs, 9 to 39 may make a pad, so a draw that hardly ever or nearly always makes one
    // fails although each single run held its rules.
    EXPECT_GT (xyRuns, 8);
    EXPECT_LT (xyRuns, 40);
}

TEST (ModRandomizer, DormantControlsAreNeverTargets)
{
    PanelRig rig;
    rig.build();
    auto& p = rig.processor();
    SeedScope seeds;
    // Each of the four settings puts one group checked below to sleep: effect 2 the fxChorus_ ids,
    // post stage 0 the postComp_ ids, a single unison voice the three uni ids, and glide mode 0
    // glidetime. They have to stand before the first draw.
    p.setFxBypass (2, true, nullptr); // CHORUS off
    p.setPostBypass (0, true, nullptr);
    rig.setParam ("univoices", 1.0f);
    rig.setParam ("glidemode", 0.0f);
    for (juce::int64 seed = 100; seed < 140; ++seed)
    {
        runAndCheck (rig, seed);
        for (int s = 0; s < 12; ++s)
            for (int t = 0; t < numTargets; ++t)
                if (depthOf (p, s, t) != 0.0f)
                {
                    // Names the ids outright, where runAndCheck asks isModTargetGenerallyLive; a
                    // control that query wrongly calls live would still fail here.
                    const auto id = idOf (t);
                    EXPECT_FALSE (id.startsWith ("fxChorus_")) << id;
                    EXPECT_FALSE (id.startsWith ("postComp_")) << id;
                    EXPECT_FALSE (id == "unidetune" || id == "uniwidth" || id == "uniblend" || id == "glidetime") << id;
                }
    }

    // With glide on, its time can be a target.
    rig.setParam ("glidemode", 1.0f);
    // Shows that glidetime was missing above because of the mode and not because it can never be
    // drawn. Up to 200 seeds are tried, ending at the first hit.
    bool glideRouted = false;
    for (juce::int64 seed = 200; seed < 400 && ! glideRouted; ++seed)
    {
        runAndCheck (rig, seed);
        for (int s = 0; s < 12; ++s)
            for (int t = 0; t < numTargets; ++t)
                glideRouted = glideRouted || (idOf (t) == "glidetime" && depthOf (p, s, t) != 0.0f);
    }
    EXPECT_TRUE (glideRouted);
}

TEST (ModRandomizer, OneUndoReturnsWhatTheUserHadIncludingAPadMovedBySlider)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& p = rig.processor();
    auto& undo = p.getUndoManager();
    SeedScope seeds;

    // The user's setup: slot 1 an X/Y pad with an edge routed, slot 2 an LFO with a route.
    p.setLfoActive (0, true, &undo);
    p.setLfoSource (0, SourceType::xy);
    p.setLfoActive (1, true, &undo);
    p.setRouting (1, 5, 0.4f);
    p.setXyEdge (0, 0, 7, true);
    p.setRouting (0, 7, 0.8f);
    p.writeRoutingsToTree (p.getParameterState().state, &undo);
    p.writeXyToTree (p.getParameterState().state, &undo);
    // Closes the setup's transaction, so the single undo below takes back the randomizing and not
    // the setup as well.
    undo.beginNewTransaction();
    // Then the pad is moved by its slider: the engine has it, the tree does not yet.
    p.setXyPad (0, 0.2f, 0.85f);

    // The pad is not set again between the seeds, so the second and third rounds start from what
    // the undo before them restored.
    for (juce::int64 seed : { 3, 4, 5 })
    {
        veskrandomize::nextSeed() = seed;
        panel.randomizeModulation();
        panel.undoOrRedo (false);

        EXPECT_TRUE ((bool) p.getModEngine().slots[0].active);
        EXPECT_TRUE ((bool) p.getModEngine().slots[1].active);
        EXPECT_EQ (p.getModEngine().slots[0].source.get(), SourceType::xy);
        EXPECT_EQ (p.getModEngine().slots[1].source.get(), SourceType::lfo);
        // The setup never switched this slot on, so a draw of three or more slots has to be taken
        // back here.
        EXPECT_FALSE ((bool) p.getModEngine().slots[2].active);
        EXPECT_FLOAT_EQ (p.xyPadX[0].load(), 0.2f) << "seed " << seed;
        EXPECT_FLOAT_EQ (p.xyPadY[0].load(), 0.85f) << "seed " << seed;
        EXPECT_EQ (p.xyEdgeTarget[0][0].load(), 7);
        for (int s = 0; s < 12; ++s)
            for (int t = 0; t < numTargets; ++t)
            {
                // Only the two routes of the setup may be left; every other depth must be 0 again.
                // The ASSERT stops at the first wrong one instead of reporting the whole matrix.
                const float expected = s == 1 && t == 5 ? 0.4f : (s == 0 && t == 7 ? 0.8f : 0.0f);
                ASSERT_FLOAT_EQ (depthOf (p, s, t), expected) << s << "/" << idOf (t) << " seed " << seed;
            }
    }
}
