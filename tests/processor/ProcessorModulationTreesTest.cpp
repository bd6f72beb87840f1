/*
 * Saves and restores the modulation tables through the host's state block and checks what is read,
 * clamped, skipped and written again. Most tests build rows by hand, put them into the host's own
 * saved state in place of the child of that type, and load the result. A round trip saves, loads
 * and saves again, and the two texts must match, so the written form has to be stable. The later
 * tests feed in hostile rows, compare two processors table by table, and measure in rendered audio
 * that restored routings still modulate.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/StateBlock.h"
#include "support/Measure.h"
#include "support/ModulationPatch.h"
#include "support/ModulationTables.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using vesktest::TestHost;
namespace measure = vesktest::measure;
constexpr auto target = vesktest::targetIndex;

namespace
{
constexpr int numSlots = 12, numTargets = VeskAudioProcessor::numTargets;
// Three nodes with the middle one at 0.8, above the diagonal, so it is kept as a curve.
const juce::String curveA = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";
// The part after L holds the loop; the MSEG test reads its first number back as a loop start of
// 0.25.
const juce::String msegA = "N 0,0 0.25,1 1,0 | 0 0 | 1 1 | L 0.25 1";

juce::ValueTree treeOf (const juce::MemoryBlock& b)
{
    // The parsed result is dereferenced directly, so the block must be a readable state, such as
    // one from saveState() or blockOf.
    return juce::ValueTree::fromXml (*veskstate::readStateBlock (b.getData(), (int) b.getSize()));
}

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock b;
    veskstate::writeStateBlock (*tree.createXml(), b);
    return b;
}

/** Restores the host's own saved state, through its XML text, with these
    children in place of the ones of the same type (an invalid tree of a
    type: that child removed), and with these root properties set. */
void restoreWithChildren (TestHost& host, std::initializer_list<juce::ValueTree> children,
                          const juce::NamedValueSet& props = {}, std::initializer_list<const char*> removed = {})
{
    auto tree = treeOf (host.saveState());
    for (const auto& child : children)
    {
        // The old child goes first, since a lookup by type returns the first match. If there is
        // none, the invalid tree passed here removes nothing.
        tree.removeChild (tree.getChildWithName (child.getType()), nullptr);
        // A ValueTree node can have only one parent. The copy keeps the caller's tree free to be
        // passed in again, as the test with 97 curves does.
        tree.appendChild (child.createCopy(), nullptr);
    }
    for (auto* type : removed)
        tree.removeChild (tree.getChildWithName (type), nullptr);
    for (const auto& p : props)
        tree.setProperty (p.name, p.value, nullptr);
    host.restoreState (blockOf (tree));
}

/** The child of that type in the host's saved state, as its XML text. */
juce::String savedChild (TestHost& host, const char* type)
{
    const auto child = treeOf (host.saveState()).getChildWithName (type);
    // An empty text stands for an absent child, which differs from a child that is present without
    // rows.
    return child.isValid() ? child.toXmlString() : juce::String();
}

juce::ValueTree rows (const char* type, std::initializer_list<juce::NamedValueSet> list, const char* rowType = "r")
{
    juce::ValueTree tree (type);
    for (const auto& props : list)
    {
        juce::ValueTree row (rowType);
        for (const auto& p : props)
            row.setProperty (p.name, p.value, nullptr);
        tree.appendChild (row, nullptr);
    }
    return tree;
}

/** Loads the child, saves, loads what was saved and saves again: the two
    saves must be the same text. Returns the first save's child. */
juce::ValueTree roundTrip (TestHost& host, const juce::ValueTree& child, const juce::NamedValueSet& props = {})
{
    // Only this first load sets the properties. The second starts from the state saved after it,
    // which already carries them.
    restoreWithChildren (host, { child }, props);
    const auto first = savedChild (host, child.getType().toString().toRawUTF8());
    restoreWithChildren (host, { juce::ValueTree::fromXml (first) });
    // Values out of range or rows to be dropped are settled by the first load, so a second pass
    // must not change the text any more.
    EXPECT_EQ (savedChild (host, child.getType().toString().toRawUTF8()), first) << child.getType().toString();
    return juce::ValueTree::fromXml (first);
}

float depthOf (VeskAudioProcessor& p, int slot, int t) { return p.getModEngine().depth[(size_t) (slot * numTargets + t)]; }
bool bypassOf (VeskAudioProcessor& p, int slot, int t) { return p.getModEngine().bypass[(size_t) (slot * numTargets + t)]; }

} // namespace

