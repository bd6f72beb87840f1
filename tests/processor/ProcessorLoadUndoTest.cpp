/*
 * Loads presets into a processor, steps its undo manager back and forth, and compares parameters,
 * routings, source fields or whole saved states with those of before the load. Routings live both
 * as depths in the mod engine and as rows in the state tree: writeRoutingsToState records an edit
 * in the tree, and reloadStructuralFromState brings the engine in line after such an edit is
 * undone or redone. Undoing a load needs no such call, since applying its snapshot updates the
 * engine too. Each test builds its own host, so no undo history is shared.
 */
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "state/SampleBlockText.h"
#include "state/SnapshotPack.h"
#include "support/PresetLoads.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Every load is one undo step holding compressed snapshots of the state and
// the load identity on both sides.

using vesktest::TestHost;

namespace
{

// Gives the position in the range, 0 to 1, not the plain value. The id must exist, because
// getParameter returns null for an unknown one.
float normalisedOf (VeskAudioProcessor& p, const juce::String& id)
{
    return p.getParameterState().getParameter (id)->getValue();
}

// Reads the engine's live depth, not the tree's row. The array is flat with numTargets entries per
// slot, so slot 2 starts at 2 * numTargets.
float depthOf (VeskAudioProcessor& p, int slot, int target)
{
    return p.getModEngine().depth[(size_t) (slot * VeskAudioProcessor::numTargets + target)];
}

/** The XML text of a host state from its first difference with `other` on. */
juce::String textFromFirstDifference (const juce::MemoryBlock& block, const juce::MemoryBlock& other)
{
    const auto a = vesktest::treeOf (block).toXmlString().toStdString();
    const auto b = vesktest::treeOf (other).toXmlString().toStdString();
    // This form of std::mismatch does not check the end of the second range, so the search stops
    // at the shorter length. If one text begins with the whole of the other, that length is the
    // result.
    const auto i = (size_t) (std::mismatch (a.begin(), a.begin() + (std::ptrdiff_t) std::min (a.size(), b.size()), b.begin()).first - a.begin());
    // Shows up to 40 characters of context: a difference at 100 prints from 60 on. The test
    // against 40 keeps the unsigned subtraction from wrapping.
    return a.substr (i < 40 ? 0 : i - 40, 120);
}
} // namespace

TEST (LoadUndo, SnapshotsAreOneZlibStreamOfOneLineWithoutDeclaration)
{
    TestHost host;
    auto& p = host.vesk();
    const auto packed = vesksnap::pack (p.captureFullState());
    ASSERT_GT (packed->bytes.getSize(), 2u);
    EXPECT_EQ (static_cast<const juce::uint8*> (packed->bytes.getData())[0], 0x78);

    const auto text = vesksnap::inflatedText (*packed);
    // An XML declaration would put "<?xml" in front and fail this check.
    EXPECT_TRUE (text.startsWith ("<VESK")) << text.substring (0, 40);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (vesksnap::unpack (*packed).isEquivalentTo (p.captureFullState()));

    // No state: zero bytes, and applying them does nothing, not even the gate.
    const auto none = vesksnap::pack ({});
    EXPECT_EQ (none->bytes.getSize(), 0u);
    const auto gates = p.getLoadFade().gateSerial.load();
    const int loads = p.loadCounter.load();
    p.applyLoadSnapshot (none, {});
    EXPECT_EQ (p.getLoadFade().gateSerial.load(), gates);
    EXPECT_EQ (p.loadCounter.load(), loads);
}

TEST (LoadUndo, ConsecutiveLoadsShareTheStateBetweenThem)
{
    TestHost host;
    auto& p = host.vesk();
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);
    // The two values differ because a load that changes nothing records no step.
    const auto b = vesktest::presetWith (p, id, 0.2f), c = vesktest::presetWith (p, id, 0.8f);

    ASSERT_TRUE (vesktest::loadPreset (p, b, 0, "Load Preset: B").loaded);
    const auto afterB = p.lastLoadSnapshot();
    const auto held = afterB.use_count();
    ASSERT_TRUE (vesktest::loadPreset (p, c, 0, "Load Preset: C").loaded);
    EXPECT_NE (p.lastLoadSnapshot(), afterB);
    // The processor lets go of B's snapshot as its latest while the new step takes hold of it, one
    // reference lost and one gained. A step with its own copy would leave the count one lower.
    EXPECT_EQ (afterB.use_count(), held) << "the C step holds B's after-blob as its before-state, not a copy";
}

