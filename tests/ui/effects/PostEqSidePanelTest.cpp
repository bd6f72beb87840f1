// The EQ page's side panel driven in the editor window: NODES/PEN, the band
// label, the type box and FREQ, GAIN and Q edit the node picked on the graph,
// each gesture as one named undo step, and DECADE/OCTAVE switches the grid
// without touching the undo history.
#include "PostWindow.h"
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/Snapshot.h"

#include "engine/post/EqModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using vesktest::ui::PostWindow;

namespace
{
using namespace vesktest::ui::post;

/** LOWSHELF 120, PEAK 400 at +6 dB Q 2.5, PEAK 3000, HIGHSHELF 8000. */
const char* const startModel = "E 0 | N LOWSHELF,120.0000,0.0000,0.7000,1 PEAK,400.0000,6.0000,2.5000,1 "
                               "PEAK,3000.0000,0.0000,1.0000,1 HIGHSHELF,8000.0000,0.0000,0.7000,1";

/** The EQ page open on a known model, with nothing in the undo history. */
struct EqSideRig : PostWindow
{
    // Every test starts from these four nodes with zero undo steps, so the tests can count steps
    // in absolute numbers.
    EqSideRig()
    {
        focus (eq);
        processor().setPostEqModel (startModel, &undo());
        // Has to come after the model is set: that call is handed the undo manager, and a step it
        // leaves there would upset each check that expects 0 or 1 steps.
        undo().clearUndoHistory();
        tick();
    }

    VeskPostEqDisplay& display() { return panel().postEqDisplay; }

    /** Window coordinates of node i on the graph. */
    juce::Point<int> nodeOnGraph (int i)
    {
        // Reads the graph's own copy of the model, not the processor's, so after an edit made
        // elsewhere a tick is needed before this point is right. The index is not checked: i has
        // to be below the node count.
        auto& d = display();
        const auto& n = d.model.nodes[(size_t) i];
        const juce::Point<int> local (juce::roundToInt (d.xOfFreq (n.freq)), juce::roundToInt (d.yOfGain (n.gain)));
        // The node's position is relative to the graph, so the graph's place in the panel is added
        // before at() turns it into window coordinates.
        return at (local + d.getPosition());
    }

    veskpost::VeskEqModel processorModel()
    {
        // Parses the processor's text afresh on each call. The result is a snapshot that does not
        // follow later edits, which lets a test hold on to the model from before or after a
        // gesture.
        veskpost::VeskEqModel m;
        veskpost::veskParseEqModel (processor().eqModelText, m);
        return m;
    }

    /** An undo from the top bar: the state goes back, the processor and then the graph follow. */
    void undoElsewhere()
    {
        // A failed assertion returns from this helper only: with nothing to undo, the reload and
        // the tick are skipped, the failure is recorded and the calling test carries on.
        ASSERT_TRUE (undo().undo());
        // Must run before the tick, as the poll takes what the processor holds; the other way
        // round the graph would still show the undone edit.
        processor().reloadStructuralFromState();
        tick();
    }

    // The bounds are relative to the component's parent, so c has to be a direct child of the
    // panel.
    juce::Point<int> centreOf (juce::Component& c) { return centre (c.getBoundsInParent()); }
};

float fieldOf (const veskpost::VeskEqNode& node, int field)
{
    // Fields 0 to 2 use the same numbers as the knobs in eqKnobs. Any other number gives the type,
    // cast to float so that one expected column serves all rows. Node 1 of the start model gives
    // 400, 6, 2.5 and, for PEAK, 0.
    return field == 0 ? node.freq : field == 1 ? node.gain : field == 2 ? node.q : (float) node.type;
}
} // namespace

