/*
 * Checks the rows, labels and notes that sequencer grids offer for a modulation target. A cell
 * from -1 to 1 becomes a share of the route's depth, which is added to a start value; the grid
 * builders invert that path to find the cell that reaches a wanted value. Discrete targets are
 * split into ranges with one row apiece, while continuous ones get ticks read from the parameter's
 * own display text. The resulting TargetGrid holds the rows together with functions that turn a
 * cell into a label and, where the display can be read, typed text into a cell.
 */
#include "engine/modulation/SeqGrids.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskseq;

namespace
{
// depth is signed: with a negative one, higher cells lower the target. A unipolar route moves away
// from the start value in one direction, a bipolar one swings around it.
Route route (double depth, bool bipolar = false, bool flip = false) { return { depth, bipolar, flip }; }

juce::StringArray labelsOf (const TargetGrid& g)
{
    juce::StringArray s;
    for (const auto& r : g.rows)
        s.add (r.label);
    return s;
}

std::vector<double> targetsOf (const TargetGrid& g)
{
    std::vector<double> t;
    for (const auto& r : g.rows)
        t.push_back (r.target);
    return t;
}

// Equal neighbours pass, as do grids with no row or one row. Starting at 1 and looking back avoids
// computing size() - 1, which would wrap for an empty vector.
bool ascending (const TargetGrid& g)
{
    for (size_t i = 1; i < g.rows.size(); ++i)
        if (g.rows[i].value < g.rows[i - 1].value)
            return false;
    return true;
}
} // namespace

//============================================================================== bands
TEST (SeqGridBands, SolverPlacesRowsAtAnchorsOrTheMiddleOfWhatIsReachable)
{
    // A band has a lower edge, an upper edge and an anchor, followed by its texts and id. The huge
    // edges leave it open on that side, and an anchor of 1.0e30 is out of any reach here, so HIGH
    // has to fall back to a middle.
    const std::vector<Band> bands { { -1.0e30, 0.5, 0.2, "LOW", {}, 1 }, { 0.5, 1.0e30, 1.0e30, "HIGH", {}, 2 } };
    EXPECT_TRUE (solveBands ({ 0.0, 0.3 }, false, bands).empty()) << "span 0";

    // The pair is span, then base. With span 1 and base 0 the target is (cell + 1) / 2, so LOW's
    // anchor 0.2 gives cell 2 * 0.2 - 1 = -0.6 and HIGH's middle 0.75 gives 0.5.
    auto rows = solveBands ({ 1.0, 0.0 }, false, bands);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].label, "LOW");
    EXPECT_FALSE (rows[0].approximate);
    EXPECT_NEAR (rows[0].value, -0.6f, 1.0e-6f);
    EXPECT_TRUE (rows[1].approximate) << "no anchor: the middle of 0.5..1";
    EXPECT_NEAR (rows[1].value, 0.5f, 1.0e-6f);

    // Reaching 0..0.5 touches HIGH only at one point.
    EXPECT_EQ (solveBands ({ 0.5, 0.0 }, false, bands).size(), 1u);

    // Flipped: the same labels at mirrored cells, in reversed order.
    auto flipped = solveBands ({ 1.0, 0.0 }, true, bands);
    ASSERT_EQ (flipped.size(), 2u);
    EXPECT_EQ (flipped[0].label, "HIGH");
    EXPECT_NEAR (flipped[0].value, -rows[1].value, 1.0e-6f);
    EXPECT_NEAR (flipped[1].value, -rows[0].value, 1.0e-6f);

    // A negative span reaches below the base; rows still ascend by cell.
    auto negative = solveBands ({ -1.0, 1.0 }, false, bands);
    ASSERT_EQ (negative.size(), 2u);
    EXPECT_EQ (negative[0].label, "HIGH");
    EXPECT_LT (negative[0].value, negative[1].value);
}

