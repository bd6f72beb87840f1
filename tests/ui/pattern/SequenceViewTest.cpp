// The SEQUENCE window's view: visible columns for a LENGTH, the playhead in
// the order the engine plays (direction and ROTATE), the TIME GRID choices
// that need SYNC, the status texts, no repaint when nothing changed, and
// snapshots of what it paints.
#include "SequenceRig.h"
#include "support/ProcessorDrive.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

TEST (SequenceView, LengthSetsTheVisibleColumnsAndTheSliderWritesTheEngineLength)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    for (const auto& [length, cols] : { std::pair { 1, 16 }, std::pair { 16, 16 }, std::pair { 17, 32 }, std::pair { 33, 48 }, std::pair { 64, 64 } })
    {
        rig.undo().clearUndoHistory();
        seq.lengthSlider.setValue (length, juce::sendNotificationSync);
        EXPECT_EQ (rig.pattern().count.get(), length);
        EXPECT_EQ (seq.columns(), cols) << length;
        EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 3 Steps");
    }
    // A state load of another length reaches the slider on the next tick, without an undo step.
    rig.undo().clearUndoHistory();
    rig.processor().setStepCount (2, 5);
    rig.tickWindow();
    EXPECT_EQ ((int) seq.lengthSlider.getValue(), 5);
    EXPECT_EQ (rig.undoSteps(), 0);
}

namespace
{
/** Distinct consecutive entries of a sequence. */
std::vector<int> changes (const std::vector<int>& seen)
{
    std::vector<int> out;
    for (const int v : seen)
        if (out.empty() || out.back() != v)
            out.push_back (v);
    return out;
}

/** Whether `played` runs through the cycle `order` from some point on. */
bool followsCycle (const std::vector<int>& played, const std::vector<int>& order)
{
    for (size_t start = 0; start < order.size(); ++start)
    {
        bool same = true;
        for (size_t i = 0; i < played.size() && same; ++i)
            same = played[i] == order[(start + i) % order.size()];
        if (same)
            return true;
    }
    return false;
}
} // namespace

TEST (SequenceView, ThePlayheadShowsWhileAKeyIsHeldInTheOrderTheEnginePlays)
{
    struct Case
    {
        int length, direction, rotate;
        std::vector<int> order;
    };
    const Case cases[] = {
        { 3, 2, 0, { 0, 1, 2, 1 } }, // PENDULUM: the end cells are not repeated
        { 8, 0, 2, { 2, 3, 4, 5, 6, 7, 0, 1 } },
        { 4, 1, 1, { 0, 3, 2, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length * 100 + c.direction * 10 + c.rotate);
        SequenceRig rig (sequenceStepsText (c.length, c.direction, c.rotate, {}));
        vesktest::setPlain (rig.processor(), "lfo3_rate", 0.6f);
        auto& seq = rig.openWindow();
        EXPECT_EQ (seq.playCell, -1) << "nothing plays yet";
        rig.host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.8f), rig.host.samplesRendered());
        rig.host.render (2);
        std::vector<int> shown;
        for (int block = 0; block < 600; ++block)
        {
            rig.host.render (1);
            rig.tickWindow();
            shown.push_back (seq.playCell);
        }
        const auto drawn = changes (shown);
        ASSERT_GE (drawn.size(), c.order.size() * 2);
        EXPECT_TRUE (followsCycle (drawn, c.order));

        rig.host.addMidi (juce::MidiMessage::noteOff (1, 57), rig.host.samplesRendered());
        rig.host.render (400);
        rig.tickWindow();
        EXPECT_EQ (seq.playCell, -1) << "all voices released";
    }
}

