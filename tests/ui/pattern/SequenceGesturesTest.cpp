// The SEQUENCE window's pointer gestures through its own window: drawing
// with and without snapping, the straight line between two events, LINE,
// probabilities, the LENGTH marker, selection, the typed-value editor, and
// the undo step each one makes.
#include "SequenceRig.h"
#include "support/ProcessorDrive.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesktest::ui;

// A click is drawn per grid setting, with a new rig for each case, so the undo count of 1 belongs
// to that single click.
TEST (SequenceGestures, DrawingSnapsToTheValueGridUnlessAltOrTheGridIsOff)
{
    struct Case
    {
        int valueGridId;
        bool alt, snapped;
    };
    const Case cases[] = { { 2, false, true }, { 2, true, false }, { 1, false, false }, { 8, false, true } };
    for (const auto& c : cases)
    {
        SequenceRig rig;
        auto& seq = rig.openWindow();
        seq.valueGridCombo.setSelectedId (c.valueGridId, juce::sendNotificationSync);
        const auto point = rig.cellPoint (1, 0.3f);
        rig.seqDriver->click (point, c.alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys());
        // The click point is rounded to a whole pixel, so the drawn value is not exactly 0.3.
        // Reading the value back from the same pixel gives the number an unsnapped click must
        // store.
        const float free = seq.valueAt ((float) point.y); // the window holds its content at zoom 1
        // Grid "4" snaps 0.3 to 0.5; TARGET without rows snaps to the last division grid (12 at first: 1/3).
        const float expected = ! c.snapped ? free : c.valueGridId == 8 ? 1.0f / 3.0f : 0.5f;
        EXPECT_NEAR (rig.pattern().values[1], expected, 1e-5f) << "grid " << c.valueGridId << " alt " << c.alt;
        EXPECT_NEAR (free, 0.3f, 0.01f);
        EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Sequence");
        EXPECT_EQ (rig.undoSteps(), 1);
    }
}

TEST (SequenceGestures, AFastDragFillsTheCellsBetweenOnAStraightUnsnappedLine)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    seq.valueGridCombo.setSelectedId (2, juce::sendNotificationSync);
    // The last argument makes the drag a single move, so cells 3 and 4 get no event of their own
    // and must be filled from the two end points.
    rig.seqDriver->drag (rig.cellPoint (2, -1.0f), rig.cellPoint (5, 1.0f), 1);
    EXPECT_FLOAT_EQ (rig.pattern().values[2], -1.0f);
    // The line climbs from -1 to 1 over three cells, 2/3 per cell: -1 + 2/3 = -1/3. Snapping to
    // the chosen grid would have given -0.5 instead.
    EXPECT_NEAR (rig.pattern().values[3], -1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR (rig.pattern().values[4], 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ (rig.pattern().values[5], 1.0f);
    EXPECT_EQ (rig.undoSteps(), 1) << "the press and the drag are one step";
    EXPECT_EQ (seq.gesture, VeskSequenceEditor::Gesture::None);

    rig.undo().undo();
    // The pattern is read from the mod engine, while undo acts on the stored state, so the state
    // is loaded back into the engine before the cells are checked.
    rig.processor().reloadStructuralFromState();
    for (int i = 2; i <= 5; ++i)
        EXPECT_FLOAT_EQ (rig.pattern().values[(size_t) i], 0.0f);

    // A probability drag from cell 2 to cell 6 in one event: the same probability everywhere.
    const int laneBottom = seq.getHeight() - 24, laneTop = laneBottom - 44;
    // The lane is 44 pixels high with 1.0 at its top, so 11 pixels down is a quarter of the way: 1
    // - 11/44 = 0.75.
    const float y = (float) laneTop + 11.0f;
    rig.seqDriver->drag (rig.seqAt (rig.cellX (2), y), rig.seqAt (rig.cellX (6), y), 1);
    for (int i = 2; i <= 6; ++i)
        EXPECT_NEAR (rig.pattern().probabilities[(size_t) i], 0.75f, 1e-5f) << i;
    // Cells 1 and 7 lie just outside the drag and keep the rig's default probability of 1.0.
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[1], 1.0f);
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[7], 1.0f);
}

