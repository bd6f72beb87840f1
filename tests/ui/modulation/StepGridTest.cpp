// The step grid of a STEP slot in the MOD drawer, driven through the editor
// window: its pages, the playhead against the order the engine plays, value
// and probability edits with their undo steps, the double click, and an
// edit of the playing step heard in the next block.
#include "../editor/EditorOnDesktop.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

#include <vector>

using vesktest::ui::EditorOnDesktop;

namespace
{
/** The stored text of a STEP pattern: count, direction, ROTATE, values, probabilities. */
juce::String stepsText (int count, int direction, int rotate, const std::vector<float>& values,
                        const std::vector<float>& probabilities = {})
{
    juce::StringArray v, p;
    for (int i = 0; i < count; ++i)
    {
        v.add (juce::String (i < (int) values.size() ? values[(size_t) i] : 0.0f));
        p.add (juce::String (i < (int) probabilities.size() ? probabilities[(size_t) i] : 1.0f));
    }
    return juce::String (count) + ";" + juce::String (direction) + ";" + juce::String (rotate) + ";"
           + v.joinIntoString (",") + ";" + p.joinIntoString (",") + ";0;0";
}

/** The editor on the desktop with MOD 3 a STEP slot of the given pattern,
    loaded as a host state, and the MOD drawer open showing it. */
struct StepGridRig : EditorOnDesktop
{
    explicit StepGridRig (const juce::String& steps, int blockSize = 256)
    {
        if (blockSize != host.blockSize())
            host.prepare (48000.0, blockSize);
        processor().setLfoActive (2, true, nullptr);
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Modulation), false, nullptr);
        juce::NamedValueSet props;
        props.set ("lfo3Source", 3);
        props.set ("lfo3Steps", steps);
        host.restoreWith (props);
        auto& p = open();
        p.setFocusedLfo (2);
        p.layoutLfoDrawer();
        p.setSize (p.getWidth(), p.totalHeight());
        undo().clearUndoHistory();
    }

    VeskStepGridUI& grid() { return panel().lfoModules[2].stepGrid; }
    const tarvol::StepPattern& pattern() { return processor().getModEngine().slots[2].steps; }

    /** Window point of a grid point. */
    juce::Point<int> at (juce::Point<int> gridPoint) { return editor->getLocalPoint (&grid(), gridPoint); }

    /** Window point over the centre of cell i of the page in view, at grid height y. */
    juce::Point<int> cell (int i, int y)
    {
        const float k = (float) grid().currentView().cells;
        const float cellW = (grid().getWidth() - 2.0f * (k - 1.0f)) / k;
        return at ({ (int) (i * (cellW + 2.0f) + cellW / 2.0f), y });
    }

    void holdNote() { host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.8f), host.samplesRendered()); }
};

/** Distinct consecutive entries of a sequence, counting only runs of at
    least `settled` equal entries (a jump of the slot output passes through
    others for a block while it glides). */