TEST (PostEqSidePanel, EachControlEditsTheSelectedNodeAsOneNamedStep)
{
    // The first three values are also indices into eqKnobs. The type has no knob, which is why the
    // checks below branch on it.
    enum Field { freq, gain, q, type };
    struct Row
    {
        const char* what;
        int field;
        std::function<void (EqSideRig&, vesktest::ui::DialogScript&)> gesture;
        float expected; // NaN: anything but the value before
        const char* undoName;
    };
    // NaN compares unequal even to itself, so the marker is looked for with std::isnan; a plain ==
    // would never find it.
    const float moved = std::numeric_limits<float>::quiet_NaN();
    // The knob number is captured by value because the inner lambda is stored in a row and runs
    // after this call has returned. The knob's position is read only when the gesture runs, as
    // each row has its own window.
    const auto dragUp = [] (int knob) {
        return [knob] (EqSideRig& rig, vesktest::ui::DialogScript&) {
            const auto from = rig.centreOf (rig.panel().eqKnobs[(size_t) knob]);
            rig.driver->drag (from, from.translated (0, -40));
        };
    };
    const auto doubleClick = [] (int knob) {
        return [knob] (EqSideRig& rig, vesktest::ui::DialogScript&) {
            rig.driver->doubleClick (rig.centreOf (rig.panel().eqKnobs[(size_t) knob]));
        };
    };
    // A null undoName stands for a gesture that must change nothing: the FREQ double-click leaves
    // the node at the 400 it started with and adds no step, while GAIN goes from 6 to 0 and Q from
    // 2.5 to 1.
    const Row rows[] = {
        { "FREQ drag", freq, dragUp (freq), moved, "Edit EQ" },
        { "GAIN drag", gain, dragUp (gain), moved, "Edit EQ" },
        { "Q drag", q, dragUp (q), moved, "Edit EQ" },
        { "GAIN double-click", gain, doubleClick (gain), 0.0f, "Edit EQ" },
        { "Q double-click", q, doubleClick (q), 1.0f, "Edit EQ" },
        { "FREQ double-click", freq, doubleClick (freq), 400.0f, nullptr },
        { "Q wheel", q,
          [] (EqSideRig& rig, vesktest::ui::DialogScript&) {
              // A wheel turn has no button release to mark its end, yet it must leave one finished
              // step just as a drag does.
              rig.driver->wheel (rig.centreOf (rig.panel().eqKnobs[2]), 0.25f);
          },
          moved, "Edit EQ" },
        { "type pick", type,
          [] (EqSideRig& rig, vesktest::ui::DialogScript& script) {
              // The click only asks for the menu, so messages are drained before an entry is
              // chosen. The second drain delivers the box's change to its listener; without it the
              // model would be read too early.
              rig.driver->click (rig.centreOf (rig.panel().eqBandCombo));
              ASSERT_TRUE (vesktest::ui::drainMessages());
              ASSERT_TRUE (script.choosePath ("HP"));
              ASSERT_TRUE (vesktest::ui::drainMessages());
          },
          4.0f, "EQ node type" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A new window for each row keeps one gesture's edit and undo step out of the next row's
        // counts.
        EqSideRig rig;
        vesktest::ui::DialogScript script;
        rig.driver->click (rig.nodeOnGraph (1));
        ASSERT_EQ (rig.display().selectedNode, 1);
        ASSERT_EQ (rig.undoSteps(), 0) << "picking a node is no edit";
        // Taken after the pick and before the gesture, this is the value that the undo at the end
        // of the row has to bring back.
        const float before = fieldOf (rig.processorModel().nodes[1], row.field);

        row.gesture (rig, script);
        const auto after = rig.processorModel();
        const float value = fieldOf (after.nodes[1], row.field);
        if (std::isnan (row.expected))
            EXPECT_NE (value, before);
        else
            EXPECT_NEAR (value, row.expected, 0.0001f);
        // Only the selected node moved, and the knob shows what the node holds.
        EXPECT_EQ (after.nodes[0].freq, 120.0f);
        EXPECT_EQ (after.nodes[2].freq, 3000.0f);
        // The knob index equals the field number here. The type row compares the box's text
        // instead, since eqKnobs[3] is OUTPUT and not a control of the node.
        if (row.field != type)
            EXPECT_NEAR (rig.panel().eqKnobs[(size_t) row.field].getValue(), value, 0.01);
        else
            EXPECT_EQ (rig.panel().eqBandCombo.getText(), "HP");

        // The row ends here because undoElsewhere() needs a step to undo and would fail on the
        // empty history.
        if (row.undoName == nullptr)
        {
            EXPECT_EQ (rig.undoSteps(), 0);
            continue;
        }
        EXPECT_EQ (rig.undoSteps(), 1);
        EXPECT_EQ (rig.undo().getUndoDescription(), row.undoName);
        rig.undoElsewhere();
        // The old value must return in three places: the processor, the graph and the knob. For
        // the GAIN double-click that is 6, then 0, then 6 again in each of them.
        EXPECT_NEAR (fieldOf (rig.processorModel().nodes[1], row.field), before, 0.0001f);
        EXPECT_NEAR (fieldOf (rig.display().model.nodes[1], row.field), before, 0.0001f);
        if (row.field != type)
            EXPECT_NEAR (rig.panel().eqKnobs[(size_t) row.field].getValue(), before, 0.01);
    }
}

TEST (PostEqSidePanel, TheTypeBoxKeepsAUserStepThroughARefreshAndCatchesUpAfterTheHold)
{
    // Declared before the rig, so it is in place while the window is built and is destroyed after
    // it.
    vesktest::ui::ManualClock clock;
    EqSideRig rig;
    auto& box = rig.panel().eqBandCombo;
    rig.driver->click (rig.nodeOnGraph (1));
    ASSERT_EQ (box.getText(), "PEAK");

    // A Down key on the box (the key reaches it once it has the focus) steps the type as one step.
    ASSERT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // A poll before the box's change reaches its listener leaves the step alone.
    rig.tick();
    // The key press changes the box at once but its listener hears of it only through the message
    // queue, so the node takes the new type here.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    const auto stepped = box.getText();
    ASSERT_NE (stepped, "PEAK");
    // The box's item index is used as the node's type number, so the items must stay in the order
    // of the model's types: PEAK is 0 and HP is 4.
    EXPECT_EQ (rig.processorModel().nodes[1].type, box.getSelectedItemIndex());
    EXPECT_EQ (rig.undo().getUndoDescription(), "EQ node type");

    // An outside change (an undo from the top bar) inside the hold leaves the box as the user set it...
    clock.advance (100);
    // Only 100 has passed on the clock since the step. The graph already follows the undo while
    // the box still shows the user's choice, so the two disagree on purpose.
    rig.undoElsewhere();
    EXPECT_EQ (rig.display().model.nodes[1].type, 0);
    EXPECT_EQ (box.getText(), stepped);
    // ...and once the hold is over the next poll shows the node's type again.
    clock.advance (200);
    // The clock now stands 300 after the step. Together with the check at 100 this fixes the
    // hold's end somewhere between the two; a hold changed to lie outside that span fails here or
    // above.
    rig.tick();
    EXPECT_EQ (box.getText(), "PEAK");
}

TEST (PostEqSidePanel, FollowsTheNodePickedOnTheGraph)
{
    EqSideRig rig;
    auto& panel = rig.panel();
    struct Pick
    {
        int node;
        const char* label;
        const char* type;
        double freq, gain, q;
    };
    // The two PEAK nodes come one after the other, so the type text stays the same between them
    // and only the label and the knobs can show that the panel followed.
    const Pick picks[] = {
        { 2, "BAND 3 / 4", "PEAK", 3000.0, 0.0, 1.0 },
        { 1, "BAND 2 / 4", "PEAK", 400.0, 6.0, 2.5 },
        { 3, "BAND 4 / 4", "HIGHSHELF", 8000.0, 0.0, 0.7 },
        { 0, "BAND 1 / 4", "LOWSHELF", 120.0, 0.0, 0.7 },
    };
    for (const auto& pick : picks)
    {
        SCOPED_TRACE (pick.label);
        rig.driver->click (rig.nodeOnGraph (pick.node));
        // The label counts from one: node index 2 of four nodes reads BAND 3 / 4.
        EXPECT_EQ (panel.eqNodesCaption.getText(), pick.label);
        EXPECT_EQ (panel.eqBandCombo.getText(), pick.type);
        EXPECT_NEAR (panel.eqKnobs[0].getValue(), pick.freq, 0.01);
        EXPECT_NEAR (panel.eqKnobs[1].getValue(), pick.gain, 0.01);
        EXPECT_NEAR (panel.eqKnobs[2].getValue(), pick.q, 0.01);
        EXPECT_TRUE (panel.eqKnobs[0].isEnabled());
    }
    // Selecting is not an edit, so four picks leave the history empty.
    EXPECT_EQ (rig.undoSteps(), 0);

    // A node added on the graph is selected and shown; a selection past the end empties the panel.
    rig.driver->doubleClick (rig.at (rig.display().getBounds().getCentre().translated (40, -30)));
    EXPECT_EQ (panel.eqNodesCaption.getText(), "BAND 5 / 5");
    // With five nodes the last valid index is 4, so 5 is the first one past the end. No click is
    // involved in setting it, hence the refresh by hand on the next line.
    rig.display().selectedNode = 5;
    panel.refreshPostEqSidePanel();
    EXPECT_EQ (panel.eqNodesCaption.getText(), "");
    EXPECT_FALSE (panel.eqBandCombo.isEnabled());
    EXPECT_FALSE (panel.eqKnobs[1].isEnabled());
    // The band label lets the pointer through to the node under it.
    EXPECT_EQ (panel.getComponentAt (panel.eqNodesCaption.getBounds().getCentre()), &rig.display());
}

// Each node owns three consecutive target numbers starting at 440 + 3 * index: node 2 has 446 to
// 448 and node 3 has 449 to 451. Only the picked node's three may be on the overlay.
TEST (PostEqSidePanel, OnlyThePickedBandsKnobsAreModulationTargets)
{
    EqSideRig rig;
    const auto bandTargets = [&rig] {
        std::vector<int> found;
        for (const auto& t : rig.panel().mainOverlay.targets)
            if (t.target >= 440 && t.target <= 463)
                found.push_back (t.target);
        // Sorted so that the order in which the overlay lists its targets does not matter.
        std::sort (found.begin(), found.end());
        return found;
    };
    // Node 2 is a PEAK like node 1: the targets follow the node, not its type.
    rig.driver->click (rig.nodeOnGraph (2));
    EXPECT_EQ (bandTargets(), (std::vector<int> { 446, 447, 448 }));
    rig.driver->click (rig.nodeOnGraph (3));
    EXPECT_EQ (bandTargets(), (std::vector<int> { 449, 450, 451 }));
    // Two clicks go to PEN and back to NODES. The selection has to survive that, so the same three
    // targets return.
    rig.driver->click (rig.centreOf (rig.panel().eqNodesButton));
    rig.driver->click (rig.centreOf (rig.panel().eqNodesButton));
    EXPECT_EQ (bandTargets(), (std::vector<int> { 449, 450, 451 }));
}

TEST (PostEqSidePanel, NodesAndPenSwitchTheModeAsOneStep)
{
    EqSideRig rig;
    auto& panel = rig.panel();
    rig.driver->click (rig.nodeOnGraph (1));
    ASSERT_EQ (panel.eqNodesButton.getButtonText(), "NODES");
    EXPECT_FALSE (panel.eqNodesButton.getToggleState());

    rig.driver->click (rig.centreOf (panel.eqNodesButton));
    // Mode 1 is PEN and 0 is NODES. The button names the mode in force, not the one a click would
    // lead to, and is lit in PEN.
    EXPECT_EQ (rig.processorModel().mode, 1);
    EXPECT_EQ (rig.display().model.mode, 1);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "EQ mode");
    EXPECT_EQ (panel.eqNodesButton.getButtonText(), "PEN");
    EXPECT_TRUE (panel.eqNodesButton.getToggleState());
    EXPECT_EQ (panel.eqNodesCaption.getText(), "");
    EXPECT_FALSE (panel.eqBandCombo.isEnabled());
    // Knobs 0 to 2 edit the picked node and have nothing to act on in PEN; knob 3 does not depend
    // on a node.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE (panel.eqKnobs[(size_t) k].isEnabled()) << k;
    EXPECT_TRUE (panel.eqKnobs[3].isEnabled()) << "OUTPUT stays usable";

    // A disabled knob takes no drag: the pen model is left alone.
    const auto text = rig.processor().eqModelText;
    const auto from = rig.centreOf (panel.eqKnobs[1]);
    rig.driver->drag (from, from.translated (0, -40));
    // The raw text is compared, so a change to any part of the model would show, not just one to
    // the gain.
    EXPECT_EQ (rig.processor().eqModelText, text);
    EXPECT_EQ (rig.undoSteps(), 1);

    rig.undoElsewhere();
    EXPECT_EQ (rig.processorModel().mode, 0);
    EXPECT_EQ (panel.eqNodesButton.getButtonText(), "NODES");
    // The selection is not lost while in PEN: after the undo node 1 is shown again with its gain
    // of 6.
    EXPECT_EQ (panel.eqNodesCaption.getText(), "BAND 2 / 4");
    EXPECT_TRUE (panel.eqKnobs[1].isEnabled());
    EXPECT_NEAR (panel.eqKnobs[1].getValue(), 6.0, 0.01);
}