TEST (ModulationTrees, RoutingsRoundTripClampedAndOrdered)
{
    TestHost host;
    auto& p = host.vesk();
    const int cutoff = target ("cutoff"), reso = target ("resonance");
    // Of these ten rows four survive. The row without a slot comes after the one that sets slot
    // 0's cutoff to 1.7; were it read as slot 0, the depth would end at 0.5 and not at the clamped
    // 1.0.
    const auto written = roundTrip (host, rows ("modRoutings", {
        { { "lfo", 5 }, { "tgt", "resonance" }, { "depth", -3.0 }, { "bypass", true } },
        { { "lfo", 0 }, { "tgt", "resonance" }, { "depth", 0.25 } },
        { { "lfo", 0 }, { "tgt", "cutoff" }, { "depth", 1.7 } },
        { { "lfo", 1 }, { "tgt", "Cutoff" }, { "depth", 0.5 } },       // letter case differs
        { { "lfo", 12 }, { "tgt", "cutoff" }, { "depth", 0.5 } },
        { { "lfo", -1 }, { "tgt", "cutoff" }, { "depth", 0.5 } },
        { { "tgt", "cutoff" }, { "depth", 0.5 } },                      // no slot
        { { "lfo", 2 }, { "tgt", "cutoff" }, { "depth", 0.0 }, { "bypass", true } },
        { { "lfo", 3 }, { "tgt", "cutoff" }, { "depth", 0.1 } },
        { { "lfo", 3 }, { "tgt", "cutoff" }, { "depth", 0.3 } },        // a later row wins
    }), { { "lfo2Active", true }, { "lfo3Active", true }, { "lfo4Active", true }, { "lfo6Active", true } });

    EXPECT_EQ (depthOf (p, 0, cutoff), 1.0f);
    EXPECT_EQ (depthOf (p, 5, reso), -1.0f);
    EXPECT_TRUE (bypassOf (p, 5, reso));
    EXPECT_FALSE (bypassOf (p, 0, cutoff));
    EXPECT_FLOAT_EQ (depthOf (p, 3, cutoff), 0.3f);
    // Target ids are matched by exact letter case, so "Cutoff" has set nothing.
    EXPECT_EQ (depthOf (p, 1, cutoff), 0.0f);

    // Slot order, then target order; a depth of 0 is not written, "bypass" only when set.
    ASSERT_EQ (written.getNumChildren(), 4);
    const std::pair<int, int> order[] = { { 0, cutoff }, { 0, reso }, { 3, cutoff }, { 5, reso } };
    for (int i = 0; i < 4; ++i)
    {
        const auto row = written.getChild (i);
        EXPECT_EQ ((int) row["lfo"], order[i].first);
        EXPECT_EQ (vesktargets::modTargetIndex (row["tgt"].toString()), order[i].second);
        // Slot 5's row is last in the order. Slot 2's row had the flag too, but its depth of 0
        // kept it from being written.
        EXPECT_EQ (row.hasProperty ("bypass"), i == 3);
    }

    // A missing child clears the table.
    restoreWithChildren (host, {}, {}, { "modRoutings" });
    for (const auto& d : p.getModEngine().depth)
        ASSERT_EQ (d.get(), 0.0f);
    EXPECT_TRUE (juce::ValueTree::fromXml (savedChild (host, "modRoutings")).isValid());
    // An empty table is still written as a child without rows.
    EXPECT_EQ (juce::ValueTree::fromXml (savedChild (host, "modRoutings")).getNumChildren(), 0);
}

