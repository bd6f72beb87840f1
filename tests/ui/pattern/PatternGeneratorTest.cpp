// The generator buttons of the PLAY PATTERN window's rows, through its own
// peer: LENGTH - and +, DICE within the row's range, and the GEN right-click
// range popup with its bar.
#include "PatternWindowRig.h"
#include "play/PlayingCopies.h"
#include "support/ui/Snapshot.h"
#include "ui/pattern/GenRangePopup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vesktest::ui;

namespace
{
struct GeneratorRig : PatternWindowRig
{
    GeneratorRig()
    {
        openByEdit();
        undo().clearUndoHistory();
    }

    /** Changes the live pattern as a fixture and lets the window follow it. */
    void editLive (const std::function<void (VeskPlay::Pattern&, VeskPlay::Lanes&)>& change)
    {
        // auto makes copies here, so the callback can change several fields and the processor
        // receives them together in one call. The timer callback comes last, because captions and
        // row lengths in the window are read from the new content.
        auto pattern = processor().getLivePattern();
        auto lanes = processor().getLiveLanes();
        change (pattern, lanes);
        processor().setLiveContent (pattern, lanes);
        content().timerCallback();
    }

    /** Every length of the thirteen rows, PATTERN first. */
    std::vector<int> lengths()
    {
        // Puts the pattern's length at index 0 and the twelve lanes after it, so an index in the
        // result is the window's row number.
        std::vector<int> all { processor().getLivePattern().length };
        VeskPlay::forEachLane ([&all] (const auto& lane) { all.push_back (lane.length); }, processor().getLiveLanes());
        return all;
    }

    /** The values of a lane's first `n` steps after `clicks` DICE clicks, all draws joined. */
    std::vector<double> diceValues (int row, int clicks)
    {
        std::vector<double> values;
        for (int k = 0; k < clicks; ++k)
        {
            clickInWindow (content().laneDiceButtons[(size_t) row]);
            // The length is read after each click, and the values of every draw are appended, so
            // 20 clicks on a row of 64 steps return 1280 values.
            const int n = content().rowLength (row);
            // Row 0 has no lane: its values are the step indices of the pattern. The other rows
            // are lanes numbered from 0, hence row - 1.
            if (row == 0)
                for (int i = 0; i < n; ++i)
                    values.push_back (processor().getLivePattern().steps[(size_t) i].index);
            else
                VeskPlay::withLane ([&] (const auto& lane) {
                    for (int i = 0; i < n; ++i)
                        values.push_back ((double) lane.v[(size_t) i]);
                }, row - 1, processor().getLiveLanes());
        }
        return values;
    }

