// Editing in the PLAY PATTERN window with the mouse, through its own peer:
// what a click in each row writes, END-marker drags, lane locks, the slot
// chips and their menu, what the settings make inactive, and painting.
#include "PatternWindowRig.h"
#include "play/PlayingCopies.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** Window point of a content point. */
juce::Point<int> windowPoint (PatternWindowRig& rig, juce::Point<int> contentPoint)
{
    // The mouse driver takes points in window coordinates, while laneRowAreas and slotChipAreas
    // are in content coordinates. Every point built from those areas therefore has to pass through
    // here first; used raw, it would miss by the offset between the two.
    return rig.window().getLocalPoint (&rig.content(), contentPoint);
}

/** A point in column `column` of a row's cells, `dy` pixels below the cells' top. */
juce::Point<int> cellPoint (PatternWindowRig& rig, int row, int column, int dy)
{
    // Row 0 is the pattern grid and rows 1 to 12 are the lanes. Sixteen columns are on show, and
    // cw is a whole number of pixels, so any remainder stays at the right. Aiming at the middle of
    // a column keeps the point clear of both its edges, where a neighbouring step or an END marker
    // could take the press.
    const auto cells = rig.content().laneRowAreas[(size_t) row].cells;
    const int cw = cells.getWidth() / 16;
    return windowPoint (rig, { cells.getX() + cw * column + cw / 2, cells.getY() + dy });
}

/** A window whose lane area holds all thirteen rows unscrolled. */
struct EditRig : PatternWindowRig
{
    EditRig()
    {
        openByEdit();
        // The tests aim straight at laneRowAreas, so each row has to be on screen. In a shorter
        // lane area the lower rows would need scrolling first, and clicks on them would not land
        // on their cells.
        EXPECT_GE (content().laneArea.getHeight(), veskpat::laneContentHeight);
        // Opening the window may leave undo steps of its own. Clearing here lets a test compare
        // undo names and counts with its own actions alone.
        undo().clearUndoHistory();
    }
    void click (int row, int column, int dy, bool erase = false)
    {
        const auto at = cellPoint (*this, row, column, dy);
        if (erase)
            windowDriver->rightClick (at);
        else
            windowDriver->click (at);
    }
    // Reads a step back from the processor, not from the window, so a pass means that the edit
    // reached the live lanes. Valid rows are 1 to 12: lanes are numbered from 0, hence row - 1,
    // and row 0 would ask for lane -1. The lanes differ in type, which is why the visitor is
    // generic and casts to float.
    float lane (int row, int step)
    {
        float v = 0.0f;
        VeskPlay::withLane ([&] (const auto& l) { v = (float) l.v[(size_t) step]; }, row - 1, processor().getLiveLanes());
        return v;
    }
    // k counts from 0, while undo names and the header count from 1: chip (3) is "PLAY slot 4".
    juce::Point<int> chip (int k) { return windowPoint (*this, content().slotChipAreas[(size_t) k].getCentre()); }
    // Runs the window's timer callback by hand, so that a change made on the processor shows at a
    // known moment and no test has to wait for the timer.
    void tickWindow() { content().timerCallback(); }
};
} // namespace