TEST (PostEqSidePanel, DecadeAndOctaveSwitchTheGridWithoutAnUndoStep)
{
    EqSideRig rig;
    auto& root = rig.processor().getParameterState().state;
    ASSERT_EQ (rig.panel().eqDecadeButton.getButtonText(), "DECADE");
    ASSERT_FALSE (rig.display().gridOctave);

    // Draws the graph and counts the vertical grid lines that cross one row of pixels near the top
    // of the plot.
    const auto gridLines = [&rig] {
        auto& d = rig.display();
        const auto image = d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
        const int y = d.plotArea.getY() + 4;
        // The background colour is sampled 2 px in from the plot's left edge, so no grid line may
        // run through that pixel or the count turns around.
        const auto background = image.getPixelAt (d.plotArea.getX() + 2, y);
        int lines = 0;
        bool inLine = false;
        for (int x = d.plotArea.getX(); x < d.plotArea.getRight(); ++x)
        {
            const bool ink = ! vesktest::ui::coloursNear (image.getPixelAt (x, y), background, 6);
            // Counts only the step from background to ink, so a line several pixels wide counts
            // once: the row 0 1 1 0 1 gives 2.
            lines += ink && ! inLine ? 1 : 0;
            inLine = ink;
        }
        return lines;
    };
    const int decadeLines = gridLines();

    rig.driver->click (rig.centreOf (rig.panel().eqDecadeButton));
    EXPECT_TRUE (rig.display().gridOctave);
    EXPECT_EQ (rig.panel().eqDecadeButton.getButtonText(), "OCTAVE");
    EXPECT_EQ ((int) root.getProperty ("postEqGridOctave"), 1);
    // The choice is kept both in the state and in the settings. The fallback of -1 tells a missing
    // entry from a stored 0 or 1.
    EXPECT_EQ (rig.processor().settings().getInt ("postEqGridOctave", -1), 1);
    EXPECT_EQ (rig.undoSteps(), 0);
    EXPECT_NE (gridLines(), decadeLines);

    // A new editor opens on the grid the state holds.
    rig.driver.reset();
    // The window goes before the editor it shows. The processor stays alive throughout, so root
    // remains valid and the new editor can read the grid from it.
    rig.window.reset();
    rig.editor.reset();
    rig.open();
    EXPECT_TRUE (rig.display().gridOctave);
    EXPECT_EQ (rig.panel().eqDecadeButton.getButtonText(), "OCTAVE");

    // The rig's constructor focused the EQ page in the first editor only; the new one needs it
    // before its button can be clicked.
    rig.focus (eq);
    rig.driver->click (rig.centreOf (rig.panel().eqDecadeButton));
    EXPECT_FALSE (rig.display().gridOctave);
    EXPECT_EQ (rig.panel().eqDecadeButton.getButtonText(), "DECADE");
    EXPECT_EQ ((int) root.getProperty ("postEqGridOctave"), 0);
    EXPECT_EQ (rig.undoSteps(), 0);
}