std::vector<int> changes (const std::vector<int>& seen, size_t settled = 1)
{
    std::vector<int> out;
    for (size_t i = 0; i + settled <= seen.size(); ++i)
    {
        bool run = true;
        for (size_t k = 1; k < settled && run; ++k)
            run = seen[i + k] == seen[i];
        if (run && (out.empty() || out.back() != seen[i]))
            out.push_back (seen[i]);
    }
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

TEST (StepGrid, AFortyStepPatternPagesBySixteenWithTheWheelAndFollowsThePlayhead)
{
    StepGridRig rig (stepsText (40, 0, 0, {}));
    ASSERT_TRUE (rig.grid().isShowing());
    struct Page { int page, cells; };
    const Page pages[] = { { 0, 16 }, { 1, 16 }, { 2, 8 }, { 2, 8 } };
    for (const auto& expected : pages)
    {
        const auto view = rig.grid().currentView();
        EXPECT_EQ (view.pages, 3);
        EXPECT_EQ (view.page, expected.page);
        EXPECT_EQ (view.cells, expected.cells);
        EXPECT_EQ (view.playhead, -1);
        rig.driver->wheel (rig.at (rig.grid().getLocalBounds().getCentre()), -0.5f);
    }
    rig.driver->wheel (rig.at (rig.grid().getLocalBounds().getCentre()), 0.5f);
    EXPECT_EQ (rig.grid().currentView().page, 1);

    // While a note sounds the page is the playhead's, whatever the wheel chose.
    vesktest::setPlain (rig.processor(), "lfo3_rate", 0.6f);
    rig.holdNote();
    std::vector<int> shownPages;
    for (int block = 0; block < 1500; ++block)
    {
        rig.host.render (1);
        const auto view = rig.grid().currentView();
        ASSERT_GE (view.playhead, 0);
        EXPECT_EQ (view.page, view.playhead / 16);
        shownPages.push_back (view.page);
    }
    const auto turned = changes (shownPages);

    EXPECT_GE (turned.size(), 3u); // all three pages in turn
}

TEST (StepGrid, AShortPatternShowsOnePageAndLeavesTheWheelToThePanel)
{
    StepGridRig rig (stepsText (5, 0, 0, {}));
    const auto view = rig.grid().currentView();
    EXPECT_EQ (view.cells, 5);
    EXPECT_EQ (view.pages, 1);
    EXPECT_EQ (view.playhead, -1);
    rig.driver->wheel (rig.at (rig.grid().getLocalBounds().getCentre()), -0.5f);
    EXPECT_EQ (rig.grid().page, 0);
}

TEST (StepGrid, PendulumAndRotateOrdersAreTheOrderTheEnginePlays)
{
    struct Case
    {
        int rotate;
        std::vector<int> order;
    };
    const Case cases[] = { { 0, { 0, 1, 2, 3, 2, 1 } }, { 1, { 1, 2, 3, 0, 3, 2 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rotate);
        // Each step a value of its own, so the slot's output names the step it plays.
        StepGridRig rig (stepsText (4, 2, c.rotate, { -0.75f, -0.25f, 0.25f, 0.75f }));
        vesktest::setPlain (rig.processor(), "lfo3_depth", 1.0f);
        vesktest::setPlain (rig.processor(), "lfo3_rate", 0.6f);
        rig.holdNote();
        rig.host.render (4);
        std::vector<int> heard, shown;
        for (int block = 0; block < 900; ++block)
        {
            rig.host.render (1);
            const float out = rig.processor().modDisplay().output[2].get();
            heard.push_back (juce::jlimit (0, 3, (int) std::floor ((out + 1.0f) * 2.0f)));
            shown.push_back (rig.grid().currentView().playhead);
        }
        const auto played = changes (heard, 3), drawn = changes (shown);

        ASSERT_GE (played.size(), 8u);
        EXPECT_TRUE (followsCycle (played, c.order));
        EXPECT_TRUE (followsCycle (drawn, c.order));
    }
}

TEST (StepGrid, AVerticalPositionSetsTheValueAndARightDragTheProbability)
{
    StepGridRig rig (stepsText (8, 0, 0, {}, { 0.2f, 0.2f }));
    const int h = rig.grid().getHeight();
    ASSERT_GE (h, 8);
    struct Click { int y; float value; };
    const Click clicks[] = { { 2, 1.0f }, { h / 2, 0.0f }, { h - 2, -1.0f }, { 0, 1.0f }, { h - 1, -1.0f } };
    for (const auto& c : clicks)
    {
        rig.driver->click (rig.cell (3, c.y));
        EXPECT_FLOAT_EQ (rig.pattern().values[3], c.value) << c.y;
    }

    // A drag from the top down to the centre ends at 0, in one step.
    int before = rig.undoSteps();
    rig.driver->drag (rig.cell (4, 2), rig.cell (4, h / 2));
    EXPECT_FLOAT_EQ (rig.pattern().values[4], 0.0f);
    EXPECT_EQ (rig.undoSteps(), before + 1);

    before = rig.undoSteps();
    rig.driver->drag (rig.cell (1, h - 1), rig.cell (1, 0), 8, {}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[1], 1.0f);
    EXPECT_FLOAT_EQ (rig.pattern().values[1], 0.0f);
    EXPECT_EQ (rig.undoSteps(), before + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Step");
    rig.undo().undo();
    rig.processor().reloadStructuralFromState();
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[1], 0.2f);
}

TEST (StepGrid, ACommandClickZeroesTheValueKeepsTheProbabilityAndNoDragFollows)
{
    StepGridRig rig (stepsText (8, 0, 0, { 0.0f, 0.0f, 0.7f }, { 1.0f, 1.0f, 0.4f }));
    rig.driver->commandClick (rig.cell (2, 4));
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.0f);
    EXPECT_FLOAT_EQ (rig.pattern().probabilities[2], 0.4f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Step");

    rig.driver->drag (rig.cell (2, 4), rig.cell (2, 2), 8, juce::ModifierKeys (juce::ModifierKeys::commandModifier));
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.0f);
    EXPECT_EQ (rig.undoSteps(), 1);

    rig.undo().undo();
    rig.processor().reloadStructuralFromState();
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.7f);
}