TEST (LoadUndo, UndoRestoresThePreviousPresetAndHandsBackItsIdentity)
{
    TestHost host;
    auto& p = host.vesk();
    // A ValueTree is a handle to shared data. The checks below read through this one after the
    // load, the undo and the redo, so they rely on all three changing the tree in place rather
    // than swapping it for another.
    auto state = p.getParameterState().state;
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);
    vesktest::moveOffDefault (p, id); // the earlier preset was modified
    const float before = normalisedOf (p, id);
    state.getOrCreateChildWithName ("postEq", nullptr).setProperty ("model", "E 0 | N PEAK,900.0000,6.0000,1.0000,1", nullptr);
    p.loadPostFromState();
    // The copy is needed because the child itself goes on changing with the live state.
    const auto eqBefore = state.getChildWithName ("postEq").createCopy();

    auto preset = vesktest::presetWith (p, id, 0.5f);
    // The preset has one property the state lacks and lacks one child the state has, so undo and
    // redo must both add and remove.
    preset.setProperty ("onlyInPreset", 7, nullptr);
    preset.removeChild (preset.getChildWithName ("postEq"), nullptr);
    const auto gates = p.getLoadFade().gateSerial.load();
    const int loads = p.loadCounter.load();
    ASSERT_TRUE (vesktest::loadPreset (p, preset, 0, "Load Preset: P").loaded);
    const float loaded = normalisedOf (p, id);
    // UndoManager calls perform() on an action as soon as it is added. The load is already in
    // force by then, so that first call must not apply the snapshot again, which would raise the
    // serial to gates + 2.
    EXPECT_EQ (p.getLoadFade().gateSerial.load(), gates + 1) << "adding the step applies nothing";
    EXPECT_EQ (p.loadCounter.load(), loads);
    EXPECT_FALSE (p.takePendingLoadIdentity().has_value());
    EXPECT_FALSE (p.isPresetModified());
    EXPECT_EQ (p.getUndoManager().getUndoDescription(), "Load Preset: P");

    // Written without the undo manager, so the load stays the newest step and the undo below
    // reaches it directly.
    state.setProperty ("uiScale", 1.75, nullptr);
    p.getUndoManager().undo();
    EXPECT_NEAR (normalisedOf (p, id), before, 1.0e-6f);
    EXPECT_TRUE (state.getChildWithName ("postEq").isEquivalentTo (eqBefore));
    EXPECT_FALSE (state.hasProperty ("onlyInPreset"));
    EXPECT_EQ ((double) state["uiScale"], 1.75) << "interface-only properties stay";
    EXPECT_TRUE (p.isPresetModified());
    const auto identity = p.takePendingLoadIdentity();
    ASSERT_TRUE (identity.has_value());
    EXPECT_TRUE (identity->dirty);
    // No preset file was loaded before P, so the earlier identity holds an empty File.
    EXPECT_EQ (identity->presetFile, juce::File());

    p.getUndoManager().redo();
    EXPECT_NEAR (normalisedOf (p, id), loaded, 1.0e-6f);
    EXPECT_EQ ((int) state["onlyInPreset"], 7);
    EXPECT_FALSE (state.getChildWithName ("postEq").isEquivalentTo (eqBefore));
    EXPECT_FALSE (p.isPresetModified());
    EXPECT_EQ (p.takePendingLoadIdentity()->meta.name, "Load Preset: P");
}