TEST (SequenceGestures, LineDrawsFromThePressAndGivesBackCellsItLeaves)
{
    // The starting values differ from cell to cell, so a cell given back its old value can be told
    // from one that was merely cleared.
    SequenceRig rig (sequenceStepsText (8, 0, 0, { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f }));
    auto& seq = rig.openWindow();
    rig.seqDriver->click (rig.seqAt ((float) seq.snapButton.getBounds().getCentreX(), (float) seq.snapButton.getBounds().getCentreY()));
    rig.seqDriver->click (rig.seqAt ((float) seq.lineButton.getBounds().getCentreX(), (float) seq.lineButton.getBounds().getCentreY()));
    ASSERT_TRUE (seq.lineOn);
    ASSERT_FALSE (seq.snapOn);

    auto& peer = *rig.window().getPeer();
    // Events go to the peer one by one because the cells must be checked while the button is still
    // down; the driver's drag would also release it. JUCE's global modifiers are kept equal to
    // those of the event.
    const auto send = [&peer] (juce::Point<int> p, juce::ModifierKeys mods, juce::int64 t) {
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t);
    };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::int64 t0 = juce::Time::currentTimeMillis() + 100000;
    // No button is held here, so this places the pointer. The next send, at the same point with
    // the left button down, is the press that anchors the line at cell 0.
    send (rig.cellPoint (0, 1.0f), {}, t0);
    send (rig.cellPoint (0, 1.0f), left, t0 + 10);
    send (rig.cellPoint (4, -1.0f), left, t0 + 50);
    // From 1 at cell 0 to -1 at cell 4 the line falls by 2/4 = 0.5 per cell.
    const float expected[] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (rig.pattern().values[i], expected[i], 1e-5f) << i;

    // Back to cell 2: cells 3 and 4 return to what they held before the gesture.
    send (rig.cellPoint (2, 0.0f), left, t0 + 90);
    EXPECT_NEAR (rig.pattern().values[2], 0.0f, 1e-5f);
    EXPECT_NEAR (rig.pattern().values[3], 0.3f, 1e-5f);
    EXPECT_NEAR (rig.pattern().values[4], 0.4f, 1e-5f);
    // Sending no modifiers releases the button and ends the gesture; the undo step is counted
    // after that. The global modifiers are then cleared so that no held button leaks into later
    // input.
    send (rig.cellPoint (2, 0.0f), {}, t0 + 120);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (rig.undoSteps(), 1);

    // A right-drag with LINE on edits probabilities, not a line.
    rig.seqDriver->drag (rig.cellPoint (6, 0.0f), rig.cellPoint (7, 0.0f), 2, {}, juce::ModifierKeys::rightButtonModifier);
    // A right-drag in the value area reads its height as a probability: value 0 is the middle of
    // the area, which gives about 0.5. The tolerance allows for pixel rounding.
    EXPECT_NEAR (rig.pattern().probabilities[6], 0.5f, 0.02f);
    EXPECT_FLOAT_EQ (rig.pattern().values[6], 0.0f);
}

TEST (SequenceGestures, TheLengthMarkerStopsAtTheNextMultipleOfSixteen)
{
    // A length already on a multiple of 16 cannot grow in one drag: 16 stays 16, while 17 stops at
    // 32 and 8 at 16.
    for (const auto& [start, reached] : { std::pair { 16, 16 }, std::pair { 17, 32 }, std::pair { 8, 16 } })
    {
        SequenceRig rig (sequenceStepsText (start, 0, 0, {}));
        auto& seq = rig.openWindow();
        // Cell width as the rig computes it, with a 10 pixel margin on the right. The marker
        // stands on the right edge of the last cell, so it is start whole cells from the grid's
        // left edge.
        const float cw = (float) (seq.getWidth() - seq.gridLeft - 10) / (float) seq.columns();
        const float marker = (float) seq.gridLeft + cw * (float) start;
        // Height 75 is in the ruler. The drag ends 12 pixels from the window content's right edge,
        // just inside the grid.
        rig.seqDriver->drag (rig.seqAt (marker, 75.0f), rig.seqAt ((float) seq.getWidth() - 12.0f, 75.0f), 8);
        EXPECT_EQ (rig.pattern().count.get(), reached) << start;
        EXPECT_EQ (rig.undoSteps(), reached != start ? 1 : 0) << "a drag that changes nothing leaves no step";
        if (reached != start)
            EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 3 Steps");
    }
}