TEST (StepGrid, ADoubleClickTakesBackItsFirstClickAndOpensTheSequenceEditor)
{
    StepGridRig rig (stepsText (8, 0, 0, { 0.0f, -0.5f }));
    ASSERT_TRUE (rig.grid().onDoubleClick != nullptr);
    int opened = 0;
    rig.grid().onDoubleClick = [&opened, open = rig.grid().onDoubleClick] {
        ++opened;
        open();
    };
    rig.driver->doubleClick (rig.cell (1, 2));
    EXPECT_EQ (opened, 1);
    EXPECT_FLOAT_EQ (rig.pattern().values[1], -0.5f);
    EXPECT_FALSE (rig.undo().canUndo());
    // The SEQUENCE window opened over the editor; closed, the grid is in reach again.
    ASSERT_TRUE (veskPopoutShowing (rig.panel().popouts.sequenceEditor));
    EXPECT_EQ (rig.panel().popouts.sequenceEditor->content.slot, 2);
    rig.panel().popouts.sequenceEditor->forceClose();

    // A double click whose first click changed nothing takes nothing back.
    rig.driver->click (rig.cell (5, 2));
    ASSERT_FLOAT_EQ (rig.pattern().values[5], 1.0f);
    rig.driver->doubleClick (rig.cell (5, 2));
    EXPECT_EQ (opened, 2);
    EXPECT_FLOAT_EQ (rig.pattern().values[5], 1.0f);
    EXPECT_EQ (rig.undoSteps(), 1);
}

TEST (StepGrid, ARandomPatternIsNotEdited)
{
    StepGridRig rig (stepsText (8, 3, 0, { 0.3f }));
    rig.driver->click (rig.cell (0, 2));
    rig.driver->commandClick (rig.cell (0, 2));
    EXPECT_FLOAT_EQ (rig.pattern().values[0], 0.3f);
    EXPECT_EQ (rig.undoSteps(), 0);
}

TEST (StepGrid, EditingThePlayingStepIsHeardInTheNextBlock)
{
    // A slow 4-step pattern on PITCH (one step lasts far longer than the test).
    StepGridRig rig (stepsText (4, 0, 0, {}), 2048);
    vesktest::setPlain (rig.processor(), "lfo3_depth", 1.0f);
    vesktest::setPlain (rig.processor(), "lfo3_rate", 0.0f);
    rig.processor().setRouting (2, vesktest::targetIndex ("pitch"), 0.25f);
    rig.holdNote();
    rig.host.render (8);
    const auto before = rig.host.render (1);
    const double hzBefore = vesktest::measure::fundamentalHz (before.audio, 0, 48000.0, 0, -1, 50.0, 4000.0);
    ASSERT_GT (hzBefore, 100.0);

    const int playing = rig.grid().currentView().playhead;
    ASSERT_GE (playing, 0);
    rig.driver->click (rig.cell (playing, 2));
    ASSERT_FLOAT_EQ (rig.pattern().values[(size_t) playing], 1.0f);

    const auto after = rig.host.render (1);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (after.audio), 0);
    EXPECT_EQ (rig.grid().currentView().playhead, playing);
    // The second half of that block, past the step output's short glide.
    const double hzAfter = vesktest::measure::fundamentalHz (after.audio, 0, 48000.0, 1024, 1024, 50.0, 4000.0);
    EXPECT_GT (hzAfter, hzBefore * 1.5) << hzBefore << " -> " << hzAfter;
}

