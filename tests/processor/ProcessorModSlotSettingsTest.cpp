/*
 * Checks the commands that replace a single slot's settings, paste and reset, and the clipboard
 * the processors share. A paste takes a tree of type VeskModSlot whose entries name settings by
 * suffix, so "rate" lands on "lfo8_rate" when the target is slot 7. The tests compare parameters,
 * state properties, engine tables and routings afterwards, and one renders blocks to see where the
 * slot's cycle stands. Restoring the start state and clearing the undo history come first, so undo
 * steps can be counted from zero.
 */
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

constexpr auto target = vesktest::targetIndex;

namespace
{
constexpr int numTargets = VeskAudioProcessor::numTargets;

struct ModSlotSettingsTest : ::testing::Test
{
    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();
    juce::UndoManager& undo = p.getUndoManager();

    ModSlotSettingsTest()
    {
        // Slots 3 and 7 in calls, the targets of the reset and the paste below.
        host.restoreWith ({ { "lfo4Active", true }, { "lfo8Active", true } });
        undo.clearUndoHistory();
    }
    juce::ValueTree state() { return p.getParameterState().state; }
    float depth (int slot, int t) { return p.getModEngine().depth[(size_t) (slot * numTargets + t)]; }
    float param (const juce::String& id) { return p.getParameterState().getParameter (id)->getValue(); }
};

/** Slot 3's settings as the matrix window copies them, with an MSEG source and no MSEG text. */
juce::ValueTree copiedFromSlot3()
{
    juce::ValueTree tree ("VeskModSlot");
    juce::ValueTree params ("PARAMS"), props ("PROPS");
    params.appendChild (juce::ValueTree ("P", { { "s", "rate" }, { "v", 0.75 } }), nullptr);
    // A suffix that no knob has; the paste has to pass over it and still apply the rest.
    params.appendChild (juce::ValueTree ("P", { { "s", "nothing" }, { "v", 0.5 } }), nullptr);
    props.appendChild (juce::ValueTree ("S", { { "s", "Source" }, { "v", (int) tarvol::SourceType::mseg } }), nullptr);
    props.appendChild (juce::ValueTree ("S", { { "s", "Name" }, { "v", "Wobble" } }), nullptr);
    tree.appendChild (params, nullptr);
    tree.appendChild (props, nullptr);
    tree.setProperty ("mseg", "", nullptr);
    tree.appendChild (juce::ValueTree ("shape", { { "t0", 3 }, { "b0", 0.5 }, { "t1", 1 }, { "b1", 0.0 }, { "t2", 1 }, { "b2", 0.0 } }),
                      nullptr);
    // Outside the pad's range on purpose: the paste holds it at 1.0.
    tree.setProperty ("padx", 1.7, nullptr);
    tree.setProperty ("pady", 0.25, nullptr);
    return tree;
}
} // namespace

TEST_F (ModSlotSettingsTest, PasteTouchesOnlyTheTargetSlotAndKeepsItsRoutings)
{
    p.setRouting (7, target ("cutoff"), 0.5f);
    // Bypass and the routing to cutoff belong to the target slot and are not in the pasted tree,
    // so both must outlive the paste.
    p.setLfoBypass (7, true, nullptr);
    const auto slot4 = state().getProperty ("lfo4Name");

    undo.beginNewTransaction ("Paste MOD 8 Settings");
    p.applyModSlotSettings (7, copiedFromSlot3());
    EXPECT_FLOAT_EQ (param ("lfo8_rate"), 0.75f);
    EXPECT_EQ (state().getProperty ("lfo8Name").toString(), "Wobble");
    EXPECT_EQ (state().getProperty ("lfo4Name"), slot4);
    EXPECT_EQ (p.getModEngine().slots[7].source.get(), tarvol::SourceType::mseg);
    EXPECT_TRUE (p.getModEngine().msegs[7].text.isNotEmpty()) << "an MSEG source gets the default shape";
    EXPECT_EQ (depth (7, target ("cutoff")), 0.5f);
    EXPECT_TRUE (p.getModEngine().slots[7].bypass);
    EXPECT_TRUE ((bool) state().getProperty ("lfo8Active"));
    EXPECT_EQ (p.modShapes[7].types[0].get(), 3);
    EXPECT_EQ (p.xyPadX[7].load(), 1.0f);
    // Knob, name, source and shape changes all land in the one transaction opened above, so a
    // single undo step covers the paste.
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);

    // A tree of another type is ignored as a whole, and the name from the first paste stays.
    p.applyModSlotSettings (7, juce::ValueTree ("Other"));
    EXPECT_EQ (state().getProperty ("lfo8Name").toString(), "Wobble");
}