TEST (PatternEditing, AClickInARowWritesTheValueOfItsHeightAndARightClickErases)
{
    // One rig serves all the cases, so they build on each other: where a lane is first clicked to
    // a value other than its default, the erase after it shows a real change, as VELOCITY going
    // from 2.0 back to 1.0.
    EditRig rig;
    struct Case
    {
        // In the formulas below, c is the height of the click as a fraction of the row, measured
        // from the bottom: c = 1 - dy / 44, or 1 - dy / 70 for TIMBRE. For VELOCITY dy 11 gives c
        // = 0.75 and 2c = 1.5. For TRANSPOSE dy 43 gives c = 0.023, and (0.045 - 1) x 24 = -22.9
        // rounds to -23. For RATCHET dy 40 gives 8c = 0.73, which is raised to 1.
        int row, dy; // lane rows are 44 px high, TIMBRE rows 70
        bool erase;
        float value;
    };
    const Case cases[] = {
        { 1, 11, false, 1.5f }, { 1, 0, false, 2.0f }, { 1, 11, true, 1.0f },     // VELOCITY 2c / 1.0
        { 2, 22, false, 1.0f }, { 2, 33, true, 1.0f },                            // GATE
        { 3, 11, false, 2.0f }, { 3, 33, false, -2.0f }, { 3, 0, true, 0.0f },    // OCTAVE round((2c-1) x 3)
        { 4, 11, false, 12.0f }, { 4, 43, false, -23.0f },                        // TRANSPOSE round((2c-1) x 24)
        { 5, 22, false, 0.5f }, { 5, 22, true, 1.0f },                            // CHANCE c / 1.0
        { 6, 33, false, 2.0f }, { 6, 40, false, 1.0f }, { 6, 0, true, 1.0f },     // RATCHET round(8c), 1 below 2
        { 7, 30, false, 1.0f }, { 7, 30, true, 0.0f },                            // TIE on / off
        { 8, 5, false, 1.0f }, { 9, 5, false, 1.0f }, { 9, 5, true, 0.0f },       // SLIDE, ACCENT
        { 10, 35, false, 0.0f }, { 10, 0, false, 1.0f }, { 11, 0, true, 0.0f },   // TIMBRE A/B 2c - 1 / 0
        { 12, 11, false, 12.0f }, { 12, 22, false, 8.0f }, { 12, 0, true, 0.0f }, // HARMONIC round(16c) / 0
    };
    for (const auto& c : cases)
    {
        // Names the row and height in a failure message, as the loop's line number alone would not
        // tell the cases apart.
        SCOPED_TRACE (juce::String (veskpat::laneSpecs[(size_t) c.row].name) + " dy " + juce::String (c.dy));
        rig.click (c.row, 0, c.dy, c.erase);
        EXPECT_FLOAT_EQ (rig.lane (c.row, 0), c.value);
    }
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit PLAY lanes") << "each stroke is committed on release";
}

TEST (PatternEditing, AStepPastARowsEndIsWrittenAndTheRowSaysHowToReachIt)
{
    for (const int skin : { 0, 1 }) // plain, carapace
    {
        SCOPED_TRACE (skin == 0 ? "plain" : "carapace");
        // The skin is a global setting and is chosen before the rig is built, so the window opens
        // in the look under test.
        veskcarapace::globalSkinMode() = skin;
        const juce::String look (skin == 0 ? "-plain" : "-carapace");
        EditRig rig;
        auto& w = rig.content();
        // The test rests on this: with a length of 1, step 5 lies past the end. With a longer
        // default the presses below would be plain edits, and the hint would never be asked for.
        ASSERT_EQ (rig.processor().getLiveLanes().vel.length, 1) << "a new lane is one step long";
        const auto cells = w.laneRowAreas[1].cells;
        const int cw = cells.getWidth() / 16;
        // Lettering past the end of a row: any ink against the cells' face there (HARMONIC draws
        // nothing for its zeros), or the bright ink of a press (VELOCITY).
        const auto lettering = [&] (bool bright) {
            // Two rows are needed because each shows only one kind of lettering cleanly. VELOCITY
            // is the row pressed, so its hint turns bright, while HARMONIC has no bars at zero
            // that would count as ink.
            const auto row = w.laneRowAreas[bright ? 1 : 12].cells;
            // Starts 4 px after the first column, which leaves out the one step inside the lane
            // and its END marker, and drops 4 px at top and bottom to keep clear of the row's
            // borders.
            const auto pastEnd = row.withLeft (row.getX() + cw + 4).reduced (0, 4);
            const auto image = renderComponent (w);
            // The dim count takes its background from a pixel inside the measured area itself, so
            // the same check works in both skins without naming either face colour. Each call
            // renders anew and so sees the current state of the press.
            return bright ? countNear (image, pastEnd, vkText, 40)
                          : countInk (image, pastEnd, image.getPixelAt (pastEnd.getX() + 2, pastEnd.getY() + 1), 30);
        };
        const int dimBefore = lettering (false);
        EXPECT_GT (dimBefore, 100) << "the columns past the end say what they are";
        // Before any press hardly a pixel may be near the bright text colour; otherwise the count
        // during the press would prove nothing.
        EXPECT_LT (lettering (true), 5);

        // A press on step 5 lights the hint while it is held, and writes the step (it plays once the lane reaches it).
        rig.windowDriver->pressAt (cellPoint (rig, 1, 4, 33));
        // Column 4 is step 5, and dy 33 of 44 gives 2 x 0.25 = 0.5, the value read back after the
        // release. The check has to come between press and release, because the hint is bright
        // only while the button is down.
        EXPECT_GT (lettering (true), 50);
        writeSnapshot (renderComponent (w), "PatternEditing", "past-end-pressed" + look);
        rig.windowDriver->releaseAt (cellPoint (rig, 1, 4, 33));
        EXPECT_LT (lettering (true), 5);
        EXPECT_FLOAT_EQ (rig.lane (1, 4), 0.5f);
        // Writing past the end stores the value but leaves the length alone; only the END marker
        // or the length buttons change it.
        EXPECT_EQ (rig.processor().getLiveLanes().vel.length, 1);

        // Lengthened by its END marker, the row shows the step and no hint is left.
        const auto end = windowPoint (rig, { cells.getX() + cw, cells.getY() + 20 });
        // The END marker of a one-step row stands at the right edge of its first column. Released
        // on the row's last pixel, it lands at 16 steps. POLYMETER is off, so the other rows
        // follow, and this is why the hint in HARMONIC goes as well although VELOCITY was dragged.
        rig.windowDriver->drag (end, windowPoint (rig, { cells.getRight() - 1, cells.getY() + 20 }));
        EXPECT_EQ (rig.processor().getLiveLanes().vel.length, 16);
        EXPECT_LT (lettering (false), dimBefore / 10) << "no step lies past the end now";
        // Its bar stands half as high as the untouched step beside it (0.5 against 1.0).
        const auto image = renderComponent (w);
        writeSnapshot (image, "PatternEditing", "past-end-lengthened" + look);
        // Measures a bar by counting the pixels of a one-pixel-wide line down the middle of the
        // column that differ from the line's top pixel. That pixel has to be background, so the
        // count works only for bars that stop short of the row's top, as 0.5 and 1.0 out of 2.0
        // do.
        const auto lit = [&] (int column) {
            const juce::Rectangle<int> strip (cells.getX() + cw * column + cw / 2, cells.getY() + 3, 1, cells.getHeight() - 6);
            return countInk (image, strip, image.getPixelAt (strip.getX(), strip.getY()));
        };
        EXPECT_GT (lit (4), 3) << "the step written past the end";
        // The margin of 3 px keeps an edge that is drawn softly from passing as a real difference
        // in height.
        EXPECT_LT (lit (4), lit (5) - 3);
    }
    // The setting outlives the rig, so without this later tests in the same process would open
    // their windows in the carapace skin.
    veskcarapace::globalSkinMode() = -1;
}