TEST (LoadUndo, AnUnchangedLoadRecordsNothing)
{
    TestHost host;
    auto& p = host.vesk();
    const auto xml = p.captureFullState().createXml();
    VeskAudioProcessor::LoadRequest request;
    // The request keeps a plain pointer, so xml has to outlive both loads.
    request.document = xml.get();
    request.undoName = "Revert to saved";
    ASSERT_TRUE (p.loadAsUndoStep (request).loaded);
    // The first load may record a step, since it can bring a new identity. Clearing the history
    // makes canUndo speak for the second load alone.
    p.getUndoManager().clearUndoHistory();

    // The same preset again, with the same identity: same state, no step.
    ASSERT_TRUE (p.loadAsUndoStep (request).loaded);
    EXPECT_FALSE (p.getUndoManager().canUndo());
}

TEST (LoadUndo, EditsMadeBeforeALoadStillUndoAfterIt)
{
    // The preset either has its own routings (the child is updated) or none (it is removed).
    for (const bool presetHasRoutings : { true, false })
    {
        SCOPED_TRACE (presetHasRoutings);
        TestHost host;
        auto& p = host.vesk();
        auto& undo = p.getUndoManager();
        const int cutoff = vesktest::targetIndex ("cutoff"), gain = vesktest::targetIndex ("gain");
        // Captured before any routing to cutoff is set, which is why the load brings that depth to
        // 0.
        auto preset = p.captureFullState();
        if (presetHasRoutings)
        {
            juce::ValueTree row ("r");
            row.setProperty ("lfo", 0, nullptr).setProperty ("tgt", "gain", nullptr).setProperty ("depth", 0.75, nullptr);
            preset.getOrCreateChildWithName ("modRoutings", nullptr).appendChild (row, nullptr);
        }
        else
        {
            preset.removeChild (preset.getChildWithName ("modRoutings"), nullptr);
        }
        p.setRouting (0, cutoff, 0.25f);
        p.writeRoutingsToState (nullptr);
        // The 0.25 becomes the floor of the history: only the edit to 0.5 and the load can be
        // undone.
        undo.clearUndoHistory();

        undo.beginNewTransaction ("Routing");
        p.setRouting (0, cutoff, 0.5f);
        p.writeRoutingsToState (&undo);
        ASSERT_TRUE (vesktest::loadPreset (p, preset).loaded);
        ASSERT_EQ (depthOf (p, 0, cutoff), 0.0f);

        undo.undo();
        EXPECT_EQ (depthOf (p, 0, cutoff), 0.5f) << "the load undone";
        // The recorded edit refers to the very tree node it changed. Had undoing the load put a
        // new modRoutings child in its place, this undo would alter the detached node and 0.25
        // would not come back.
        undo.undo();
        p.reloadStructuralFromState();
        EXPECT_EQ (depthOf (p, 0, cutoff), 0.25f) << "the routing edit undone";
        EXPECT_EQ (p.getParameterState().state.getChildWithName ("modRoutings").getNumChildren(), 1);

        undo.redo();
        p.reloadStructuralFromState();
        EXPECT_EQ (depthOf (p, 0, cutoff), 0.5f) << "the routing edit redone";
        undo.redo();
        EXPECT_EQ (depthOf (p, 0, cutoff), 0.0f) << "the preset again";
        // With routings in the preset, its 0.75 row must return on redo. Without them, gain was
        // never routed and stays at 0.
        EXPECT_EQ (depthOf (p, 0, gain), presetHasRoutings ? 0.75f : 0.0f);
    }
}