    /** Right-clicks the row's GEN and returns the popup it opened, or null. */
    veskpat::GenRangePopup* openRange (int row)
    {
        // The popup sits in a call-out box that is a child of the window's content, so two levels
        // of children are searched. The first match is returned, which would be an older popup if
        // one were still open. The box owns the popup, so the pointer is good only while the box
        // lives.
        windowDriver->rightClick (inWindow (content().laneGenButtons[(size_t) row]));
        for (auto* child : content().getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                for (auto* inside : box->getChildren())
                    if (auto* popup = dynamic_cast<veskpat::GenRangePopup*> (inside))
                        return popup;
        return nullptr;
    }

    /** A window point on the bar at a fraction of its track. */
    juce::Point<int> onTrack (veskpat::GenRangePopup& popup, double fraction)
    {
        const auto& bar = popup.bar;
        // The track begins and ends 12 px inside the bar. A fraction above 1 is allowed and gives
        // a point beyond the right end, which the tests use to drag past the limit.
        const int x = juce::roundToInt (12.0 + fraction * (bar.getWidth() - 24));
        return window().getLocalPoint (&bar, juce::Point<int> (x, bar.getHeight() / 2 - 8));
    }
    juce::Point<int> atValue (veskpat::GenRangePopup& popup, int value)
    {
        // Asks the bar itself where a value is drawn, so a drag that starts here takes hold of the
        // handle standing at that value.
        const auto& bar = popup.bar;
        return window().getLocalPoint (&bar, juce::Point<int> (juce::roundToInt (bar.xOf (value)), bar.getHeight() / 2 - 8));
    }
};
} // namespace

TEST (PatternGenerator, LengthButtonsClampToOneAndSixtyFourAndWithoutPolymeterSetEveryRow)
{
    struct Case
    {
        int row, start, button;
        int expected;
    };
    // Two cases start at a limit and must stay there, at 64 with + and at 1 with -. The other two
    // move by one step.
    for (const auto& c : { Case { 3, 16, +1, 17 }, Case { 0, 64, +1, 64 }, Case { 12, 1, -1, 1 }, Case { 7, 9, -1, 8 } })
    {
        GeneratorRig rig;
        rig.editLive ([&c] (auto& pattern, auto& lanes) {
            // All rows start at 12 except the one clicked. Afterwards all thirteen must have the
            // clicked row's new length: 16 + 1 = 17 in the first case, not 12 + 1 = 13. At the
            // limit of 64 the other rows follow too, although the clicked one does not move.
            pattern.length = 12;
            VeskPlay::forEachLane ([] (auto& lane) { lane.length = 12; }, lanes);
            VeskPlay::withLane ([] (auto& lane) { lane.locked = false; }, 0, lanes);
            if (c.row == 0)
                pattern.length = c.start;
            else
                VeskPlay::withLane ([&c] (auto& lane) { lane.length = c.start; }, c.row - 1, lanes);
        });
        auto& buttons = c.button > 0 ? rig.content().lanePlusButtons : rig.content().laneMinusButtons;
        rig.clickInWindow (buttons[(size_t) c.row]);
        EXPECT_EQ (rig.lengths(), std::vector<int> (13, c.expected)) << "row " << c.row;
    }

    // POLYMETER on: only the row itself.
    GeneratorRig rig;
    rig.clickInWindow (rig.content().polymeterButton);
    // Read after POLYMETER is switched on, so that the comparison covers only what the + button
    // does.
    const auto before = rig.lengths();
    rig.clickInWindow (rig.content().lanePlusButtons[2]);
    auto expected = before;
    expected[2] = juce::jmin (64, before[2] + 1);
    EXPECT_EQ (rig.lengths(), expected);
}

TEST (PatternGenerator, DiceDrawsWithinTheRowsRange)
{
    struct Case
    {
        int row;
        // Pointers to members let each line of the table name the two range fields it sets, so one
        // loop can serve every row.
        int VeskPlay::Pattern::*lo;
        int VeskPlay::Pattern::*hi;
        // The range is in the units of the popup and min and max in those of the lane: 20 to 60
        // percent for CHANCE means 0.2 to 0.6.
        int rangeLo, rangeHi;
        double min, max;
        std::function<void (const std::vector<double>&)> more;
    };
    using P = VeskPlay::Pattern;
    // Exact comparison works here because the values counted, 0, 1, 4 and 8, are the same in float
    // and double.
    const auto count = [] (const std::vector<double>& v, double x) { return std::count (v.begin(), v.end(), x); };
    // Being inside the range is not all that counts. VELOCITY draws only 0.5 to 1.5 even at the
    // full 0 to 200. About 70 percent of CHANCE draws are 1.0 when the range reaches 100, but none
    // when it ends at 60. OCTAVE 1 to 2 may not fall back on 0, and HARMONIC stays mostly at 0
    // where the range includes it.
    const Case cases[] = {
        { 1, &P::genVelLo, &P::genVelHi, 0, 200, 0.5, 1.5, {} },
        { 1, &P::genVelLo, &P::genVelHi, 50, 100, 0.5, 1.0, {} },
        { 5, &P::genChanceLo, &P::genChanceHi, 20, 60, 0.2, 0.6,
          [&] (const std::vector<double>& v) { EXPECT_EQ (count (v, 1.0), 0); } },
        { 5, &P::genChanceLo, &P::genChanceHi, 20, 100, 0.2, 1.0,
          [&] (const std::vector<double>& v) { EXPECT_NEAR ((double) count (v, 1.0) / (double) v.size(), 0.7, 0.1); } },
        { 3, &P::genOctLo, &P::genOctHi, 1, 2, 1.0, 2.0,
          [&] (const std::vector<double>& v) { EXPECT_EQ (count (v, 0.0), 0); } },
        { 12, &P::genHarmLo, &P::genHarmHi, 4, 8, 4.0, 8.0,
          [&] (const std::vector<double>& v) { EXPECT_GT (count (v, 4.0) * count (v, 8.0), 0) << "both ends drawn"; } },
        { 12, &P::genHarmLo, &P::genHarmHi, 0, 4, 0.0, 4.0,
          [&] (const std::vector<double>& v) { EXPECT_GE ((double) count (v, 0.0) / (double) v.size(), 0.6); } },
        { 11, &P::genTimbBLo, &P::genTimbBHi, -40, 60, -0.4, 0.6, {} },
    };
    for (const auto& c : cases)
    {
        GeneratorRig rig;
        rig.editLive ([&c] (auto& pattern, auto& lanes) {
            pattern.*(c.lo) = c.rangeLo;
            pattern.*(c.hi) = c.rangeHi;
            VeskPlay::withLane ([] (auto& lane) { lane.length = 64; }, c.row - 1, lanes);
        });
        // With POLYMETER on the row keeps a length of its own, whatever the others have.
        rig.clickInWindow (rig.content().polymeterButton);
        const auto values = rig.diceValues (c.row, 20);
        // Stops the test before the iterators below are dereferenced, which would be invalid for
        // an empty result.
        ASSERT_EQ (values.size(), 20u * 64u);
        const auto [mn, mx] = std::minmax_element (values.begin(), values.end());
        // The lanes hold floats: 0.6f widened to double is about 0.60000002 and would fail against
        // 0.6 without the small tolerance.
        EXPECT_GE (*mn, c.min - 1e-6) << "row " << c.row << " " << c.rangeLo << ".." << c.rangeHi;
        EXPECT_LE (*mx, c.max + 1e-6) << "row " << c.row << " " << c.rangeLo << ".." << c.rangeHi;
        EXPECT_GT (*mx - *mn, (c.max - c.min) * 0.5) << "spread over the range";
        // Cases with {} hold an empty std::function, and calling one throws, so it is tested
        // first.
        if (c.more)
            c.more (values);
    }

    // SEQ with the full range: offsets in -4..+3; one named undo step per click.
    GeneratorRig rig;
    rig.clickInWindow (rig.content().seqButton);
    rig.undo().clearUndoHistory();
    rig.editLive ([] (auto& pattern, auto&) { pattern.length = 64; });
    const auto offsets = rig.diceValues (0, 10);
    const auto [mn, mx] = std::minmax_element (offsets.begin(), offsets.end());
    // Exact ends are asked for, not just bounds: the 640 offsets drawn have to include both -4 and
    // +3.
    EXPECT_EQ (*mn, -4.0);
    EXPECT_EQ (*mx, 3.0);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Randomize PATTERN lane");
}

TEST (PatternGenerator, TheRangeBarSnapsStopsAtItsEndsAndKeepsTheBandWidth)
{
    GeneratorRig rig;
    rig.editLive ([] (auto& pattern, auto&) { pattern.genVelLo = 100; });
    auto* popup = rig.openRange (1);
    ASSERT_NE (popup, nullptr);
    ASSERT_TRUE (popup->hasBar);
    EXPECT_EQ (popup->title, "VELOCITY RANGE");
    // The low end was set to 100 before the popup opened, and the high end still has its full
    // value of 200.
    EXPECT_EQ (popup->bar.rangeText(), "100% .. 200%");

    // A click at 37 % left of the low handle takes it there: 75.
    rig.windowDriver->click (rig.onTrack (*popup, 0.37));
    // 37 percent of 0 to 200 is 74, which the bar snaps to 75.
    EXPECT_EQ (rig.processor().getLivePattern().genVelLo, 75);
    EXPECT_EQ (rig.content().laneGenButtons[1].getButtonText(), "GEN+");
    EXPECT_EQ (rig.undo().getUndoDescription(), "PLAY GEN range");

    // The band keeps its width and stops at the scale's end.
    rig.windowDriver->drag (rig.onTrack (*popup, 0.6), rig.onTrack (*popup, 1.3));
    // The drag began at 60 percent, value 120, which lies inside the band from 75 to 200 and so
    // moves the whole band. Its high end is already at the limit, so nothing moves; letting only
    // the low end follow would shrink the band.
    EXPECT_EQ (rig.processor().getLivePattern().genVelLo, 75);
    EXPECT_EQ (popup->bar.lo, 75);
    rig.windowDriver->drag (rig.onTrack (*popup, 0.6), rig.onTrack (*popup, 0.45));
    // Moving from 60 to 45 percent is 30 to the left, which takes the band from 75 .. 200 to 45 ..
    // 170. The width of 125 is checked both in the bar and in the pattern, as the two must agree.
    EXPECT_EQ (popup->bar.hi - popup->bar.lo, 125);
    EXPECT_EQ (rig.processor().getLivePattern().genVelHi - rig.processor().getLivePattern().genVelLo, 125);

    // The high handle dragged past the end stops at 200; a double-click is the full range again.
    rig.windowDriver->drag (rig.atValue (*popup, popup->bar.hi), rig.onTrack (*popup, 1.4));
    EXPECT_EQ (rig.processor().getLivePattern().genVelHi, 200);
    const int steps = rig.undoSteps();
    rig.windowDriver->doubleClick (rig.onTrack (*popup, 0.5));
    EXPECT_EQ (rig.processor().getLivePattern().genVelLo, 0);
    EXPECT_EQ (rig.content().laneGenButtons[1].getButtonText(), "GEN");
    // Only asks for more steps than before, without fixing how many a double-click makes.
    EXPECT_GT (rig.undoSteps(), steps);
    writeSnapshot (rig.window().createComponentSnapshot (rig.window().getLocalBounds()), "PatternGenerator", "velocity-range");
}

TEST (PatternGenerator, TheOctaveBarMovesInOctavesAndItsHandlesNeverMeet)
{
    GeneratorRig rig;
    rig.editLive ([] (auto& pattern, auto&) {
        pattern.genOctLo = -1;
        pattern.genOctHi = 1;
    });
    auto* popup = rig.openRange (3);
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->bar.rangeText(), "-1 .. +1 OCT");
    // The bar counts in semitones while the pattern stores octaves, so the low handle of -1 octave
    // stands at -12. The drag aims at 95 percent, far above the high handle at +12, yet the low
    // one has to stop an octave short of it, at 0.
    rig.windowDriver->drag (rig.atValue (*popup, -12), rig.onTrack (*popup, 0.95));
    EXPECT_EQ (popup->bar.lo, 0) << "one octave below hi";
    EXPECT_EQ (rig.processor().getLivePattern().genOctLo, 0);
    EXPECT_EQ (rig.processor().getLivePattern().genOctHi, 1);
}