//============================================================================== discrete grids
TEST (SeqGridDiscrete, SwitchGrid)
{
    auto half = onOffGrid (route (0.5), "ON", "OFF");
    EXPECT_EQ (half.kind, OnOff);
    EXPECT_EQ (half.valueCount, 2);
    ASSERT_EQ (half.rows.size(), 1u);
    EXPECT_EQ (half.rows[0].label, "OFF");
    // Cell -0.14 is 0.43 of the way up, and 0.43 * 0.5 gives target 0.215. At depth 1 the same
    // target needs cell -0.57, which the full grid below confirms.
    EXPECT_NEAR (half.rows[0].value, -0.14f, 1.0e-6f);
    EXPECT_FALSE (half.rows[0].approximate);
    EXPECT_EQ (half.note, "ONLY OFF IS REACHABLE AT THIS DEPTH (ON NEEDS A DEPTH ABOVE 57%)");

    auto full = onOffGrid (route (1.0), "ON", "OFF");
    EXPECT_EQ (labelsOf (full), juce::StringArray ({ "OFF", "ON" }));
    EXPECT_NEAR (full.rows[0].value, -0.57f, 1.0e-6f);
    EXPECT_NEAR (full.rows[1].value, 0.57f, 1.0e-6f);
    EXPECT_TRUE (full.note.isEmpty());

    // The first name is the on side. With a negative depth it is reached from the low cells, so
    // the row order swaps.
    auto inverted = onOffGrid (route (-1.0), "PLAY", "MUTE");
    EXPECT_EQ (labelsOf (inverted), juce::StringArray ({ "PLAY", "MUTE" }));
    EXPECT_LT (inverted.rows[0].value, 0.0f);

    EXPECT_EQ (full.valueToLabel (0.0f), "HOLD") << "t exactly 0.5";
    EXPECT_EQ (full.valueToLabel (1.0f), "ON");
    EXPECT_EQ (full.valueToLabel (-1.0f), "OFF");
}

TEST (SeqGridDiscrete, SteppedGrid)
{
    auto none = choiceGrid (route (0.0), 2.0, 0, 5, {});
    EXPECT_TRUE (none.rows.empty());
    EXPECT_EQ (none.note, "ONLY 0 OF 5 VALUES REACHABLE AT THIS DEPTH");

    // Start value 3, lowest value 3, four values. Without label texts the rows are named by their
    // numbers.
    auto numbers = choiceGrid (route (1.0), 3.0, 3, 4, {});
    EXPECT_EQ (labelsOf (numbers), juce::StringArray ({ "3", "4", "5", "6" }));
    EXPECT_EQ (numbers.valueToLabel (1.0f), "6");

    const juce::StringArray mults { "x1/2", "x1", "x2" };
    // At depth 1 a bipolar route swings half the range each way. From the middle choice x1 that is
    // one step down and one step up, which puts the rows at both ends and the centre.
    auto bipolar = choiceGrid (route (1.0, true), 1.0, 0, 3, mults);
    EXPECT_EQ (labelsOf (bipolar), mults);
    EXPECT_FLOAT_EQ (bipolar.rows[0].value, -1.0f);
    EXPECT_FLOAT_EQ (bipolar.rows[1].value, 0.0f);
    EXPECT_FLOAT_EQ (bipolar.rows[2].value, 1.0f);
    EXPECT_TRUE (bipolar.note.isEmpty());

    // The same depth now rises by the whole range of two steps from x1. x2 is one step up and so
    // sits halfway, at cell 0, while x1/2 lies below the start and is lost.
    auto unipolar = choiceGrid (route (1.0), 1.0, 0, 3, mults);
    EXPECT_EQ (labelsOf (unipolar), juce::StringArray ({ "x1", "x2" }));
    EXPECT_FLOAT_EQ (unipolar.rows[0].value, -1.0f);
    EXPECT_FLOAT_EQ (unipolar.rows[1].value, 0.0f);
    EXPECT_EQ (unipolar.note, "ONLY 2 OF 3 VALUES REACHABLE AT THIS DEPTH");
    EXPECT_EQ (unipolar.valueToLabel (-1.0f), "x1");
}