TEST (PostEqSidePanel, KnobTextsReadAsTheyAreWritten)
{
    EqSideRig rig;
    auto& knobs = rig.panel().eqKnobs;
    // The unit is chosen before rounding: 999.6 is below 1000, so it stays in Hz and reads 1000
    // Hz, while 1000.0 reads 1.00 kHz. A gain above zero carries a plus sign, zero carries none.
    const struct
    {
        int knob;
        double value;
        const char* text;
    } rows[] = {
        { 0, 999.4, "999 Hz" },  { 0, 999.6, "1000 Hz" }, { 0, 1000.0, "1.00 kHz" }, { 0, 1500.0, "1.50 kHz" },
        { 0, 20.0, "20 Hz" },    { 1, 0.0, "0.0 dB" },    { 1, 0.1, "+0.1 dB" },     { 1, -6.0, "-6.0 dB" },
        { 2, 0.05, "0.05" },     { 2, 0.707, "0.71" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (knobs[(size_t) row.knob].getTextFromValue (row.value), row.text) << row.value;
    // Reading a text back has to honour the unit: 1.50 kHz gives 1500, whereas 250 Hz is taken as
    // it stands.
    EXPECT_NEAR (knobs[0].getValueFromText ("1.50 kHz"), 1500.0, 0.001);
    EXPECT_NEAR (knobs[0].getValueFromText ("250 Hz"), 250.0, 0.001);
    // Half of the knob's travel is 1000 Hz for FREQ and 1 for Q, so a changed range or skew shows
    // up here.
    EXPECT_NEAR (knobs[0].proportionOfLengthToValue (0.5), 1000.0, 0.5);
    EXPECT_NEAR (knobs[2].proportionOfLengthToValue (0.5), 1.0, 0.001);
}

TEST (PostEqSidePanel, SnapshotOfTheEqPageInBothModes)
{
    EqSideRig rig;
    auto& panel = rig.panel();
    rig.driver->click (rig.nodeOnGraph (1));
    const auto area = panel.postDetailRect;
    const auto nodes = panel.createComponentSnapshot (area, true, 1.0f);
    vesktest::ui::writeSnapshot (nodes, "PostEqSidePanel", "eq-nodes");
    EXPECT_EQ (nodes.getWidth(), area.getWidth());
    // Two pictures with no input between them must match exactly, which rules out painting that
    // depends on time or on how often it ran.
    EXPECT_TRUE (vesktest::ui::identical (nodes, panel.createComponentSnapshot (area, true, 1.0f)));

    // The band label is drawn where it is laid out, as wide as its text.
    const auto label = panel.eqNodesCaption.getBounds() - area.getPosition();
    // The label's bounds are now relative to the snapshot, and this pixel just inside its corner
    // serves as the background, so the text must not reach it.
    const auto graphBackground = nodes.getPixelAt (label.getX() + 1, label.getY() + 1);
    const auto ink = vesktest::ui::inkBounds (nodes, label, graphBackground, 40);
    // Checked on its own because a label that was not drawn at all leaves no ink to compare with
    // its bounds.
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_TRUE (label.contains (ink));

    rig.driver->click (rig.centreOf (panel.eqNodesButton));
    const auto pen = panel.createComponentSnapshot (area, true, 1.0f);
    vesktest::ui::writeSnapshot (pen, "PostEqSidePanel", "eq-pen");
    EXPECT_FALSE (vesktest::ui::identical (nodes, pen));
}