TEST (PatternEditing, APatternClickInArpFillsItsCellAndTheGridSaysWhatPlaysIt)
{
    EditRig rig;
    auto& w = rig.content();
    // Order 14 is ORDER = PATTERN, the one that plays the grid, as the end of this test shows.
    // With it set from the start, there would be no note to find.
    ASSERT_NE (rig.processor().readPlayParamsFromApvts().order, 14) << "an ARP order that plays the held keys";
    const auto cells = w.laneRowAreas[0].cells;
    const int cw = cells.getWidth() / 16;
    // The note is looked for in the top 20 px of the grid. The cell measured further down starts
    // at 21 px, so the note's lettering is never counted as a filled cell.
    const auto note = cells.withHeight (20);
    const juce::Colour amber (0xFFFFD23A);
    EXPECT_GT (countNear (renderComponent (w), note, amber, 40), 20) << "why the grid is not heard";

    // With PLAY off, and on with keys held and the pattern evolving, a click shows its cell filled,
    // not only an outline of it.
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "PLAY on" : "PLAY off");
        rig.setParam ("play_on", on ? 1.0f : 0.0f);
        if (on)
        {
            // With the lock off and the drift at full the pattern changes while it plays. Two keys
            // are pressed and never released, and four seconds are rendered, so the click falls on
            // a pattern that is already evolving.
            rig.setParam ("play_lock", 0.0f);
            rig.setParam ("play_drift", 1.0f);
            rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), rig.host.samplesRendered());
            rig.host.addMidi (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), rig.host.samplesRendered());
            rig.host.renderSeconds (4.0);
        }
        // Audio is rendered first and the window ticked second, here and after the click, so that
        // the tick shows what the processor has taken in.
        rig.host.render (4);
        rig.tickWindow();
        // Each pass uses a column of its own; otherwise the cell filled with PLAY off would still
        // be there to satisfy the pass with PLAY on.
        const int column = on ? 5 : 2;
        rig.click (0, column, 120);
        rig.host.render (4);
        rig.tickWindow();
        // Leaves out 4 px at either side of the cell, where an outline would run.
        const juce::Rectangle<int> inner (cells.getX() + cw * column + 4, cells.getY() + 21, cw - 8,
                                          cells.getHeight() - 24);
        const auto image = renderComponent (w);
        writeSnapshot (image, "PatternEditing", on ? "arp-pattern-click-playing" : "arp-pattern-click");
        // The middle of the cell's width, down the grid: a filled cell lights several pixels there.
        const juce::Rectangle<int> strip (inner.getCentreX(), inner.getY(), 1, inner.getHeight());
        // A vertical line through an outline crosses it only at its top and bottom edges, so a
        // count above 4 needs a body between them.
        EXPECT_GT (countInk (image, strip, image.getPixelAt (strip.getX(), inner.getY())), 4);
    }

    rig.setParam ("play_order", 14.0f);
    rig.tickWindow();
    // Looks for the same colour in the same strip as at the start, so the drop from over 20 pixels
    // to under 5 comes from the change of ORDER.
    EXPECT_LT (countNear (renderComponent (w), note, amber, 40), 5) << "ORDER PATTERN plays the grid";
}