TEST (SequenceView, TheTimeGridNeedsSyncAndKeepsTheStoredChoice)
{
    SequenceRig rig;
    rig.processor().settings().setValue ("sequenceTimeGrid", 2);
    auto& seq = rig.openWindow();
    EXPECT_EQ (seq.timeGridCombo.getText(), "STEPS");
    EXPECT_FALSE (seq.timeGridCombo.isEnabled());
    EXPECT_DOUBLE_EQ (seq.stepQuarters, 0.0);

    rig.setParam ("lfo3_syncon", 1.0f);
    rig.setParam ("lfo3_syncnum", 1.0f);
    rig.setParam ("lfo3_syncden", 16.0f);
    rig.tickWindow();
    EXPECT_DOUBLE_EQ (seq.stepQuarters, 0.25);
    EXPECT_TRUE (seq.timeGridCombo.isEnabled());
    EXPECT_EQ (seq.timeGridCombo.getText(), "BARS");
}

TEST (SequenceView, StatusTextsNameTheSelectionAndTheHoveredCell)
{
    SequenceRig rig (sequenceStepsText (8, 0, 0, { 0.0f, 0.0f, -0.5f }, { 1.0f, 1.0f, 0.35f }));
    auto& seq = rig.openWindow();
    EXPECT_TRUE (seq.statusText.startsWith ("DRAG TO DRAW  |  ALT = FREE"));

    seq.selStart = 7;
    seq.selEnd = 3;
    rig.tickWindow();
    EXPECT_EQ (seq.statusText, "SELECTED CELLS 4-8  |  TOOLS ACT ON THE SELECTION  |  ESC OR CLICK = DESELECT  |  "
                               "CTRL+C / CTRL+V = COPY / PASTE");
    seq.selStart = seq.selEnd = -1;

    rig.seqDriver->hover (rig.cellPoint (2, 0.5f));
    EXPECT_EQ (seq.statusText, "CELL 3   -50%   PROB 35%");
    rig.tickWindow();
    EXPECT_EQ (seq.statusText, "CELL 3   -50%   PROB 35%") << "the tick keeps the hover text";

    // With SYNC, the bar of the cell: 1/4 cells in 4/4 make cell 5 the second bar.
    rig.setParam ("lfo3_syncon", 1.0f);
    rig.setParam ("lfo3_syncnum", 1.0f);
    rig.setParam ("lfo3_syncden", 4.0f);
    rig.tickWindow();
    rig.seqDriver->hover (rig.cellPoint (4, 0.0f));
    EXPECT_EQ (seq.statusText, "CELL 5   0%   BAR 2   PROB 100%");

    // The host's time signature reaches the window with the next block: 6/8 bars are three quarters long.
    rig.setParam ("lfo3_syncden", 16.0f);
    rig.host.setTimeSignature (6, 8);
    rig.host.render (1);
    rig.tickWindow();
    EXPECT_EQ (seq.timeSigNum, 6);
    EXPECT_EQ (seq.timeSigDen, 8);
    rig.seqDriver->hover (rig.cellPoint (12, 0.0f));
    EXPECT_EQ (seq.statusText, "CELL 13   0%   BAR 2   PROB 100%");
    rig.seqDriver->hover (rig.cellPoint (11, 0.0f));
    EXPECT_EQ (seq.statusText, "CELL 12   0%   BAR 1   PROB 100%");

    // VALUE GRID TARGET without a routing: the note.
    seq.valueGridCombo.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (seq.noRowsNote(), "TARGET: ROUTE THIS SLOT TO ANY MOD TARGET TO FOLLOW IT");
    EXPECT_FALSE (seq.targetCombo.isVisible());
}