TEST (ModulationTrees, RemapsRoundTripWithTheirTimeSettings)
{
    TestHost host;
    auto& p = host.vesk();
    const int cutoff = target ("cutoff"), reso = target ("resonance"), gain = target ("gain");
    // The numbers in the first row lie outside their ranges, and the checks below show where each
    // is held: 0 becomes 1, 150 becomes 99, 100.0 becomes 60 and -5 becomes -1.
    const auto written = roundTrip (host, rows ("modRemaps", {
        { { "lfo", 0 }, { "tgt", "cutoff" }, { "m", curveA }, { "tmode", 5 }, { "tm", "" }, { "tretrig", 3 },
          { "tnum", 0 }, { "tden", 150 }, { "trate", 100.0 }, { "tsrc", -5 }, { "tsync", 0 } },
        { { "lfo", 1 }, { "tgt", "resonance" }, { "m", curveA } },
        { { "lfo", 2 }, { "tgt", "gain" }, { "m", "" }, { "tm", "N 0,0 1,1 | 0 | 1" } },
    }), { { "lfo2Active", true }, { "lfo3Active", true } });

    const auto& remaps = p.getRemaps();
    const auto& both = remaps.timeCfg (0, cutoff);
    // The mode 5 is held at 2, which turns on the time curve together with the value curve. The
    // retrigger setting 3 is held at 2, which means retriggering on the first key.
    EXPECT_TRUE (both.timeOn && both.both && both.retrig && both.firstKey);
    EXPECT_EQ (both.num, 1);
    EXPECT_EQ (both.den, 99);
    EXPECT_EQ (both.rate, 60.0f);
    EXPECT_EQ (both.sourceSlot, -1);
    EXPECT_FALSE (both.sync);
    EXPECT_GE (remaps.valueIndex (0, cutoff), 0);
    // The row's TIME text is empty, yet with the mode on the pair still gets a time curve.
    EXPECT_GE (remaps.timeIndex (0, cutoff), 0);
    EXPECT_EQ (remaps.valueModel (1, reso), curveA);
    EXPECT_LT (remaps.timeIndex (1, reso), 0);
    EXPECT_FALSE (remaps.timeCfg (2, gain).timeOn);
    EXPECT_LT (remaps.valueIndex (2, gain), 0);

    ASSERT_EQ (written.getNumChildren(), 3);
    const auto first = written.getChild (0);
    EXPECT_EQ ((int) first["tmode"], 2);
    EXPECT_EQ ((int) first["tretrig"], 2);
    EXPECT_EQ ((int) first["tnum"], 1);
    EXPECT_EQ ((double) first["trate"], 60.0);
    // A source slot of -1 is the default and is not written.
    EXPECT_FALSE (first.hasProperty ("tsrc"));
    EXPECT_FALSE (written.getChild (1).hasProperty ("tmode")) << "a VALUE curve alone writes no time keys";
    EXPECT_EQ ((int) written.getChild (2)["tmode"], 0) << "a TIME text without a mode stays off";
    EXPECT_EQ (written.getChild (2)["m"].toString(), "");

    restoreWithChildren (host, {}, {}, { "modRemaps" });
    EXPECT_LT (remaps.valueIndex (0, cutoff), 0);
    EXPECT_LT (remaps.timeIndex (0, cutoff), 0);
    EXPECT_EQ (remaps.timeRemapCount(), 0);
    // The settings go back to a default Cfg along with the curves.
    EXPECT_TRUE (remaps.timeCfg (2, gain) == veskremaptime::Cfg {});
}

TEST (ModulationTrees, TheNinetySeventhCurveFindsNoRoom)
{
    TestHost host;
    auto& p = host.vesk();
    juce::ValueTree remapRows ("modRemaps");
    // Rows 0 to 49 go to slot 0 and rows 50 to 96 to slot 1, so no pair repeats. The middle node's
    // height, i / 100, makes every text different.
    for (int i = 0; i < 97; ++i)
        remapRows.appendChild (juce::ValueTree ("r", { { "lfo", i / 50 }, { "tgt", kAllTargetsVec[(size_t) (i % 50)].id },
                                                      { "m", "N 0,0 0.5," + juce::String (i / 100.0) + " 1,1 | 0 0 | 1 1" } }),
                               nullptr);
    restoreWithChildren (host, { remapRows }, { { "lfo2Active", true } });
    for (int i = 0; i < 96; ++i)
        EXPECT_GE (p.getRemaps().valueIndex (i / 50, i % 50), 0) << i;
    // Row 96 is slot 1, target 46. The rows are taken in order, so the last one is the one left
    // without a curve.
    EXPECT_LT (p.getRemaps().valueIndex (96 / 50, 96 % 50), 0);

    // Reloading the same state frees every curve first, so the same 96 fit again.
    restoreWithChildren (host, { remapRows });
    // Row 95 is slot 1, target 45, the last that fits. If the old curves were still held during
    // the load, no room would be left for it.
    EXPECT_GE (p.getRemaps().valueIndex (95 / 50, 95 % 50), 0);
}