TEST (PatternEditing, ThePatternRowWritesGridValuesHalvesToEvenAndLockedRowsIgnorePresses)
{
    EditRig rig;
    auto& p = rig.processor();
    auto& w = rig.content();
    rig.clickInWindow (w.seqButton); // SEQ: all steps 0 recentre the top row to 6
    // The expected values below count down from this top row. The 160 px of the grid span 12 steps
    // of 13.3 px, and the value is 6 minus the rounded number of steps: dy 159 is 11.9 steps,
    // rounds to 12 and gives -6, while dy 80 is exactly 6 steps and gives 0.
    ASSERT_EQ (w.gridViewTop, 6);
    const struct
    {
        int column, dy, value;
    } cases[] = { { 0, 0, 6 }, { 1, 159, -6 }, { 2, 80, 0 }, { 3, 60, 2 } }; // 60 of 160: 4.5 rows down, rounds to 4
    for (const auto& c : cases)
    {
        rig.click (0, c.column, c.dy);
        EXPECT_EQ (p.getLivePattern().steps[(size_t) c.column].index, c.value) << c.dy;
    }
    rig.click (0, 0, 10, true);
    // A right click does not reset the index as it resets a lane's value, but marks the step as a
    // rest.
    EXPECT_TRUE (p.getLivePattern().steps[0].rest);

    // The lock icon locks GATE: its cells ignore presses, its buttons go inactive.
    rig.windowDriver->click (windowPoint (rig, w.laneLockAreas[2].getCentre()));
    EXPECT_TRUE (p.getLiveLanes().gate.locked);
    EXPECT_FALSE (w.laneDiceButtons[2].isEnabled());
    EXPECT_TRUE (w.lanePlusButtons[2].getTooltip().startsWith ("Inactive: LANE LOCK is on. "));
    rig.click (2, 0, 0);
    // At dy 0 an unlocked GATE would take 2.0, the top of its range, so finding 1.0 shows that the
    // press was ignored and not merely that it wrote the same value.
    EXPECT_FLOAT_EQ (p.getLiveLanes().gate.v[0], 1.0f);
    rig.undo().undo();
    // Both tests that undo make this call before they read the processor, so that state waiting to
    // be reloaded after the undo is in place by then.
    p.reloadPlayBankIfPending();
    rig.tickWindow();
    EXPECT_FALSE (p.getLiveLanes().gate.locked) << "the lock is an undo step";
}