TEST (SequenceView, AnIdleWindowDoesNotRepaintAndAHoverRepaintsOnlyTheStatusLine)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    rig.tickWindow (2);
    auto& recorder = RepaintRecorder::installOn (seq);
    recorder.clear();
    rig.tickWindow (2);
    EXPECT_TRUE (recorder.nothingAsked());

    rig.seqDriver->hover (rig.cellPoint (1, 0.0f));
    ASSERT_FALSE (recorder.areas.empty());
    for (const auto& area : recorder.areas)
        EXPECT_TRUE (seq.statusBounds().contains (area)) << area.toString();
    EXPECT_FALSE (recorder.all);

    // A change of a cell elsewhere repaints the whole view on the next tick.
    recorder.clear();
    rig.processor().setStepValue (2, 3, 0.75f);
    rig.tickWindow();
    EXPECT_FALSE (recorder.nothingAsked());

    // In TARGET mode, idle ticks (a rebuild of the grids among them) repaint nothing either.
    vesktest::setPlain (rig.processor(), "lfo3_depth", 1.0f);
    rig.processor().setRouting (2, 506, 1.0f);
    seq.valueGridCombo.setSelectedId (8, juce::sendNotificationSync);
    ASSERT_TRUE (seq.targetCombo.isVisible());
    rig.tickWindow (2);
    recorder.clear();
    rig.tickWindow (9);
    EXPECT_TRUE (recorder.nothingAsked());
}

TEST (SequenceView, SnapshotShowsBarsGhostColumnsAndTheLengthMarker)
{
    SequenceRig rig (sequenceStepsText (12, 0, 0, { 1.0f, -1.0f, 0.5f, 0.0f, -0.25f }, { 1.0f, 0.2f, 1.0f, 1.0f, 0.5f }));
    auto& seq = rig.openWindow();
    seq.valueGridCombo.setSelectedId (2, juce::sendNotificationSync);
    const auto image = renderComponent (seq);
    writeSnapshot (image, "SequenceView", "twelve-of-sixteen");
    EXPECT_EQ (image.getWidth(), 960);
    EXPECT_TRUE (identical (image, renderComponent (seq)));

    const float cw = (960.0f - 56.0f - 10.0f) / 16.0f;
    const auto colour = rig.panel().slotColour[2];
    // Cell 0 at +1: its bar fills from the zero line up, in the slot colour.
    const auto barPixel = image.getPixelAt ((int) (56 + cw * 0.5f), (int) rig.valueY (0.6f));
    EXPECT_GT (barPixel.getBrightness(), juce::Colour (0xFF141414u).getBrightness() + 0.05f);
    EXPECT_LT (std::abs (barPixel.getHue() - colour.getHue()), 0.08f);
    // Cell 3 at 0 and a ghost column have no bar above the zero line.
    const auto emptyPixel = image.getPixelAt ((int) (56 + cw * 3.5f), (int) rig.valueY (0.6f));
    EXPECT_LT (emptyPixel.getBrightness(), 0.2f);
    const auto ghost = image.getPixelAt ((int) (56 + cw * 14.5f), (int) rig.valueY (0.75f));
    EXPECT_LT (ghost.getBrightness(), emptyPixel.getBrightness() + 0.01f) << "ghost columns are darkened";
    // The LENGTH marker in the acid colour at the end of cell 11.
    const int xe = juce::roundToInt (56 + cw * 12.0f);
    EXPECT_TRUE (coloursNear (image.getPixelAt (xe, 200), vkAcid.withAlpha ((juce::uint8) 0xE6).withAlpha (1.0f), 40))
        << image.getPixelAt (xe, 200).toString();
    // The title reads in the header band.
    EXPECT_GT (countInk (image, { 12, 0, 90, 30 }, vkBgDark), 30);
}

TEST (SequenceView, TheWindowPaintsAtEveryZoomAndCloses)
{
    for (const double zoom : { 0.6, 1.0, 2.0 })
    {
        SequenceRig rig (sequenceStepsText (20, 0, 0, { 0.5f, -0.5f }));
        rig.processor().settings().setValue ("sequenceEditorZoom", zoom);
        rig.openWindow();
        ASSERT_TRUE (rig.windowShowing()) << zoom;
        const auto image = renderComponent (rig.window());
        writeSnapshot (image, "SequenceView", "zoom-" + juce::String (zoom));
        EXPECT_EQ (image.getWidth(), rig.window().getWidth());
        EXPECT_NEAR (rig.window().getWidth(), 960 * zoom, 1.0);
        EXPECT_GT (countInk (image, image.getBounds(), vkBgPanel), 1000);
        rig.window().forceClose();
        EXPECT_FALSE (rig.windowShowing());
    }
}
