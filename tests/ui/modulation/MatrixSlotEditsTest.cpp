// The MOD slot edits the matrix asks of the main panel: X/Y axes assigned and
// removed as steps of their own, a slot duplicated into the lowest free slot,
// and a slot's settings copied in one instance and pasted in another; and a
// wire pulled onto CUTOFF heard on a held note until it is bypassed.
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using tarvol::SourceType;

// The engine keeps depths in one flat array, a run of numTargets entries for each slot, so slot 1
// starts at index numTargets. Slots are zero-based here: MOD 1 is slot 0.
float depthOf (VeskAudioProcessor& p, int slot, int target)
{
    return p.getModEngine().depth[(size_t) (slot * vesktargets::numTargets + target)].get();
}

juce::Point<int> windowPoint (MatrixRig& rig, juce::Point<float> world)
{
    // World coordinates are scaled by the zoom, shifted by the pan and moved down past the
    // toolbar, where the graph area begins. With zoom 2, pan (10, 20) and the graph at y 34, world
    // (5, 5) lands at (20, 64) in the matrix, which getLocalPoint then turns into window
    // coordinates.
    auto& m = rig.matrix();
    return rig.window().getLocalPoint (&m, (juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + world * m.zoom).roundToInt());
}
} // namespace

TEST (MatrixSlotEdits, AnXyAxisConnectsAndDisconnectsAsOneStepEachAndUndoRestoresAxisDepthAndRemapTogether)
{
    MatrixRig rig;
    rig.build();
    auto& p = rig.processor();
    // The slot becomes an X/Y source before the window opens, so its tile has an output for each
    // axis when the press comes.
    p.setLfoSource (1, SourceType::xy);
    auto& m = rig.open();
    m.pollAndNotify();
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    // Reads the target of axis 0 on slot 1 afresh at each call; -1 stands for an axis that is not
    // connected.
    const auto edge = [&p] { return p.xyEdgeTarget[1][0].load(); };
    const auto undoStep = [&rig] { rig.panel->undoOrRedo (false); };

    // Output A of the X/Y tile pulled onto the cutoff row.
    rig.undo().clearUndoHistory();
    const auto& tile = m.nodes[1].pos;
    juce::Point<float> row;
    // The wire is dropped 44 units inside the frame edge that faces the tiles. A frame at x 300,
    // 210 wide, has its centre at 405, right of 75, so the point is x 344; one at x -360 has its
    // centre at -255 and gives x -194.
    for (const auto& frame : m.sections)
        for (const auto& r : frame.rows)
            if (r.target == cutoff)
                row = { frame.origin.x + (frame.origin.x + frame.size.x / 2.0f >= 75.0f ? 44.0f : frame.size.x - 44.0f),
                        frame.origin.y + r.centreY };
    PeerDriver driver (rig.window());
    driver.pressAt (windowPoint (rig, tile + juce::Point<float> (121.0f, 14.0f)));
    // Stops here if the press missed output A, since the drag below would then test something
    // else.
    ASSERT_EQ (m.pinAxis, 0);
    driver.moveHeldTo (windowPoint (rig, row));
    driver.releaseAt (windowPoint (rig, row));
    EXPECT_EQ (edge(), cutoff);
    // A new wire starts at full depth. Axis target and depth must arrive in one undo step, so the
    // history holds a single description.
    EXPECT_EQ (depthOf (p, 1, cutoff), 1.0f);
    EXPECT_EQ (rig.undo().getUndoDescriptions(), juce::StringArray ("Connect MOD"));

    // The remap gives the removal a third thing to clear and restore. It goes in as an undo step
    // of its own, between the connection and the removal.
    p.applyRemapEdit (1, cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", {}, &rig.undo());
    rig.tick();
    // The index is looked up only after the tick, and stays -1 when no route leaves slot 1 by axis
    // 0, which the assertion catches before it is used as a selection.
    int route = -1;
    for (int i = 0; i < (int) m.routes.size(); ++i)
        if (m.routes[(size_t) i].slot == 1 && m.routes[(size_t) i].xyAxis == 0)
            route = i;
    ASSERT_GE (route, 0);
    m.select ({ 3, route });
    // Removal acts on the current selection, so select has to come first.
    m.removeSelectedRouting();
    EXPECT_EQ (edge(), -1);
    EXPECT_EQ (depthOf (p, 1, cutoff), 0.0f);
    EXPECT_FALSE (p.routingHasRemap (1, cutoff));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");

    undoStep(); // the removal: axis, depth and remap come back together
    EXPECT_EQ (edge(), cutoff);
    EXPECT_EQ (depthOf (p, 1, cutoff), 1.0f);
    EXPECT_TRUE (p.routingHasRemap (1, cutoff));
    undoStep(); // the remap
    undoStep(); // the connection: no routing left behind
    EXPECT_EQ (edge(), -1);
    EXPECT_EQ (depthOf (p, 1, cutoff), 0.0f);
}

TEST (MatrixSlotEdits, DuplicateGoesToTheLowestFreeSlotBesideItsSourceAndIsNamedAfterTheSource)
{
    MatrixRig rig;
    rig.build();
    auto& p = rig.processor();
    auto& m = rig.open();
    DialogScript script;
    // The name is set without an undo manager, so it adds no step to the history.
    p.getParameterState().state.setProperty ("lfo1Name", "WOBBLE", nullptr);
    m.pollAndNotify();
    // Taken by value, so a later layout of the tiles cannot shift the position the copy is
    // measured against.
    const auto source = m.nodes[0].pos;
    rig.undo().clearUndoHistory();

    m.showNodeMenu (0);
    ASSERT_TRUE (script.chooseId (2));
    // The menu's answer is handled through the message queue, so the queue is drained before the
    // duplicate is looked for.
    ASSERT_TRUE (drainMessages());
    // Slots 0 and 1 are taken in the rig, so the lowest free one is index 2. State names count
    // from one, which makes it lfo3 there, while the layout key stays zero-based as s2.
    EXPECT_TRUE (p.getModEngine().slots[2].active);
    EXPECT_EQ (p.getParameterState().state["lfo3Name"].toString(), "WOBBLE");
    EXPECT_FLOAT_EQ (depthOf (p, 2, vesktargets::modTargetIndex ("cutoff")), 0.5f);
    EXPECT_TRUE (rig.undo().getUndoDescriptions().contains ("Duplicate MOD 1"));
    EXPECT_EQ (m.layoutPositions["s2"], source + juce::Point<float> (174.0f, 20.0f));
}

TEST (MatrixSlotEdits, SettingsCopiedInOneInstancePasteEquallyIntoAnotherOfTheSameProcess)
{
    MatrixRig from;
    from.build();
    auto& a = from.processor();
    a.setLfoSource (0, SourceType::xy); // the pad position is kept for X/Y slots
    from.setParam ("lfo1_rate", 3.5f);
    a.getModEngine().slots[0].msegAnchor = 3;
    a.setXyPad (0, 0.2f, 0.9f);
    a.modShapes[0].types[1] = 2;
    a.modShapes[0].bends[1] = 0.4f;
    // The shape arrays were changed directly, so they are written to the state tree before the
    // copy is taken.
    a.writeEnvShapesToTree (a.getParameterState().state, nullptr);
    // A trap for prefix matching: "lfo10Name" also begins with "lfo1", and cutting that off would
    // leave "0Name" among slot 1's settings. The loop at the end looks for such leftovers.
    a.getParameterState().state.setProperty ("lfo10Name", "TEN", nullptr);
    auto& ma = from.open();
    ma.onCopyModSettings (0);
    const auto clip = VeskAudioProcessor::modSlotSettingsClipboard();
    ASSERT_TRUE (clip.hasType ("VeskModSlot"));
    // Whether a slot is active or bypassed belongs to the slot and does not travel with its
    // settings.
    EXPECT_FALSE (clip.getChildWithName ("PROPS").getChildWithProperty ("s", "Active").isValid());
    EXPECT_FALSE (clip.getChildWithName ("PROPS").getChildWithProperty ("s", "Bypass").isValid());

    MatrixRig to;
    to.build();
    auto& b = to.processor();
    auto& mb = to.open();
    // The second instance is handed nothing directly: the clipboard is a static member of the
    // processor class, shared by both.
    mb.onPasteModSettings (0);
    EXPECT_EQ (to.undo().getUndoDescription(), "Paste MOD 1 Settings");

    EXPECT_EQ (b.getModEngine().slots[0].source.get(), SourceType::xy);
    EXPECT_EQ (b.getModEngine().slots[0].msegAnchor.get(), 3);
    // The underscore in the prefix keeps slots 10 to 12 out of the comparison. Values are compared
    // in their normalised form.
    for (auto* param : a.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param); withId != nullptr
            && withId->paramID.startsWith ("lfo1_"))
            EXPECT_FLOAT_EQ (b.getParameterState().getParameter (withId->paramID)->getValue(), withId->getValue())
                << withId->paramID;
    EXPECT_EQ (b.modShapes[0].types[1], 2);
    EXPECT_FLOAT_EQ (b.modShapes[0].bends[1], 0.4f);
    EXPECT_FLOAT_EQ (b.xyPadX[0].load(), 0.2f);
    EXPECT_FLOAT_EQ (b.xyPadY[0].load(), 0.9f);
    EXPECT_EQ (b.getModEngine().msegs[0].text, a.getModEngine().msegs[0].text);
    // Slot 1's copy holds none of slots 10 to 12.
    for (const auto& entry : clip.getChildWithName ("PROPS"))
        EXPECT_FALSE (entry["s"].toString().startsWithChar ('0') || entry["s"].toString().startsWithChar ('1')
                      || entry["s"].toString().startsWithChar ('2'))
            << entry["s"].toString();
}