TEST (PatternEditing, DraggingAnEndMarkerSetsTheLengthOfEveryRowOrWithPolymeterOnlyItsOwn)
{
    EditRig rig;
    auto& p = rig.processor();
    auto& w = rig.content();
    const auto gate = w.laneRowAreas[2].cells;
    const int cw = gate.getWidth() / 16;
    // Drags start 2 px right of the boundary, on the marker, and end exactly on a column boundary,
    // so the length meant is unambiguous.
    const auto endOf = [&] (int length) { return windowPoint (rig, { gate.getX() + cw * length + 2, gate.getY() + 20 }); };
    const auto columnX = [&] (int length) { return windowPoint (rig, { gate.getX() + cw * length, gate.getY() + 20 }); };

    rig.windowDriver->drag (endOf (1), columnX (12));
    EXPECT_EQ (p.getLivePattern().length, 12);
    EXPECT_EQ (p.getLiveLanes().gate.length, 12);
    EXPECT_EQ (p.getLiveLanes().harmonic.length, 12);
    // The drag passes over this step at 20 px below the top. Taken as painting it would have
    // written 2 x 24 / 44 = 1.09 here, so an unchanged 1.0 tells the two apart.
    EXPECT_FLOAT_EQ (p.getLiveLanes().gate.v[1], 1.0f) << "a marker drag paints nothing";
    EXPECT_EQ (rig.undoSteps(), 2) << "one commit on release";

    rig.clickInWindow (w.polymeterButton);
    ASSERT_TRUE (w.polymeter);
    rig.windowDriver->drag (endOf (12), columnX (5));
    EXPECT_EQ (p.getLiveLanes().gate.length, 5);
    // The lengths set before POLYMETER was switched on stay at 12 in the other rows, so only the
    // dragged row may differ.
    EXPECT_EQ (p.getLivePattern().length, 12);
    EXPECT_EQ (p.getLiveLanes().vel.length, 12);

    // Lengths stay within 1..64.
    rig.windowDriver->drag (endOf (5), windowPoint (rig, { gate.getX() - 40, gate.getY() + 20 }));
    // The release is 40 px left of the first cell, where a plain conversion from pixels to columns
    // would give a length below 1.
    EXPECT_EQ (p.getLiveLanes().gate.length, 1);
}

TEST (PatternEditing, AChipClickSelectsAfterCapturingThePlayingSlotAndUndoKeepsTheCapture)
{
    EditRig rig;
    auto& p = rig.processor();
    // Slot 0 has to be both filled and playing before the chips are clicked; without a playing
    // slot there would be nothing for the later click to store into.
    p.playSlotCapture (0, nullptr);
    p.playSlotLaunch (0, nullptr);
    rig.windowDriver->click (rig.chip (0));
    ASSERT_EQ (p.editSlot, 0);
    EXPECT_EQ (rig.content().editLiveHeaderText(), "EDITING/PLAYING 1");
    rig.undo().clearUndoHistory();

    // An edit of the playing slot is a live edit, then a click on chip 2
    // stores it into slot 1 without an undo step and selects slot 2.
    rig.click (1, 3, 33);
    // Guards the checks on the slot below: the edit must be in the live lanes before it can be
    // captured from there.
    ASSERT_FLOAT_EQ (p.getLiveLanes().vel.v[3], 0.5f);
    const int steps = rig.undoSteps();
    rig.windowDriver->click (rig.chip (1));
    EXPECT_EQ (p.editSlot, 1);
    // Storing on a change of selection must not add an undo step, or the next undo would take back
    // the capture instead of the edit.
    EXPECT_EQ (rig.undoSteps(), steps);
    EXPECT_FLOAT_EQ (p.getPlaySlotBank().slots[0].snapshot.lanes.vel.v[3], 0.5f);

    // Undoing the edit does not take the captured content away.
    rig.undo().undo();
    p.reloadPlayBankIfPending();
    // The undo restores the live lane, while the slot's snapshot keeps 0.5. Whoever changes the
    // capture has to keep it out of the undo history for this to hold.
    EXPECT_FLOAT_EQ (p.getPlaySlotBank().slots[0].snapshot.lanes.vel.v[3], 0.5f);
}

TEST (PatternEditing, ADoubleClickOnAnEmptyChipCapturesAndLaunchesItAsTwoSteps)
{
    EditRig rig;
    auto& p = rig.processor();
    rig.windowDriver->doubleClick (rig.chip (4));
    EXPECT_EQ (p.liveSlot, 4);
    EXPECT_TRUE (p.getPlaySlotBank().slots[4].used);
    // Names are listed newest first: the capture comes before the launch, because an empty slot
    // needs content before it can play. Two steps mean that the first undo takes back only the
    // launch.
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "Launch PLAY slot 5", "Capture PLAY slot 5" }));
}