TEST (LoadUndo, TheEmbeddedSourceFileSurvivesUndoAndRedo)
{
    TestHost host;
    auto& p = host.vesk();
    const juce::MemoryBlock wav ("RIFF....WAVEfmt ", 16);
    p.sourcePath = "/samples/pad.wav";
    p.sourceHash = "abc";
    p.sourceKind = "sample";
    p.sourceData = std::make_shared<const juce::MemoryBlock> (wav);
    p.sourceName = "pad.wav";

    // A bare root names no source, so the load has to clear the fields rather than leave the old
    // sound's values in them.
    ASSERT_TRUE (vesktest::loadPreset (p, juce::ValueTree ("VESK")).loaded);
    EXPECT_EQ (p.sourceData, nullptr) << "the other preset has none";
    EXPECT_TRUE (p.sourceKind.isEmpty());

    p.getUndoManager().undo();
    ASSERT_NE (p.sourceData, nullptr);
    // Compares the bytes, not the pointer, so undo may hand back a different block with equal
    // content.
    EXPECT_EQ (*p.sourceData, wav);
    EXPECT_EQ (p.sourceName, "pad.wav");
    EXPECT_EQ (p.sourcePath, "/samples/pad.wav");

    p.getUndoManager().redo();
    EXPECT_EQ (p.sourceData, nullptr);
    EXPECT_TRUE (p.sourceName.isEmpty());
    EXPECT_TRUE (p.sourcePath.isEmpty());
}

TEST (LoadUndo, APresetBringsItsOwnEmbeddedSourceFile)
{
    TestHost host;
    auto& p = host.vesk();
    const juce::MemoryBlock wav ("RIFFdata", 8);
    auto xml = juce::parseXML ("<VESK><VeskMeta name=\"S\" source=\"/s/x.wav\" sourceHash=\"h\" sourceKind=\"sample\"/>"
                               "<VeskSourceFile name=\"x.wav\" data=\"" + juce::Base64::toBase64 (wav.getData(), wav.getSize()) + "\"/></VESK>");
    ASSERT_NE (xml, nullptr);
    VeskAudioProcessor::LoadRequest request;
    request.document = xml.get();
    request.undoName = "Load Preset: S";
    ASSERT_TRUE (p.loadAsUndoStep (request).loaded);
    ASSERT_NE (p.sourceData, nullptr);
    EXPECT_EQ (*p.sourceData, wav);
    EXPECT_EQ (p.sourceName, "x.wav");
    EXPECT_EQ (p.sourcePath, "/s/x.wav");
    EXPECT_EQ (p.sourceKind, "sample");

    // ENGINES locked keeps the sound's source.
    request.lockMask = 1 << vesklocks::engines;
    // The same bare document clears the source when nothing is locked, so here only the lock can
    // preserve the name.
    const juce::ValueTree bare ("VESK");
    const auto bareXml = bare.createXml();
    request.document = bareXml.get();
    ASSERT_TRUE (p.loadAsUndoStep (request).loaded);
    EXPECT_EQ (p.sourceName, "x.wav");
}

TEST (LoadUndo, EditsMadeBeforeAModulationSectionApplyStillUndoAfterIt)
{
    TestHost host;
    auto& p = host.vesk();
    auto& undo = p.getUndoManager();
    const int cutoff = vesktest::targetIndex ("cutoff");
    p.setRouting (0, cutoff, 0.25f);
    p.writeRoutingsToState (nullptr);
    const auto section = p.captureFullState(); // routes 0.25 to cutoff
    undo.clearUndoHistory();

    undo.beginNewTransaction ("Routing");
    p.setRouting (0, cutoff, 0.5f);
    p.writeRoutingsToState (&undo);

    // A section preset applied as one load step, the way the editor records it.
    const auto before = p.captureFullState();
    // The caller gathers both sides of the step itself, so this state and identity must be taken
    // before the section is applied. The matching pair is captured in the commit call, after it.
    const auto beforeId = p.captureLoadIdentity ({}, {});
    p.applyModulationStateFromTree (section);
    p.commitLoadUndo ("Load MODULATION section", before, p.captureFullState(), beforeId, p.captureLoadIdentity ({}, {}));
    // The depth runs 0.25, 0.5 by the edit, 0.25 by the section, then 0.5 and 0.25 again through
    // the two undos.
    ASSERT_EQ (depthOf (p, 0, cutoff), 0.25f);

    undo.undo();
    EXPECT_EQ (depthOf (p, 0, cutoff), 0.5f);
    undo.undo();
    p.reloadStructuralFromState();
    EXPECT_EQ (depthOf (p, 0, cutoff), 0.25f) << "the routing edit undone";
}