TEST (SequenceGestures, ShiftDragSelectsAndAClickDeselects)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    rig.seqDriver->drag (rig.cellPoint (5, 0.2f), rig.cellPoint (2, 0.2f), 4, juce::ModifierKeys::shiftModifier);
    // The selection keeps the direction of the drag: selStart is the pressed cell and selEnd the
    // cell reached, so selStart may be the larger one.
    EXPECT_EQ (seq.selStart, 5);
    EXPECT_EQ (seq.selEnd, 2);
    EXPECT_EQ (rig.undoSteps(), 0);
    EXPECT_FLOAT_EQ (rig.pattern().values[3], 0.0f);

    rig.seqDriver->click (rig.seqAt (rig.cellX (3), 75.0f)); // in the ruler
    EXPECT_FALSE (seq.hasSelection());
    EXPECT_EQ (rig.undoSteps(), 0);
}

TEST (SequenceGestures, TypedValuesReadAsPercentAndLeaveNoTraceOfTheFirstClick)
{
    SequenceRig rig (sequenceStepsText (8, 0, 0, { 0.0f, 0.0f, -0.2f }));
    auto& seq = rig.openWindow();
    // The first of the two clicks draws near 0.7 before the second turns the gesture into typing,
    // so that drawing must be undone without leaving a step.
    rig.seqDriver->doubleClick (rig.cellPoint (2, 0.7f));
    EXPECT_FLOAT_EQ (rig.pattern().values[2], -0.2f) << "the first click's drawing is taken back";
    ASSERT_TRUE (seq.cellEditor.isVisible());
    EXPECT_EQ (seq.editCell, 2);
    EXPECT_EQ (seq.cellEditor.getText(), "-20");
    EXPECT_EQ (rig.undoSteps(), 0);

    struct Case
    {
        const char* typed;
        float value;
    };
    // Order matters, as the cases share one cell. 250 is clamped to 1.0, the second "-30" moves it
    // back to -0.3, and the unreadable or empty texts after it must leave -0.3 standing.
    const Case cases[] = { { "50", 0.5f },    { "-30", -0.3f }, { " 50 % ", 0.5f }, { "250", 1.0f },
                           { "-30", -0.3f },  { "abc", -0.3f }, { "nan", -0.3f },   { "", -0.3f } };
    for (const auto& c : cases)
    {
        rig.undo().clearUndoHistory();
        seq.commitTypedValue (c.typed);
        EXPECT_NEAR (rig.pattern().values[2], c.value, 1e-6f) << "'" << c.typed << "'";
        if (rig.undoSteps() > 0)
            EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Step");
    }

    // Typed through the label's own editor and Return.
    auto* editor = seq.cellEditor.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("75", juce::dontSendNotification);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (drainMessages());
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.75f);
    EXPECT_FALSE (seq.cellEditor.isVisible());
}

TEST (SequenceGestures, TheTypedValueEditorSitsOnTheValueLine)
{
    SequenceRig rig (sequenceStepsText (8, 0, 0, { 1.0f, -1.0f }));
    auto& seq = rig.openWindow();
    ASSERT_EQ (seq.getHeight(), 480);
    // At height 480 value 1 lies at y 93 and value -1 at y 403. The editor is 22 high, so tops of
    // 93 and 403 - 22 = 381 keep it between those two lines.
    for (const auto& [cell, top] : { std::pair { 0, 93 }, std::pair { 1, 381 } })
    {
        seq.editCell = cell;
        seq.layoutCellEditor();
        EXPECT_EQ (seq.cellEditor.getY(), top) << cell;
        EXPECT_EQ (seq.cellEditor.getHeight(), 22);
        EXPECT_NEAR (seq.cellEditor.getBounds().getCentreX(), rig.cellX (cell), 1.0f);
    }
}