TEST (ModulationTrees, ResponseCurvesRoundTripAndUnchangedOnesAreNotRenderedAgain)
{
    TestHost host;
    auto& p = host.vesk();
    const auto& bank = p.getCurveBank();
    const auto written = roundTrip (host, rows ("paramCurves", {
        { { "id", "lfo1_depth" }, { "m", curveA }, { "t", 2 } },
        { { "id", "cutoff" }, { "m", "N 0,0 1,1 | 0 | 1" } },               // the diagonal: no curve
        { { "id", "" }, { "m", curveA } },
        { { "id", "lfo2_depth" }, { "m", "" } },
        { { "id", "lfo3_depth" }, { "m", "N 0,1 1,0 | 0 | 1" } },
        { { "id", "lfo3_depth" }, { "m", curveA } },                        // the later row is used
    }));
    // Two ids remain of six rows: the diagonal, the empty id and the empty text give no curve, and
    // the two rows for lfo3_depth make one.
    ASSERT_EQ (bank.curvedIds().size(), 2u);
    EXPECT_TRUE (bank.slot (bank.curvedIds().at ("lfo1_depth")).throughCurve);
    EXPECT_FALSE (bank.slot (bank.curvedIds().at ("lfo3_depth")).throughCurve);
    EXPECT_EQ (bank.slot (bank.curvedIds().at ("lfo3_depth")).nodeText, curveA);
    ASSERT_EQ (written.getNumChildren(), 2);
    // Loaded as 2 and written as 1: the value is kept as a plain yes or no.
    EXPECT_EQ ((int) written.getChild (0)["t"], 1);
    EXPECT_FALSE (written.getChild (1).hasProperty ("t"));

    // Taken after the round trip, so the count shows just what loading the identical state does.
    const int changes = bank.generation();
    host.restoreState (host.saveState());
    EXPECT_EQ (bank.generation(), changes) << "an unchanged curve keeps its table";

    restoreWithChildren (host, {}, {}, { "paramCurves" });
    EXPECT_TRUE (bank.curvedIds().empty());
    // Unlike the routings, an empty set of curves is not written as an empty child.
    EXPECT_EQ (savedChild (host, "paramCurves"), "") << "no curves, no child";
}

TEST (ModulationTrees, MsegsRoundTripBySlot)
{
    TestHost host;
    auto& p = host.vesk();
    // The rows for slots 12 and -1 are out of range and the empty text sets nothing, so slots 3
    // and 0 remain. They are written in slot order, not in the order read.
    const auto written = roundTrip (host, rows ("modMsegs", {
        { { "lfo", 3 }, { "model", msegA } },
        { { "lfo", 12 }, { "model", msegA } },
        { { "lfo", -1 }, { "model", msegA } },
        { { "lfo", 1 }, { "model", "" } },
        { { "lfo", 0 }, { "model", "N 0,1 1,1 | 0 | 1" } },
    }, "m"));
    const auto& msegs = p.getModEngine().msegs;
    EXPECT_EQ (msegs[3].text, msegA);
    EXPECT_EQ (msegs[3].newestShape().loopStart, 0.25f);
    // The peak is a node of the text. The tolerance allows for a shape that is read from a raster
    // of points.
    EXPECT_NEAR (msegs[3].newestShape().valueAt (0.25), 1.0f, 1.0e-3f);
    ASSERT_EQ (written.getNumChildren(), 2);
    EXPECT_EQ ((int) written.getChild (0)["lfo"], 0);
    EXPECT_EQ ((int) written.getChild (1)["lfo"], 3);

    restoreWithChildren (host, {}, {}, { "modMsegs" });
    // Without the child every slot falls back to a flat shape at 0 with its loop end at 1.
    for (const auto& m : msegs)
    {
        EXPECT_TRUE (m.text.isEmpty());
        EXPECT_EQ (m.newestShape().valueAt (0.5), 0.0f);
        EXPECT_EQ (m.newestShape().loopEnd, 1.0f);
    }
}