TEST (PatternEditing, TheChipMenuOffersWhatTheSlotAllowsAndItsPicksReachTheBank)
{
    EditRig rig;
    // Has to exist before the right click, so that it is there to record the menu when it opens.
    DialogScript dialogs;
    auto& p = rig.processor();
    rig.windowDriver->rightClick (rig.chip (3));
    ASSERT_TRUE (dialogs.menuOpen());
    std::vector<std::pair<juce::String, bool>> items;
    int ticked = 0;
    for (const auto& item : dialogs.menus.back())
        if (! item.separator)
        {
            items.emplace_back (item.text, item.enabled);
            ticked += item.ticked ? 1 : 0;
        }
    // On an empty slot only capturing and the two switch modes can be picked. PASTE is off too,
    // since nothing has been copied yet; after the COPY below it can be chosen.
    const std::vector<std::pair<juce::String, bool>> empty {
        { "CAPTURE CURRENT", true }, { "RENAME", false }, { "COPY", false }, { "PASTE", false },
        { "CLEAR", false },          { "SWITCH: QUANTIZED", true }, { "SWITCH: IMMEDIATE", true },
    };
    EXPECT_EQ (items, empty);
    EXPECT_EQ (ticked, 1);
    ASSERT_TRUE (dialogs.chooseId (1));
    // The effect of a pick arrives through the message queue, so the bank is read only after the
    // queue has been emptied.
    drainMessages();
    EXPECT_TRUE (p.getPlaySlotBank().slots[3].used);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Capture PLAY slot 4");

    // COPY, then PASTE into slot 6; CLEAR empties it again.
    rig.windowDriver->rightClick (rig.chip (3));
    ASSERT_TRUE (dialogs.chooseId (3));
    drainMessages();
    rig.windowDriver->rightClick (rig.chip (5));
    ASSERT_TRUE (dialogs.choosePath ("PASTE"));
    drainMessages();
    EXPECT_TRUE (p.getPlaySlotBank().slots[5].used);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Paste PLAY slot 6");
    rig.windowDriver->rightClick (rig.chip (5));
    ASSERT_TRUE (dialogs.choosePath ("CLEAR"));
    drainMessages();
    EXPECT_FALSE (p.getPlaySlotBank().slots[5].used);
}

TEST (PatternEditing, ControlsTheSettingsMakeIrrelevantAreDimmedAndSayWhy)
{
    EditRig rig;
    auto& w = rig.content();
    struct Case
    {
        float mode, order;
        int playhead;
        bool orderActive, wrapActive, pitchActive, timeActive;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 0, false, false, false, false }, // SEQ
        { 0.0f, 0.0f, 3, true, false, false, true },   // ARP, UP, RANDOM playhead
        { 0.0f, 14.0f, 5, true, true, true, true },    // ARP with ORDER = PATTERN, WRAP on
        { 0.0f, 14.0f, 6, true, true, true, false },   // ONE SHOT
    };
    for (const auto& c : cases)
    {
        rig.setParam ("play_mode", c.mode);
        rig.setParam ("play_order", c.order);
        // Works on a copy of the pattern and hands it back together with the unchanged lanes,
        // since setLiveContent takes both. The tick that follows makes the window work out its
        // controls again.
        auto pattern = rig.processor().getLivePattern();
        pattern.mode = c.playhead;
        rig.processor().setLiveContent (pattern, rig.processor().getLiveLanes());
        rig.tickWindow();
        SCOPED_TRACE (juce::String (c.mode) + " " + juce::String (c.order) + " " + juce::String (c.playhead));
        EXPECT_EQ (w.orderBox.isEnabled(), c.orderActive);
        // JUCE keeps a component's alpha in 8 bits, so 0.35 reads back as 89 / 255 = 0.349. The
        // tolerance of 0.002 covers that step.
        EXPECT_NEAR (w.orderBox.getAlpha(), c.orderActive ? 1.0f : 0.35f, 0.002f);
        EXPECT_EQ (w.wrapButton.isEnabled(), c.wrapActive);
        EXPECT_EQ (w.wrapPitchKnob.isEnabled(), c.pitchActive);
        EXPECT_EQ (w.wrapRangeLabel.isEnabled(), c.pitchActive);
        EXPECT_EQ (w.randomTimeBox.isEnabled(), c.timeActive);
        // The controls are listed by their tooltip base class, which has no isEnabled. The
        // dynamic_cast goes sideways to the Component base of the same object to ask for it.
        for (auto* inactive : std::initializer_list<juce::SettableTooltipClient*> { &w.orderBox, &w.wrapButton, &w.randomTimeBox })
            if (! dynamic_cast<juce::Component*> (inactive)->isEnabled())
                EXPECT_TRUE (inactive->getTooltip().startsWith ("Inactive")) << inactive->getTooltip();
    }

    // WRAP switched off keeps WRAP active but not PITCH and RANGE.
    rig.clickInWindow (w.wrapButton);
    // Depends on the state the last case left behind: ARP with ORDER = PATTERN and WRAP on. Adding
    // a case after it with another order would leave this click on a disabled button.
    EXPECT_TRUE (w.wrapButton.isEnabled());
    EXPECT_FALSE (w.wrapPitchKnob.isEnabled());
    EXPECT_EQ (w.wrapPitchKnob.getTooltip(), "Inactive: set ARP with ORDER = PATTERN, and turn WRAP on.");

    // A narrowed generator range reads GEN+; TIE has no range sentence.
    auto pattern = rig.processor().getLivePattern();
    pattern.genOctHi = 2;
    rig.processor().setLiveContent (pattern, rig.processor().getLiveLanes());
    rig.tickWindow();
    // The full octave range is -3 to +3, so an upper end of 2 counts as narrowed. Row 4 was left
    // alone and keeps the plain caption.
    EXPECT_EQ (w.laneGenButtons[3].getButtonText(), "GEN+");
    EXPECT_EQ (w.laneGenButtons[4].getButtonText(), "GEN");
    EXPECT_FALSE (w.genTip (7).contains ("Right-click"));
    EXPECT_TRUE (w.genTip (3).contains ("Right-click for the OCTAVE RANGE"));
}