TEST_F (ModSlotSettingsTest, ResetKeepsWhatItsMaskSaysAndCanDropTheLayoutTile)
{
    // Run before each reset, so the second one starts from the same settings and not from what the
    // first one left.
    auto prepare = [this] {
        state().setProperty ("lfo4Name", "Keep", nullptr);
        p.setLfoSource (3, tarvol::SourceType::step);
        p.setLfoBypass (3, true, nullptr);
        p.setRouting (3, target ("cutoff"), 0.5f);
        p.setRouting (0, target ("lfo4_rate"), 0.5f);
        p.getParameterState().getParameter ("lfo4_rate")->setValueNotifyingHost (0.9f);
        juce::ValueTree layout ("modMatrixLayout");
        layout.appendChild (juce::ValueTree ("t", { { "k", "s3" } }), nullptr);
        layout.appendChild (juce::ValueTree ("t", { { "k", "s1" } }), nullptr);
        // Removes the layout of an earlier run; with two children of the same type,
        // getChildWithName would find the old one first.
        state().removeChild (state().getChildWithName ("modMatrixLayout"), nullptr);
        state().appendChild (layout, nullptr);
    };

    prepare();
    // With mask 15 the source, name, bypass and routings are kept, yet the rate knob still goes
    // back to its default. The last argument, false, leaves both layout tiles.
    p.resetModSlotImpl (3, 15, false);
    EXPECT_EQ (p.getModEngine().slots[3].source.get(), tarvol::SourceType::step);
    EXPECT_EQ (state().getProperty ("lfo4Name").toString(), "Keep");
    EXPECT_TRUE (p.getModEngine().slots[3].bypass);
    EXPECT_EQ (depth (3, target ("cutoff")), 0.5f);
    EXPECT_NE (param ("lfo4_rate"), 0.9f);
    EXPECT_EQ (state().getChildWithName ("modMatrixLayout").getNumChildren(), 2);

    prepare();
    // With mask 0 nothing of these is kept, and true removes the tile "s3", the one of slot index
    // 3. The slot itself stays switched on.
    p.resetModSlotImpl (3, 0, true);
    EXPECT_FALSE (state().hasProperty ("lfo4Name"));
    EXPECT_FALSE (state().hasProperty ("lfo4Source"));
    EXPECT_FALSE (p.getModEngine().slots[3].bypass);
    EXPECT_EQ (depth (3, target ("cutoff")), 0.0f);
    EXPECT_EQ (depth (0, target ("lfo4_rate")), 0.0f) << "no routing to the slot's own knobs";
    EXPECT_TRUE ((bool) state().getProperty ("lfo4Active"));
    const auto layout = state().getChildWithName ("modMatrixLayout");
    ASSERT_EQ (layout.getNumChildren(), 1);
    EXPECT_EQ (layout.getChild (0).getProperty ("k").toString(), "s1");
}

TEST_F (ModSlotSettingsTest, ResetAndPasteStartTheSlotFromTheBeginningOfItsCycle)
{
    // Slot 1 at its defaults: a SINE LFO of 0.6 Hz, a quarter of the way into its cycle after 42 blocks.
    juce::ValueTree lfo ("VeskModSlot"), props ("PROPS");
    props.appendChild (juce::ValueTree ("S", { { "s", "Source" }, { "v", (int) tarvol::SourceType::lfo } }), nullptr);
    lfo.appendChild (props, nullptr);
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "reset", [this] { p.resetModSlotImpl (0, 15, false); } },
        { "paste", [this, lfo] { p.applyModSlotSettings (0, lfo); } },
    };
    for (const auto& [name, edit] : edits)
    {
        host.prepare (48000.0, 480);
        // 42 blocks of 10 ms are 0.42 s, and 0.42 x 0.6 Hz is 0.252 of a cycle, next to the sine's
        // peak.
        host.render (42);
        // A reference into the live engine state, so the reads after the edit see the new block's
        // value.
        const auto& slot = p.getModEngine().state[0];
        ASSERT_GT (slot.blockValue, 0.9f) << name;

        edit();
        // One block is 0.006 of a cycle, where a sine has reached about 0.04. Without the restart
        // it would still be near 1.
        host.render (1);
        EXPECT_LT (std::abs (slot.blockValue), 0.1f) << name << ": the next block starts the cycle again";
    }
}

TEST (ModSlotSettings, TheClipboardIsSharedByEveryProcessorOfTheProcess)
{
    vesktest::TestHost a, b;
    auto& clip = a.vesk().modSlotSettingsClipboard();
    clip = copiedFromSlot3();
    EXPECT_EQ (&b.vesk().modSlotSettingsClipboard(), &clip);
    EXPECT_TRUE (b.vesk().modSlotSettingsClipboard().hasType ("VeskModSlot"));
    // The clipboard outlives both hosts, so it is emptied here for the tests that run later in the
    // same process.
    clip = {};
}