TEST (ModulationTrees, PadsRoundTripForXySlotsAndRespectFilterTwo)
{
    TestHost host;
    auto& p = host.vesk();
    const auto pads = rows ("modXyPads", {
        { { "slot", 2 }, { "padx", 1.5 }, { "pady", -0.2 }, { "e0", "cutoff" }, { "p0", false }, { "e1", "f2_cutoff" },
          { "e3", "CUTOFF" } },
        { { "slot", 4 }, { "pady", 0.25 } },
        { { "slot", 12 }, { "padx", 0.1 } },
    }, "p");
    // Source 7 makes slot 2 an XY pad, and pads of such slots are the ones that get written.
    restoreWithChildren (host, { pads }, { { "lfo3Source", 7 } });
    // Slot 4 is an LFO: its pad loads as read and is left out of the next write.
    EXPECT_EQ (p.xyPadY[4].load(), 0.25f);
    // The source is already in the host's saved state, so it is not passed again.
    const auto written = roundTrip (host, pads);

    EXPECT_EQ (p.xyPadX[2].load(), 1.0f);
    EXPECT_EQ (p.xyPadY[2].load(), 0.0f);
    // "cutoff" is found, while "CUTOFF" on edge 3 gives -1, the value for no target.
    EXPECT_EQ (p.xyEdgeTarget[2][0].load(), target ("cutoff"));
    EXPECT_FALSE (p.xyEdgePositive[2][0].load());
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), -1) << "filter 2 is off";
    // Edge 2 is not in the row at all; an edge without a sign is positive.
    EXPECT_TRUE (p.xyEdgePositive[2][2].load());
    EXPECT_EQ (p.xyEdgeTarget[2][3].load(), -1);
    // The second load of the round trip had no row for slot 4, so its pad went from 0.25 back to
    // the centre.
    EXPECT_EQ (p.xyPadY[4].load(), 0.5f);
    ASSERT_EQ (written.getNumChildren(), 1);
    EXPECT_EQ ((int) written.getChild (0)["slot"], 2);
    EXPECT_EQ (written.getChild (0)["e0"].toString(), "cutoff");

    // The same rows again: the target on edge 1 is accepted as soon as filter 2 exists in the
    // state being loaded.
    restoreWithChildren (host, { pads }, { { "filter2Active", true } });
    EXPECT_EQ (p.xyEdgeTarget[2][1].load(), target ("f2_cutoff"));
    restoreWithChildren (host, {}, {}, { "modXyPads" });
    EXPECT_EQ (p.xyPadX[2].load(), 0.5f);
    EXPECT_EQ (p.xyEdgeTarget[2][0].load(), -1);
}

TEST (ModulationTrees, EnvelopeShapesKeepUnknownTypesButHandOutKnownOnes)
{
    TestHost host;
    auto& p = host.vesk();
    juce::ValueTree shapes ("modEnvShapes");
    // The properties left out, such as b1 and t2, take their defaults: a bend of 0 and type 1.
    shapes.appendChild (juce::ValueTree ("amp", { { "t0", 3 }, { "b0", -2.0 }, { "t1", 7 }, { "b2", 0.5 } }), nullptr);
    shapes.appendChild (juce::ValueTree ("mod11", { { "t2", 4 }, { "b2", -0.25 } }), nullptr);
    const auto written = roundTrip (host, shapes);

    EXPECT_EQ (p.ampShape.types[0].get(), 3);
    EXPECT_EQ (p.ampShape.bends[0].get(), -1.0f);
    EXPECT_EQ (p.ampShape.types[1].get(), 7) << "kept as read";
    EXPECT_EQ (p.ampShape.segmentType (1), 1) << "an unknown type is LINE to the envelopes";
    EXPECT_EQ (p.modShapes[11].segmentType (2), 4);
    EXPECT_EQ (p.filterShape.types[0].get(), 1);

    // Three fixed envelopes and twelve slots make 15 children, written whether or not they were in
    // the loaded tree. The slots therefore start at child 3.
    ASSERT_EQ (written.getNumChildren(), 15);
    EXPECT_EQ (written.getChild (0).getType().toString(), "amp");
    EXPECT_EQ (written.getChild (3).getType().toString(), "mod0");
    EXPECT_EQ (written.getChild (14).getType().toString(), "mod11");
    EXPECT_EQ ((int) written.getChild (0)["t1"], 7);
    // Three types and three bends, written in full even for an envelope at its defaults.
    EXPECT_EQ (written.getChild (5).getNumProperties(), 6);

    restoreWithChildren (host, {}, {}, { "modEnvShapes" });
    EXPECT_EQ (p.ampShape.types[0].get(), 1);
    EXPECT_EQ (p.ampShape.bends[0].get(), 0.0f);
}