TEST (PatternEditing, TheGridRecentresOnThePatternsValues)
{
    EditRig rig;
    auto& p = rig.processor();
    struct Case
    {
        float mode;
        std::vector<int> steps;
        int top;
    };
    // In SEQ the top is the middle of the values plus 6: -5 and 7 have their middle at 1, giving
    // 7, while 20 would give 26 and stops at 24. In ARP both patterns have their middle at 2 and
    // yet end at 12, not 8.
    const Case cases[] = { { 1.0f, { 20, 20, 20 }, 24 }, { 0.0f, { 1, 2, 3 }, 12 }, { 1.0f, { -5, 7 }, 7 },
                           { 0.0f, { 0, 2, 4 }, 12 } };
    for (const auto& c : cases)
    {
        rig.setParam ("play_mode", c.mode);
        auto pattern = p.getLivePattern();
        pattern.length = (int) c.steps.size();
        for (size_t i = 0; i < c.steps.size(); ++i)
            pattern.steps[i].index = c.steps[i];
        p.setLiveContent (pattern, p.getLiveLanes());
        // The selection has to go away and come back, because it is the change of selection that
        // recentres. With editSlot left at -1 the second tick would find nothing new and keep the
        // old view.
        p.editSlot = 7; // a selection elsewhere recentres on the next tick
        rig.tickWindow();
        p.editSlot = -1;
        rig.tickWindow();
        EXPECT_EQ (rig.content().gridViewTop, c.top);
    }
}

TEST (PatternEditing, PaintsWithAndWithoutAProcessorAndAPlayingPatternShowsItsPlayhead)
{
    {
        // A window that was given no processor has to lay itself out and paint without reaching
        // for one. The size is set by hand, since nothing else opens or sizes it here.
        VeskPatternWindow bare;
        bare.setSize (1040, 1206);
        const auto image = renderComponent (bare);
        EXPECT_GT (countInk (image, bare.laneRowAreas[0].label, juce::Colour (0xFF050505)), 20) << "row names";
    }
    veskcarapace::globalSkinMode() = 0;
    EditRig rig;
    auto& p = rig.processor();
    rig.setParam ("play_on", 1.0f);
    rig.setParam ("play_order", 14.0f);
    auto pattern = p.getLivePattern();
    for (int i = 0; i < 8; ++i)
        pattern.steps[(size_t) i].index = i % 3;
    auto lanes = p.getLiveLanes();
    lanes.vel.length = 8;
    // Gives the steps 0, 0.25, 0.5 and so on up to 1.75, so step index 2 holds 0.5 and index 6
    // holds 1.5.
    for (int i = 0; i < 8; ++i)
        lanes.vel.v[(size_t) i] = 0.25f * (float) i;
    p.setLiveContent (pattern, lanes);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), rig.host.samplesRendered());
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), rig.host.samplesRendered());
    // The keys are held and some audio is rendered before the tick, so the picture is taken of a
    // pattern that is running.
    rig.host.render (40);
    rig.tickWindow();
    const auto image = renderComponent (rig.window());
    writeSnapshot (image, "PatternEditing", "playing-plain");
    // The VELOCITY bars rise with their values: more of the column is lit.
    const auto cells = rig.content().laneRowAreas[1].cells;
    const int cw = cells.getWidth() / 16;
    const auto lit = [&] (int column) {
        const juce::Rectangle<int> strip (cells.getX() + cw * column + cw / 2, cells.getY() + 3, 1, cells.getHeight() - 6);
        return countInk (image, strip, image.getPixelAt (strip.getX(), strip.getY()));
    };
    EXPECT_GT (lit (6), lit (2) + 5) << "1.5 rises above 0.5";
    veskcarapace::globalSkinMode() = -1;
}