TEST (MatrixSlotEdits, AWirePulledOntoCutoffMovesTheBrightnessOfAHeldNoteUntilItIsBypassed)
{
    MatrixRig rig;
    rig.build();
    auto& p = rig.processor();
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    // Only MOD 2, a 2 Hz LFO at full DEPTH, may move the sound; it routes nothing audible yet.
    vesktest::setPlain (p, "cutoff", 0.5f);
    vesktest::setPlain (p, "lfo1_depth", 0.0f);
    vesktest::setPlain (p, "lfo2_depth", 1.0f);
    vesktest::setPlain (p, "lfo2_rate", 0.45f);
    // At depth 0 this routing changes nothing in the sound, so the first measurement is a true
    // baseline.
    p.setRouting (1, vesktargets::modTargetIndex ("resonance"), 0.0f);
    p.setRouting (0, vesktargets::modTargetIndex ("resonance"), 0.001f); // keeps a second frame row away
    auto& m = rig.open();
    m.pollAndNotify();
    // No note-off follows, so the three measurements hear one held note. The half second rendered
    // next lets its onset pass.
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 48, 0.8f), rig.host.samplesRendered());
    rig.host.renderSeconds (0.5);
    // Measures how far the spectral centroid wanders over two seconds, four cycles of the 2 Hz
    // LFO. The level check is needed because a silent render could also look steady.
    const auto swing = [&rig] {
        const auto render = rig.host.renderSeconds (2.0);
        EXPECT_EQ (vesktest::measure::nonFiniteCount (render.audio), 0);
        EXPECT_GT (vesktest::measure::rms (render.audio, 0), 1.0e-3f);
        return vesktest::measure::spread (vesktest::measure::centroidTrack (render.audio, 0, rig.host.sampleRate(), 0, 2048, 1024));
    };
    const double still = swing();

    juce::Point<float> row;
    for (const auto& frame : m.sections)
        for (const auto& r : frame.rows)
            if (r.target == cutoff)
                row = { frame.origin.x + (frame.origin.x + frame.size.x / 2.0f >= 75.0f ? 44.0f : frame.size.x - 44.0f),
                        frame.origin.y + r.centreY };
    PeerDriver driver (rig.window());
    // On a tile that is not X/Y the wire starts from a pin at (113, 32), not from the axis outputs
    // used in the first test.
    const auto pin = windowPoint (rig, m.nodes[1].pos + juce::Point<float> (113.0f, 32.0f));
    driver.pressAt (pin);
    driver.moveHeldTo (windowPoint (rig, row));
    driver.releaseAt (windowPoint (rig, row));
    ASSERT_EQ (depthOf (p, 1, cutoff), 1.0f);
    const double moving = swing();

    // A double-click on the new routing's depth gauge bypasses it.
    int route = -1;
    // The slot alone would not single out the route, because MOD 2 also feeds resonance; the row's
    // target settles it.
    for (int i = 0; i < (int) m.routes.size(); ++i)
        if (m.routes[(size_t) i].slot == 1 && m.routes[(size_t) i].rowTarget == cutoff)
            route = i;
    ASSERT_GE (route, 0);
    juce::Point<float> gauge;
    ASSERT_TRUE (m.badgeCenterFor (route, gauge));
    driver.doubleClick (windowPoint (rig, gauge));
    // The bypass flags share the flat slot-by-target layout of the depths. Checking the flag first
    // tells a missed double-click from a bypass that does not silence the wire.
    ASSERT_TRUE ((bool) p.getModEngine().bypass[(size_t) (1 * vesktargets::numTargets + cutoff)]);
    const double bypassed = swing();

    // The gap between the two limits is wide on purpose of the comparison: a still or bypassed
    // filter stays under 1, while a working wire must exceed 20.
    EXPECT_LT (still, 1.0) << still;
    EXPECT_GT (moving, 20.0) << moving;
    EXPECT_LT (bypassed, 1.0) << bypassed;
}