TEST (ModulationTrees, HostileRowsAreSkippedClampedOrDefaulted)
{
    TestHost host;
    auto& p = host.vesk();
    const int cutoff = target ("cutoff");
    // Eight characters repeated 131072 times: a text of a little over one million characters.
    const juce::String huge = "N " + juce::String::repeatedString ("0.5,0.5 ", 131072);

    juce::ValueTree routings ("modRoutings");
    // Texts that read as not-a-number or infinity. They cannot be clamped to a useful depth, so
    // the rows must leave the entry at 0.
    for (const char* bad : { "nan", "1e999", "-inf", "1e99999999999" })
        routings.appendChild (juce::ValueTree ("r", { { "lfo", 1 }, { "tgt", "cutoff" }, { "depth", bad } }), nullptr);
    routings.appendChild (juce::ValueTree ("r", { { "lfo", 2 }, { "tgt", "cutoff" }, { "depth", "abc" } }), nullptr);
    routings.appendChild (juce::ValueTree ("r", { { "lfo", "99999999999" }, { "tgt", "cutoff" }, { "depth", 0.5 } }), nullptr);
    routings.appendChild (juce::ValueTree ("r", { { "lfo", 0 }, { "tgt", "no such target" }, { "depth", 0.5 } }), nullptr);
    // The slot runs from -1 to 12, one past either end of the range, and the depth from -3 to 3,
    // so many rows need skipping or clamping, and later rows overwrite earlier ones.
    for (int i = 0; i < 100000; ++i)
        routings.appendChild (juce::ValueTree ("r", { { "lfo", i % 14 - 1 }, { "tgt", kAllTargetsVec[(size_t) (100 + i % 400)].id },
                                                      { "depth", (i % 7) - 3.0 } }),
                              nullptr);

    const auto remapRows = rows ("modRemaps", {
        { { "lfo", 0 }, { "tgt", "cutoff" }, { "m", huge }, { "tmode", 1 }, { "tm", huge }, { "trate", "nan" },
          { "tnum", "1e999" }, { "tden", "-99999999999" } },
    });
    const auto pads = rows ("modXyPads", { { { "slot", 0 }, { "padx", "nan" }, { "pady", "-inf" }, { "e0", huge } } }, "p");
    juce::ValueTree shapes ("modEnvShapes");
    shapes.appendChild (juce::ValueTree ("amp", { { "t0", "99999999999" }, { "b0", "nan" }, { "b1", "1e999" } }), nullptr);
    const auto msegs = rows ("modMsegs", { { { "lfo", 0 }, { "model", huge } } }, "m");
    const auto curves = rows ("paramCurves", { { { "id", "lfo1_depth" }, { "m", huge } } });

    restoreWithChildren (host, { routings, remapRows, pads, shapes, msegs, curves });
    // A null result means that no fault was found; otherwise it is the text that describes it, and
    // the message prints it.
    EXPECT_EQ (vesktest::modulationTablesFault (p), nullptr) << vesktest::modulationTablesFault (p);
    EXPECT_EQ (depthOf (p, 1, cutoff), 0.0f) << "non-finite depths are skipped";
    // A rate that is not a number falls back to the default of 2, while the far too low
    // denominator is clamped to 1.
    EXPECT_EQ (p.getRemaps().timeCfg (0, cutoff).rate, 2.0f);
    EXPECT_EQ (p.getRemaps().timeCfg (0, cutoff).den, 1);
    EXPECT_EQ (p.xyPadX[0].load(), 0.5f);
    EXPECT_EQ (p.ampShape.bends[0].get(), 0.0f);
    EXPECT_EQ (p.ampShape.segmentType (0), 1);

    // The tables are also played: a bad value that got past the checks above could show up here as
    // a non-finite sample.
    host.prepare (48000.0, 512);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    EXPECT_EQ (measure::nonFiniteCount (host.render (8).audio), 0);
}