TEST (LoadUndo, UndoGivesBackTheHostStateOfBeforeTheLoadByteForByte)
{
    TestHost host;
    auto& p = host.vesk();
    // A reopened project with a literal wavetable, then edits: the window
    // scaled, a MOD slot switched on after it, a knob moved.
    auto tree = vesktest::savedTree (host);
    std::vector<float> frames ((size_t) VeskAudioProcessor::literalSampleCount);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (double) (i % 2048) / 2048.0);
    tree.appendChild (juce::ValueTree ("VeskLiteralTable", { { "version", 1 },
                                                              { "data", veskstate::encodeSamples (frames.data(), (int) frames.size()) } }),
                      nullptr);
    vesktest::restoreTree (host, tree);
    // Fetched after the restore, so the handle refers to the tree the processor uses from then on.
    auto state = p.getParameterState().state;
    state.setProperty ("uiScale", 1.25, nullptr);
    state.setProperty ("lfo2Active", true, nullptr);
    vesktest::moveOffDefault (p, "cutoff");
    const auto before = host.saveState();

    // A preset with a slot of its own and no literal wavetable.
    auto preset = vesktest::presetWith (p, "cutoff", 0.5f);
    // The preset drops the table and lfo2Active and adds lfo3Active. Properties are written in the
    // order they are held, so undo must put lfo2Active back in its old place; an equivalent tree
    // in another order would fail the byte comparison.
    preset.removeChild (preset.getChildWithName ("VeskLiteralTable"), nullptr);
    preset.removeProperty ("lfo2Active", nullptr);
    preset.setProperty ("lfo3Active", true, nullptr);
    ASSERT_TRUE (vesktest::loadPreset (p, preset).loaded);
    // Makes sure the load changed the state, as the undo check would otherwise pass without
    // proving anything.
    ASSERT_FALSE (host.saveState() == before);

    p.getUndoManager().undo();
    const auto undone = host.saveState();
    EXPECT_TRUE (undone == before) << textFromFirstDifference (undone, before) << "\nwhere it was\n"
                                   << textFromFirstDifference (before, undone);

    p.getUndoManager().redo();
    p.getUndoManager().undo();
    EXPECT_TRUE (host.saveState() == before) << "and again after a redo";
}

TEST (LoadUndo, UndoGivesBackEveryParameterAtTheVeryValueItHeld)
{
    // In a session the host reopened, every float parameter moved by the host
    // to a position of its own, spread over the range (a few spreads): on
    // skewed ranges some such values do not come back through the range's
    // inverse alone. The preset is a fresh instance's, so the load moves them all.
    TestHost fresh;
    const auto preset = vesktest::presetWith (fresh.vesk(), "cutoff", 0.5f);
    for (const double offset : { 0.137, 0.0137, 0.1, 0.25 })
    {
        SCOPED_TRACE (offset);
        TestHost host;
        auto& p = host.vesk();
        host.restoreState (host.saveState());
        int index = 0;
        // Only float parameters advance the index. Steps of 0.618034, wrapped at 1, spread the
        // positions: with offset 0.137 the first lands near 0.755 and the second near 0.373.
        for (auto* param : p.getParameters())
            if (dynamic_cast<juce::AudioParameterFloat*> (param) != nullptr)
                param->setValueNotifyingHost ((float) std::fmod (offset + 0.618034 * ++index, 1.0));
        const auto moved = host.saveState();

        ASSERT_TRUE (vesktest::loadPreset (p, preset).loaded);
        // The second round undoes a load that redo put back, so values must not drift when
        // snapshots are applied repeatedly.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round);
            p.getUndoManager().undo();
            const auto undone = host.saveState();
            EXPECT_TRUE (undone == moved) << textFromFirstDifference (undone, moved) << "\nwhere it was\n"
                                          << textFromFirstDifference (moved, undone);
            p.getUndoManager().redo();
        }
    }
}