TEST (PatternEditing, TheWheelScrollsTheGridWithinItsRangeAndShiftScrollsTheSteps)
{
    EditRig rig;
    auto& w = rig.content();
    rig.clickInWindow (w.seqButton);
    const auto grid = windowPoint (rig, w.laneRowAreas[0].cells.getCentre());
    // From 6 up to 24 is 18 rows, and from there down to -12 is 36. Both loops turn the wheel
    // further than one row per event would need, so what is checked is the stop at each end.
    for (int i = 0; i < 40; ++i)
        rig.windowDriver->wheel (grid, 1.0f);
    EXPECT_EQ (w.gridViewTop, 24);
    for (int i = 0; i < 60; ++i)
        rig.windowDriver->wheel (grid, -1.0f);
    EXPECT_EQ (w.gridViewTop, -12);

    // Every row at 16 steps or fewer: shift-wheel keeps the first step at 0.
    rig.windowDriver->wheel (grid, -1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (w.firstVisibleStep, 0);
    auto pattern = rig.processor().getLivePattern();
    pattern.length = 40;
    rig.processor().setLiveContent (pattern, rig.processor().getLiveLanes());
    rig.tickWindow();
    for (int i = 0; i < 10; ++i)
        rig.windowDriver->wheel (grid, -1.0f, juce::ModifierKeys::shiftModifier);
    // With 40 steps and 16 columns the last useful first step is 40 - 16 = 24, which puts step 40
    // in the last column.
    EXPECT_EQ (w.firstVisibleStep, 24);

    // The rows fit, so the wheel over a lane scrolls nothing.
    rig.windowDriver->wheel (windowPoint (rig, w.laneRowAreas[5].cells.getCentre()), -1.0f);
    // Holds because EditRig has checked that the lane area is at least as high as its content.
    EXPECT_EQ (w.laneScroll, 0);
}

TEST (PatternEditing, RenameEditsTheNameOverTheChipAsOneStep)
{
    EditRig rig;
    DialogScript dialogs;
    auto& p = rig.processor();
    auto& w = rig.content();
    // RENAME is disabled for an empty slot, so the slot is filled first. The history is cleared
    // afterwards, so the undo name at the end belongs to the renaming.
    p.playSlotCapture (2, nullptr);
    ASSERT_TRUE (settleFocusOn (w));
    rig.undo().clearUndoHistory();
    rig.windowDriver->rightClick (rig.chip (2));
    ASSERT_TRUE (dialogs.choosePath ("RENAME"));
    drainMessages();
    ASSERT_TRUE (w.slotNameEditor.isVisible());
    EXPECT_EQ (w.renamingSlot, 2);
    EXPECT_TRUE (w.slotNameEditor.getBounds().contains (w.slotChipAreas[2].getCentre()));
    // A JUCE label has a text editor only while it is being edited and returns null otherwise, so
    // this also checks that the menu pick has started the editing.
    auto* editor = w.slotNameEditor.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->grabKeyboardFocus();
    // Selecting the old name lets the typed letters replace it; otherwise they would be added to
    // it.
    editor->selectAll();
    rig.windowDriver->type ("BASS");
    rig.windowDriver->keyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (drainMessages()); // the editor posts its Return
    EXPECT_FALSE (w.slotNameEditor.isVisible());
    // -1 means that no slot is being renamed; Return has to reset it as well as hide the editor.
    EXPECT_EQ (w.renamingSlot, -1);
    EXPECT_EQ (p.playSlotCustomName (2), "BASS");
    EXPECT_EQ (rig.undo().getUndoDescription(), "Rename PLAY slot 3");
}