TEST (ModulationTrees, HostStateCarriesEveryTableToAFreshProcessor)
{
    TestHost a;
    auto& pa = a.vesk();
    const int cutoff = target ("cutoff"), reso = target ("resonance");
    // Applied before the edits, because the slots they use have to be on, and slot 2 has to be an
    // XY pad for its pad to be saved.
    a.restoreWith ({ { "lfo3Source", 7 }, { "lfo3Active", true }, { "lfo5Active", true } });
    vesktest::applyModulationEdits (pa);

    TestHost b;
    auto& pb = b.vesk();
    b.restoreState (a.saveState());

    const auto& ea = pa.getModEngine();
    const auto& eb = pb.getModEngine();
    for (size_t i = 0; i < ea.depth.size(); ++i)
    {
        ASSERT_EQ (ea.depth[i].get(), eb.depth[i].get()) << i;
        ASSERT_EQ (ea.bypass[i].get(), eb.bypass[i].get()) << i;
    }
    for (int s = 0; s < numSlots; ++s)
    {
        for (int t = 0; t < numTargets; ++t)
        {
            ASSERT_EQ (pa.getRemaps().valueModel (s, t), pb.getRemaps().valueModel (s, t));
            ASSERT_TRUE (pa.getRemaps().timeCfg (s, t) == pb.getRemaps().timeCfg (s, t));
            // Compares whether a curve exists and not its index, which is a place in the pool and
            // may differ between the two processors.
            ASSERT_EQ (pa.getRemaps().timeIndex (s, t) >= 0, pb.getRemaps().timeIndex (s, t) >= 0);
        }
        EXPECT_EQ (ea.msegs[(size_t) s].text, eb.msegs[(size_t) s].text);
        EXPECT_EQ (ea.msegs[(size_t) s].newestShape().raster, eb.msegs[(size_t) s].newestShape().raster);
        EXPECT_EQ (pa.xyPadX[(size_t) s].load(), pb.xyPadX[(size_t) s].load());
        EXPECT_EQ (pa.xyPadY[(size_t) s].load(), pb.xyPadY[(size_t) s].load());
        for (size_t e = 0; e < 4; ++e)
        {
            EXPECT_EQ (pa.xyEdgeTarget[(size_t) s][e].load(), pb.xyEdgeTarget[(size_t) s][e].load());
            EXPECT_EQ (pa.xyEdgePositive[(size_t) s][e].load(), pb.xyEdgePositive[(size_t) s][e].load());
        }
    }
    std::vector<std::pair<const tarvol::EnvShape*, const tarvol::EnvShape*>> shapes {
        { &pa.ampShape, &pb.ampShape }, { &pa.filterShape, &pb.filterShape }, { &pa.filter2Shape, &pb.filter2Shape }
    };
    for (int s = 0; s < numSlots; ++s)
        shapes.push_back ({ &pa.modShapes[(size_t) s], &pb.modShapes[(size_t) s] });
    for (const auto& [x, y] : shapes)
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ (x->types[k].get(), y->types[k].get());
            EXPECT_EQ (x->bends[k].get(), y->bends[k].get());
        }
    const auto& ba = pa.getCurveBank();
    const auto& bb = pb.getCurveBank();
    // Equal sizes, together with the lookup of each id below, show that both banks hold the same
    // set.
    ASSERT_EQ (ba.curvedIds().size(), bb.curvedIds().size());
    for (const auto& [id, index] : ba.curvedIds())
    {
        ASSERT_EQ (bb.curvedIds().count (id), 1u) << id;
        // Each bank is asked with its own index for the id, as the two may have placed the curve
        // differently.
        EXPECT_EQ (ba.slot (index).nodeText, bb.slot (bb.curvedIds().at (id)).nodeText);
        EXPECT_EQ (ba.slot (index).table, bb.slot (bb.curvedIds().at (id)).table);
        EXPECT_EQ (ba.slot (index).throughCurve, bb.slot (bb.curvedIds().at (id)).throughCurve);
    }
    // Fixed values from the edits. Two processors that both held nothing would pass the
    // comparisons above, but not these.
    EXPECT_EQ (pb.getRemaps().timeCfg (4, reso).sourceSlot, 5);
    EXPECT_TRUE (pb.xyEdgeTarget[2][3].load() == cutoff && ! pb.xyEdgePositive[2][3].load());
}