TEST (SequenceGestures, ARandomSequenceIgnoresTheValueAreaButNotTheProbabilityLane)
{
    // Direction 3 is the random one. Cell 0 starts at 0.4, far from the clicked -0.8, so any
    // drawing would show.
    SequenceRig rig (sequenceStepsText (8, 3, 0, { 0.4f }));
    auto& seq = rig.openWindow();
    rig.seqDriver->click (rig.cellPoint (0, -0.8f));
    rig.seqDriver->doubleClick (rig.cellPoint (0, -0.8f));
    EXPECT_FLOAT_EQ (rig.pattern().values[0], 0.4f);
    EXPECT_FALSE (seq.cellEditor.isVisible());
    EXPECT_EQ (rig.undoSteps(), 0);

    const int laneBottom = seq.getHeight() - 24;
    // 22 pixels above the bottom is half of the 44 pixel lane, hence a probability of 0.5.
    rig.seqDriver->click (rig.seqAt (rig.cellX (0), (float) laneBottom - 22.0f));
    EXPECT_NEAR (rig.pattern().probabilities[0], 0.5f, 1e-5f);
    EXPECT_EQ (rig.undoSteps(), 1);
}

TEST (SequenceGestures, InTargetModeRowNamesAndNumbersPickTheirRowsAndDrawingSnapsToRows)
{
    SequenceRig rig (sequenceStepsText (8, 0, 0, { 0.0f, 0.0f }));
    vesktest::setPlain (rig.processor(), "lfo3_depth", 1.0f);
    rig.processor().setRouting (2, 506, 1.0f); // an ON / OFF switch
    auto& seq = rig.openWindow();
    seq.valueGridCombo.setSelectedId (8, juce::sendNotificationSync);
    ASSERT_TRUE (seq.targetMode());
    const auto& rows = seq.targetGrids[(size_t) seq.targetIndex].rows;
    ASSERT_EQ (rows.size(), 2u);
    // Row values are looked up by label, so the test does not depend on where the switch's two
    // rows lie. A missing label fails the test, and the 0 merely lets it run on.
    const auto rowValue = [&rows] (const char* label) {
        for (const auto& row : rows)
            if (row.label == label)
                return row.value;
        ADD_FAILURE() << "no row " << label;
        return 0.0f;
    };
    const float on = rowValue ("ON"), off = rowValue ("OFF");
    ASSERT_NE (on, off);

    struct Case
    {
        const char* typed;
        float value;
    };
    // Numbers and names pick rows, with spaces and case ignored, and "5" beyond the last row still
    // gives ON. The last two texts match no row and must keep the ON set just before them.
    const Case cases[] = { { "1", on }, { "0", off }, { "5", on }, { " o f f ", off }, { "on", on }, { "maybe", on }, { "", on } };
    seq.editCell = 1;
    for (const auto& c : cases)
    {
        seq.commitTypedValue (c.typed);
        EXPECT_FLOAT_EQ (rig.pattern().values[1], c.value) << "'" << c.typed << "'";
    }
    EXPECT_EQ (seq.cellText (1), "ON");

    // Drawing lands on the nearer row; ALT draws freely.
    const auto point = rig.cellPoint (3, (on + off) / 2.0f + (on > off ? 0.1f : -0.1f));
    // The point lies 0.1 from the midpoint towards ON, so ON is the nearer row without being hit
    // exactly.
    rig.seqDriver->click (point);
    EXPECT_FLOAT_EQ (rig.pattern().values[3], on);
    rig.seqDriver->click (point, juce::ModifierKeys::altModifier);
    EXPECT_NEAR (rig.pattern().values[3], seq.valueAt ((float) point.y), 1e-6f);

    // INVERT mirrors around the middle of the rows and lands on a row.
    seq.selStart = seq.selEnd = 1;
    // The mirror centre is (on + off) / 2, so a cell at ON goes to on + off - on = off.
    seq.applyTool (VeskSequenceEditor::Invert);
    EXPECT_FLOAT_EQ (rig.pattern().values[1], off);
}