TEST (SeqGridDiscrete, SemitoneGrid)
{
    struct Case
    {
        double range;
        size_t rows;
        int labelStep;
    };
    // Whole semitones from -range to +range get a row, 2 * range + 1 in all, so 12 gives 25. The
    // last number is the distance between major rows, which is wider for the range of 48.
    for (const auto& c : { Case { 12, 25, 2 }, Case { 24, 49, 2 }, Case { 48, 97, 6 }, Case { 5, 11, 1 } })
    {
        auto g = semitoneGrid (route (1.0, true), c.range);
        ASSERT_EQ (g.rows.size(), c.rows) << c.range;
        EXPECT_EQ (g.valueCount, (int) c.rows);
        EXPECT_EQ (g.rows.front().label, juce::String (-(int) c.range));
        EXPECT_EQ (g.rows.back().label, "+" + juce::String ((int) c.range));
        // The remainder of a negative multiple is 0 as well, so the check holds on both sides of
        // zero.
        for (const auto& r : g.rows)
            EXPECT_EQ (r.major, r.id % c.labelStep == 0) << r.id;
        EXPECT_TRUE (ascending (g));
    }
    auto g = semitoneGrid (route (1.0, true), 24);
    EXPECT_EQ (g.rows[24].label, "0");
    EXPECT_FLOAT_EQ (g.rows[24].value, 0.0f);
    // Cell 0.5 is half of the upper swing: 0.5 * 24 = 12 semitones.
    EXPECT_EQ (g.valueToLabel (0.5f), "+12");
    EXPECT_TRUE (semitoneGrid (route (0.0), 24).rows.empty());
}

TEST (SeqGridDiscrete, EngineModeGrid)
{
    // From mode 0 a depth of 0.5 ends halfway up the range, so MIX gets its row at the last cell
    // and B is out of reach.
    auto g = engineModeGrid (route (0.5), 0);
    EXPECT_EQ (labelsOf (g), juce::StringArray ({ "A", "MIX" }));
    EXPECT_NEAR (g.rows[0].target, 1.0 / 3.0, 1.0e-12);
    EXPECT_FLOAT_EQ (g.rows[1].value, 1.0f);
    EXPECT_EQ (g.note, "ONLY 2 OF 3 MODES REACHABLE AT THIS DEPTH");

    auto all = engineModeGrid (route (1.0, true), 1);
    EXPECT_EQ (labelsOf (all), juce::StringArray ({ "A", "MIX", "B" }));
    EXPECT_EQ (all.valueToLabel (-1.0f), "A");
    EXPECT_EQ (all.valueToLabel (0.0f), "MIX");
    EXPECT_EQ (all.valueToLabel (1.0f), "B");
}

TEST (SeqGridDiscrete, PlaySlotGrid)
{
    auto empty = playSlotGrid (route (1.0), {});
    EXPECT_TRUE (empty.rows.empty());
    EXPECT_TRUE (empty.note.isEmpty());
    EXPECT_EQ (empty.valueToLabel (0.3f), "-");

    const std::vector<SlotInfo> slots { { 0, "C", "SLOT 1" }, { 2, "D", "" }, { 5, "F", "BASS" }, { 7, "G", "LEAD" } };
    // Four slots share 0..1 equally, so the third starts at 0.5 and the fourth at 0.75. A depth of
    // 0.6 cuts into the third, whose row moves to the middle of the reachable 0.5..0.6 and is
    // marked approximate.
    auto g = playSlotGrid (route (0.6), slots);
    ASSERT_EQ (g.rows.size(), 3u);
    EXPECT_EQ (g.rows[0].caption, "C SLOT 1");
    EXPECT_TRUE (g.rows[1].caption.isEmpty());
    // id keeps the slot number from the list, 5, rather than the row's place, 2.
    EXPECT_EQ (g.rows[2].id, 5);
    EXPECT_TRUE (g.rows[2].approximate);
    EXPECT_NEAR (g.rows[2].target, 0.55, 1.0e-12);
    EXPECT_FALSE (g.rows[0].approximate);
    EXPECT_EQ (g.note, "ONLY 3 OF 4 SLOTS REACHABLE AT THIS DEPTH");
    EXPECT_EQ (g.valueToLabel (1.0f), "F");
}