namespace
{
/** A track of readings taken every `hopSeconds`, and the rate at which it swings about its mean. */
struct Track
{
    std::vector<double> values;
    double hopSeconds = 0.01;
    // Needs at least one reading: on an empty track there is no element to read.
    double range() const { return *std::max_element (values.begin(), values.end()) - *std::min_element (values.begin(), values.end()); }
    // Finds where the track rises through its mean, places each crossing between two readings by a
    // straight line, and divides the number of full swings by the time between the first and last
    // crossing. Readings of 0, 1, 0, 1 at 10 ms have the mean 0.5 and crossings at 5 and 25 ms,
    // which gives 1 / 0.02 s = 50 Hz.
    double swingHz() const
    {
        double mean = 0.0;
        for (double v : values)
            mean += v / (double) values.size();
        std::vector<double> rises;
        // The earlier reading is strictly below the mean and the later one at or above it, so the
        // division below never has a zero difference.
        for (size_t i = 1; i < values.size(); ++i)
            if (values[i - 1] < mean && values[i] >= mean)
                rises.push_back (((double) (i - 1) + (mean - values[i - 1]) / (values[i] - values[i - 1])) * hopSeconds);
        // One crossing or none makes no full swing; the rate is then 0.
        return rises.size() < 2 ? 0.0 : (double) (rises.size() - 1) / (rises.back() - rises.front());
    }
};

/** Holds note 57 (220 Hz) for three seconds at 120 BPM: every 10 ms, how bright
    the sound is (its share of energy above 1.5 kHz, which the cutoff sets) and
    its pitch (semitones from 220 Hz). */
std::pair<Track, Track> renderHeldNote (TestHost& host)
{
    constexpr double rate = 48000.0;
    // 480 samples at 48 kHz are 10 ms, which is the default hopSeconds of Track. If block or rate
    // changes, hopSeconds has to be set to match, or swingHz comes out wrong.
    constexpr int block = 480;
    host.setTransport (120.0, 0.0, true);
    host.prepare (rate, block);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    Track brightnessTrack, pitchTrack;
    // 300 blocks of 10 ms make the three seconds. The blocks are joined first because the windows
    // measured below are longer than one block.
    juce::AudioBuffer<float> audio (1, 300 * block);
    for (int b = 0; b < 300; ++b)
    {
        const auto r = host.render (1);
        audio.copyFrom (0, b * block, r.audio, 0, 0, block);
    }
    // Leaves out the first 0.25 s, where the note's onset would disturb both tracks, and stops
    // while a whole 2048-sample window still fits.
    for (int start = (int) (0.25 * rate); start + 2048 < audio.getNumSamples(); start += block)
    {
        const double hz = measure::fundamentalHz (audio, 0, rate, start, 2048, 150.0, 330.0);
        // A window without a found pitch counts as 0 semitones, since the logarithm needs a
        // positive frequency. 233.08 Hz gives about 1.
        pitchTrack.values.push_back (hz > 0.0 ? 12.0 * std::log2 (hz / 220.0) : 0.0);
        brightnessTrack.values.push_back (measure::energyFractionAbove (audio, 0, rate, 1500.0, start, 1024));
    }
    return { brightnessTrack, pitchTrack };
}
} // namespace

TEST (ModulationTrees, RestoredLfoRoutingsStillModulateAtTheLfoRate)
{
    TestHost a;
    auto& state = a.vesk().getParameterState();
    // Sync on with 1 over 4 is a quarter note, which at 120 BPM lasts 0.5 s, so the LFO runs at 2
    // Hz.
    vesktest::setPlain (state, "lfo1_syncon", 1.0f);
    vesktest::setPlain (state, "lfo1_syncnum", 1.0f);
    vesktest::setPlain (state, "lfo1_syncden", 4.0f);
    vesktest::setPlain (state, "lfo1_shape", 0.0f);
    vesktest::setPlain (state, "lfo1_depth", 1.0f);
    a.vesk().setRouting (0, target ("cutoff"), 0.4f);
    a.vesk().setRouting (0, target ("pitch"), 1.0f / 48.0f);

    TestHost b;
    b.restoreState (a.saveState());
    const auto [brightness, pitch] = renderHeldNote (b);
    const double darkest = *std::min_element (brightness.values.begin(), brightness.values.end());
    // The range is the brightest minus the darkest reading; when it exceeds the darkest, the
    // brightest is more than twice the darkest.
    EXPECT_GT (brightness.range(), darkest) << "the cutoff swings: the upper harmonics' share more than doubles";
    EXPECT_NEAR (brightness.swingHz(), 2.0, 0.05) << "a quarter note at 120 BPM";
    EXPECT_GT (pitch.range(), 1.5) << "about a semitone either way";
    EXPECT_NEAR (pitch.swingHz(), 2.0, 0.05);

    TestHost still;
    // The control: the same saved state with the LFO set as before and the routings alone taken
    // out, so any swing left would not come from them.
    auto withoutRoutings = treeOf (a.saveState());
    withoutRoutings.removeChild (withoutRoutings.getChildWithName ("modRoutings"), nullptr);
    still.restoreState (blockOf (withoutRoutings));
    const auto [stillBrightness, stillPitch] = renderHeldNote (still);
    // Measured against the modulated render, as even a steady note's reading wavers a little from
    // window to window.
    EXPECT_LT (stillBrightness.range(), 0.05 * brightness.range());
    EXPECT_LT (stillPitch.range(), 0.02);
}