TEST (StepGrid, SnapshotsShowBarsPlayheadAndPageLabel)
{
    StepGridRig rig (stepsText (40, 0, 0, { 1.0f, -1.0f, 0.5f, 0.0f, 0.25f }, { 1.0f, 0.0f, 1.0f, 1.0f, 0.5f }));
    auto& grid = rig.grid();
    const auto idle = vesktest::ui::renderComponent (grid);
    vesktest::ui::writeSnapshot (idle, "StepGrid", "forty-steps-page-1");
    EXPECT_TRUE (vesktest::ui::identical (idle, vesktest::ui::renderComponent (grid)));

    // The page label's box sits in the top right corner, its text inside it.
    const juce::Rectangle<int> labelBox (grid.getWidth() - 30, 1, 28, 11);
    const auto boxColour = idle.getPixelAt (labelBox.getX() + 2, labelBox.getBottom() - 2);
    const auto textInk = vesktest::ui::inkBounds (idle, labelBox.reduced (2, 1), boxColour, 40);
    EXPECT_FALSE (textInk.isEmpty());
    const auto textWidth = veskLettersFont (9.0f, juce::Font::plain).getStringWidthFloat ("1/3");
    EXPECT_NEAR (textInk.getWidth(), textWidth, 2.0);

    // A step of value +1 fills its lane above the centre, -1 below it.
    const int mid = grid.getHeight() / 2;
    const auto x0 = rig.grid().getLocalPoint (rig.editor.get(), rig.cell (0, 0)).x;
    const auto x1 = rig.grid().getLocalPoint (rig.editor.get(), rig.cell (1, 0)).x;
    const auto lane = idle.getPixelAt (x0, mid + 8);
    EXPECT_FALSE (vesktest::ui::coloursNear (idle.getPixelAt (x0, mid - 8), lane, 3));
    EXPECT_FALSE (vesktest::ui::coloursNear (idle.getPixelAt (x1, mid + 8), idle.getPixelAt (x1, mid - 8), 3));

    rig.holdNote();
    rig.host.render (2);
    rig.tick();
    const auto playing = vesktest::ui::renderComponent (grid);
    vesktest::ui::writeSnapshot (playing, "StepGrid", "forty-steps-playing");
    const auto view = grid.currentView();
    ASSERT_GE (view.playhead, 0);
    const auto columnOf = [&] (int i) { return grid.getLocalPoint (rig.editor.get(), rig.cell (i, 0)).x; };
    const int on = view.playhead - view.first, off = (on + 1) % view.cells;
    // The playhead strip lights the top of its own lane only.
    EXPECT_FALSE (vesktest::ui::coloursNear (playing.getPixelAt (columnOf (on), 1), playing.getPixelAt (columnOf (off), 1), 3));
}

TEST (StepGrid, BarsFadeWithTheirProbabilityAndWithABypassedSlot)
{
    // Step 0 full up at probability 1, step 1 full down at probability 0.
    StepGridRig rig (stepsText (8, 0, 0, { 1.0f, -1.0f }, { 1.0f, 0.0f }));
    auto& grid = rig.grid();
    const int mid = grid.getHeight() / 2;
    const auto columnOf = [&] (int i) { return grid.getLocalPoint (rig.editor.get(), rig.cell (i, 0)).x; };

    /** How far a bar's pixel stands from its own lane's empty half, on the strongest channel. */
    const auto contrast = [&] (const juce::Image& image, int cell, bool up) {
        const int x = columnOf (cell);
        const auto bar = image.getPixelAt (x, up ? mid - 8 : mid + 8), empty = image.getPixelAt (x, up ? mid + 8 : mid - 8);
        return (double) juce::jmax (std::abs (bar.getRed() - empty.getRed()), std::abs (bar.getGreen() - empty.getGreen()),
                                    std::abs (bar.getBlue() - empty.getBlue()));
    };

    const auto live = vesktest::ui::renderComponent (grid);
    const double full = contrast (live, 0, true), faint = contrast (live, 1, false);
    ASSERT_GT (full, 20.0);
    EXPECT_GT (faint, 0.0) << "a probability of 0 still draws its bar";
    EXPECT_NEAR (faint / full, 0.15, 0.05);

    rig.processor().setLfoBypass (2, true, nullptr);
    const auto bypassed = vesktest::ui::renderComponent (grid);
    vesktest::ui::writeSnapshot (bypassed, "StepGrid", "bypassed");
    EXPECT_NEAR (contrast (bypassed, 0, true) / full, 0.45, 0.06);
}

TEST (StepGrid, ThePollRepaintsTheGridOnlyWhenThePlayheadMoves)
{
    StepGridRig rig (stepsText (8, 0, 0, {}));
    vesktest::setPlain (rig.processor(), "lfo3_rate", 0.6f);
    auto& recorder = vesktest::ui::RepaintRecorder::installOn (rig.grid());
    rig.tick (2);
    recorder.clear();
    rig.tick (20);
    EXPECT_TRUE (recorder.nothingAsked());

    // About 25 blocks a step: a repaint as each step begins, none between.
    rig.holdNote();
    int repainted = 0;
    for (int block = 0; block < 200; ++block)
    {
        rig.host.render (1);
        rig.tick();
        repainted += recorder.nothingAsked() ? 0 : 1;
        recorder.clear();
    }
    EXPECT_GE (repainted, 4);
    EXPECT_LE (repainted, 20);
}