//============================================================================== continuous grids
namespace
{
/** A frequency knob 20 Hz .. 20 kHz, logarithmic, shown like "250 Hz" or "1.50 kHz". */
double hzAt (double x) { return 20.0 * std::pow (1000.0, x); }
// Inverse of hzAt. An input of 0 gives minus infinity, which the clamp in fromText turns into 0.
double xOfHz (double hz) { return std::log (hz / 20.0) / std::log (1000.0); }
// Switching at 999.5 rather than 1000 keeps a rounded value from showing as "1000 Hz".
juce::String hzText (double hz) { return hz < 999.5 ? juce::String (juce::roundToInt (hz)) + " Hz" : juce::String (hz / 1000.0, 2) + " kHz"; }

ParamModel frequencyModel (double norm)
{
    ParamModel m;
    m.norm = norm;
    m.toText = [] (double x) { return hzText (hzAt (x)); };
    // getDoubleValue reads the leading number and ignores the unit, so "440" means 440 Hz but "1.5
    // kHz" would count as 1.5. It accepts any text, so a refusal has to come from the grid.
    m.fromText = [] (const juce::String& t, double& x) {
        x = juce::jlimit (0.0, 1.0, xOfHz (t.getDoubleValue()));
        return true;
    };
    return m;
}

/** A gain knob -24..24 dB with one decimal. */
ParamModel gainModel (double norm)
{
    ParamModel m;
    m.norm = norm;
    m.toText = [] (double x) {
        const double db = std::round ((-24.0 + 48.0 * x) * 10.0) / 10.0;
        // Rounding a small negative such as -0.04 gives -0.0, which could print with a minus sign.
        // The comparison catches it because -0.0 == 0.0.
        return juce::String (db == 0.0 ? 0.0 : db, 1) + " dB";
    };
    return m;
}
} // namespace

TEST (SeqGridContinuous, DisplayTextsReadAsNumberAndBaseUnit)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
        const char* unit;
    };
    // Prefixed units are brought to a base unit, so 250 ms reads as 0.25 S. A leading x is skipped
    // when a number follows it; alone it fails.
    const Case cases[] = { { " 1.5 kHz", true, 1500.0, "HZ" }, { "250 ms", true, 0.25, "S" }, { "2 sec", true, 2.0, "S" },
                           { "x2", true, 2.0, "" },          { "-6.0 dB", true, -6.0, "DB" }, { "OFF", false, 0.0, "" },
                           { "1e3Hz", true, 1000.0, "HZ" },  { "x", false, 0.0, "" },      { "+3 st", true, 3.0, "ST" } };
    for (const auto& c : cases)
    {
        const auto d = parseDisplay (c.text);
        EXPECT_EQ (d.ok, c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_NEAR (d.value, c.value, 1.0e-9) << c.text;
            EXPECT_EQ (d.unit, c.unit) << c.text;
        }
    }
    EXPECT_EQ (niceTicks (100.0, 5000.0, { 1, 2, 5 }), (std::vector<double> { 100, 200, 500, 1000, 2000, 5000 }));
}