TEST (PatternGenerator, RangeReadOutsPerRowAndTheArpMessage)
{
    struct Case
    {
        int row;
        int VeskPlay::Pattern::*lo;
        int VeskPlay::Pattern::*hi;
        int rangeLo, rangeHi;
        const char* text;
        const char* caption;
    };
    using P = VeskPlay::Pattern;
    // The caption tells whether the range is narrowed: RATCHET at 1 to 8 covers its whole scale
    // and stays GEN, while TRANSPOSE ending at +12 reads GEN+. A sign is shown only on scales that
    // reach below zero.
    for (const auto& c : { Case { 10, &P::genTimbALo, &P::genTimbAHi, -40, 60, "-40% .. +60%", "GEN+" },
                           Case { 6, &P::genRatchetLo, &P::genRatchetHi, 1, 8, "1 .. 8", "GEN" },
                           Case { 3, &P::genOctLo, &P::genOctHi, -3, 3, "-3 .. +3 OCT", "GEN" },
                           Case { 2, &P::genGateLo, &P::genGateHi, 0, 200, "0% .. 200%", "GEN" },
                           Case { 4, &P::genTranspLo, &P::genTranspHi, -24, 12, "-24 .. +12", "GEN+" } })
    {
        // A new rig for each case means that openRange cannot find the popup of the row before.
        GeneratorRig rig;
        rig.editLive ([&c] (auto& pattern, auto&) {
            pattern.*(c.lo) = c.rangeLo;
            pattern.*(c.hi) = c.rangeHi;
        });
        auto* popup = rig.openRange (c.row);
        ASSERT_NE (popup, nullptr) << c.row;
        EXPECT_EQ (popup->bar.rangeText(), c.text) << c.row;
        EXPECT_EQ (rig.content().laneGenButtons[(size_t) c.row].getButtonText(), c.caption) << c.row;
    }

    GeneratorRig rig;
    auto* message = rig.openRange (0);
    ASSERT_NE (message, nullptr);
    // The new window is in ARP, where the PATTERN row opens a popup with a message in place of a
    // bar, so popup->bar is of no use here.
    EXPECT_FALSE (message->hasBar);
    EXPECT_EQ (message->getHeight(), 58);
    writeSnapshot (rig.window().createComponentSnapshot (rig.window().getLocalBounds()), "PatternGenerator", "arp-range-message");

    // TIE has no range: no popup.
    GeneratorRig tie;
    // Needs its own rig: the message popup opened above could still be among the children of the
    // first window and would be returned instead of null.
    EXPECT_EQ (tie.openRange (7), nullptr);
}