TEST (SeqGridContinuous, FrequencyTicksAreLogarithmicAndThinToDecades)
{
    // Starting at lo with depth hi - lo makes the cells run from 100 Hz to 5 kHz, so both ends of
    // the reach are ticks themselves.
    const double lo = xOfHz (100.0), hi = xOfHz (5000.0);
    auto g = continuousGrid (route (hi - lo), frequencyModel (lo), 13);
    EXPECT_EQ (g.kind, Continuous);
    EXPECT_EQ (targetsOf (g), (std::vector<double> { 100, 200, 500, 1000, 2000, 5000 }));
    EXPECT_EQ (labelsOf (g), juce::StringArray ({ "100 Hz", "200 Hz", "500 Hz", "1.00 kHz", "2.00 kHz", "5.00 kHz" }));
    EXPECT_TRUE (ascending (g));
    EXPECT_EQ (g.valueCount, 6);
    EXPECT_EQ (g.valueToLabel (g.rows[3].value), "1.00 kHz");

    // Six ticks exceed the limit of 4, so the 1-2-5 series drops to one tick per decade.
    auto decades = continuousGrid (route (hi - lo), frequencyModel (lo), 4);
    EXPECT_EQ (targetsOf (decades), (std::vector<double> { 100, 1000 }));
    // Extreme limits settle: 1 gives the same rows as 3, and 50 adds nothing to the ticks of 13.
    EXPECT_EQ (targetsOf (continuousGrid (route (hi - lo), frequencyModel (lo), 1)), targetsOf (continuousGrid (route (hi - lo), frequencyModel (lo), 3)));
    EXPECT_EQ (targetsOf (continuousGrid (route (hi - lo), frequencyModel (lo), 50)), targetsOf (g));
}

TEST (SeqGridContinuous, GainTicksAreLinearInTheDisplaysResolution)
{
    // The reach is -24..0 dB. Steps of 5 give five ticks, as -24 is no multiple of 5; a limit of 3
    // widens the step to 10.
    auto five = continuousGrid (route (0.5), gainModel (0.0), 5);
    EXPECT_EQ (targetsOf (five), (std::vector<double> { -20, -15, -10, -5, 0 }));
    EXPECT_EQ (five.rows.back().label, "0.0 dB");
    auto three = continuousGrid (route (0.5), gainModel (0.0), 3);
    EXPECT_EQ (targetsOf (three), (std::vector<double> { -20, -10, 0 }));
}

TEST (SeqGridContinuous, LabelIsRebuiltWhenTheDisplayCannotShowTheTick)
{
    // The display moves in 50 Hz steps from 20 Hz: 970 Hz, then 1.02 kHz.
    const double lo = xOfHz (700.0), hi = xOfHz (1400.0);
    ParamModel m = frequencyModel (lo);
    // At 1000 Hz this display reads 1.02 kHz (980 / 50 = 19.6, rounded to 20), so the label of
    // that tick cannot be taken from toText.
    m.toText = [] (double x) { return hzText (20.0 + 50.0 * std::round ((hzAt (x) - 20.0) / 50.0)); };
    auto g = continuousGrid (route (hi - lo), m, 13);
    const auto labels = labelsOf (g);
    EXPECT_TRUE (labels.contains ("1 kHz")) << labels.joinIntoString (",");
}

TEST (SeqGridContinuous, UnreadableDisplaysGiveNoRowsButLabels)
{
    struct Case
    {
        const char* what;
        std::function<juce::String (double)> text;
        bool valid;
    };
    // Value rows need numbers that share one unit and keep moving in one direction; sin (6x) turns
    // back near x = 0.26. A word at the start of the range, as in the last case, is tolerated.
    const Case cases[] = {
        { "words only", [] (double) { return juce::String ("SAW"); }, false },
        { "mixed units", [] (double x) { return x < 0.5 ? juce::String (x * 10, 1) + " ms" : juce::String (x, 2) + " dB"; }, false },
        { "flat", [] (double) { return juce::String ("3 dB"); }, false },
        { "not monotonic", [] (double x) { return juce::String (std::sin (x * 6.0), 3) + " dB"; }, false },
        { "OFF at the start", [] (double x) { return x < 0.05 ? juce::String ("OFF") : juce::String (x * 100.0, 0) + " %"; }, true },
    };
    for (const auto& c : cases)
    {
        ParamModel m;
        m.norm = 0.0;
        m.toText = c.text;
        auto g = continuousGrid (route (1.0), m, 8);
        if (c.valid)
        {
            EXPECT_FALSE (g.rows.empty()) << c.what;
            EXPECT_TRUE (g.note.isEmpty()) << c.what;
            continue;
        }
        EXPECT_TRUE (g.rows.empty()) << c.what;
        EXPECT_EQ (g.note, "THIS TARGET HAS NO READABLE UNITS, SO NO VALUE ROWS") << c.what;
        // Without rows the label is still the parameter's own text: cell -1 is position 0 at this
        // depth and start.
        EXPECT_EQ (g.valueToLabel (-1.0f), c.text (0.0)) << c.what;
        EXPECT_FALSE ((bool) g.textToValue) << c.what;
    }
}

TEST (SeqGridContinuous, TypedValuesMapToCellsWithinReach)
{
    auto g = continuousGrid (route (1.0), frequencyModel (0.0), 8);
    // 9 lies outside the cell range, so a success that wrote nothing would be noticed.
    float cell = 9.0f;
    juce::String warning;
    ASSERT_TRUE (g.textToValue ("50%", cell, &warning));
    EXPECT_NEAR (cell, 0.0f, 1.0e-6f);
    ASSERT_TRUE (g.textToValue ("1.5 kHz", cell, &warning));
    EXPECT_NEAR (hzAt (unitOf (cell, false)), 1500.0, 3.0);
    EXPECT_TRUE (warning.isEmpty());
    ASSERT_TRUE (g.textToValue ("440", cell, nullptr)) << "a bare number goes through the target's own parser";
    EXPECT_NEAR (hzAt (unitOf (cell, false)), 440.0, 0.5);

    cell = 0.25f;
    // fromText would accept both texts, so the grid itself refuses them: dB does not match a
    // display in Hz, and "loud" holds no number.
    EXPECT_FALSE (g.textToValue ("3 dB", cell, &warning));
    EXPECT_FALSE (g.textToValue ("loud", cell, &warning));
    EXPECT_EQ (cell, 0.25f) << "a refused text writes nothing";

    // Reaching only 100 Hz .. 1 kHz: 5 kHz is clamped and the warning names both.
    const double lo = xOfHz (100.0), hi = xOfHz (1000.0);
    auto part = continuousGrid (route (hi - lo), frequencyModel (lo), 8);
    // Out of reach is not a refusal: the call returns true, writes the nearest end of the reach
    // and explains it in the warning.
    ASSERT_TRUE (part.textToValue ("5 kHz", cell, &warning));
    EXPECT_FLOAT_EQ (cell, 1.0f);
    EXPECT_TRUE (warning.startsWith ("OUT OF REACH AT THIS DEPTH: ")) << warning;
    EXPECT_TRUE (warning.contains (" CLAMPED TO ")) << warning;
}

TEST (SeqGridContinuous, TypedValueAtDepthZeroIsRefusedNotNaN)
{
    // At depth 0 all cells give the same target, so turning a value back into a cell would divide
    // by 0. The function is still present and has to refuse, leaving cell as it was.
    auto g = continuousGrid (route (0.0), frequencyModel (0.3), 8);
    EXPECT_TRUE (g.rows.empty());
    ASSERT_TRUE ((bool) g.textToValue);
    float cell = 0.5f;
    EXPECT_FALSE (g.textToValue ("1 kHz", cell, nullptr));
    EXPECT_FALSE (g.textToValue ("20%", cell, nullptr));
    EXPECT_EQ (cell, 0.5f);
}
