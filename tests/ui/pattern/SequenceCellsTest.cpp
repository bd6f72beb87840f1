// The SEQUENCE window's cell tools, grids and texts as plain functions: the
// rotations and mirror with their levels, the tools' random stream, the
// clipboard, the value grid lines, the percentage text and the time lines.
#include "ui/pattern/SequenceCells.h"
#include "ui/pattern/SequenceTimeLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
using namespace veskseq;

Cells withValues (std::initializer_list<float> values, std::initializer_list<float> probs = {})
{
    Cells cells;
    int i = 0;
    for (const float v : values)
        cells.value[(size_t) i++] = v;
    i = 0;
    for (const float p : probs)
        cells.prob[(size_t) i++] = p;
    return cells;
}
} // namespace

TEST (SequenceCells, ShiftsRotateTheRangeWithTheirProbabilitiesAndLeaveTheRestAlone)
{
    struct Case
    {
        int direction;
        std::array<float, 4> values, probs;
    };
    const Case cases[] = {
        { -1, { 0.02f, 0.03f, 0.04f, 0.01f }, { 0.2f, 0.3f, 0.4f, 0.1f } },
        { +1, { 0.04f, 0.01f, 0.02f, 0.03f }, { 0.4f, 0.1f, 0.2f, 0.3f } },
        { 0, { 0.01f, 0.02f, 0.03f, 0.04f }, { 0.1f, 0.2f, 0.3f, 0.4f } },
    };
    for (const auto& c : cases)
    {
        auto cells = withValues ({ 0.01f, 0.02f, 0.03f, 0.04f, 0.5f }, { 0.1f, 0.2f, 0.3f, 0.4f, 0.9f });
        shiftCells (cells, { 0, 3 }, c.direction);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ (cells.value[i], c.values[i]) << "direction " << c.direction << " cell " << i;
            EXPECT_FLOAT_EQ (cells.prob[i], c.probs[i]) << "direction " << c.direction << " cell " << i;
        }
        EXPECT_FLOAT_EQ (cells.value[4], 0.5f);
        EXPECT_FLOAT_EQ (cells.prob[4], 0.9f);
    }

    // A one-cell range and an empty range stay as they are.
    const auto start = withValues ({ 0.1f, 0.2f, 0.3f });
    for (const CellRange range : { CellRange { 1, 1 }, CellRange { 2, 1 } })
    {
        auto cells = start;
        shiftCells (cells, range, -1);
        shiftCells (cells, range, 1);
        reverseCells (cells, range);
        EXPECT_EQ (cells, start);
    }
}

TEST (SequenceCells, ReverseSwapsPairsInwardsAndInvertMirrorsOntoTheLevels)
{
    auto cells = withValues ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f }, { 1.0f, 0.5f, 0.0f, 0.25f, 0.75f });
    reverseCells (cells, { 0, 4 });
    EXPECT_EQ (cells, withValues ({ 0.5f, 0.4f, 0.3f, 0.2f, 0.1f }, { 0.75f, 0.25f, 0.0f, 0.5f, 1.0f }));

    struct Case
    {
        float value, centre;
        std::vector<float> levels;
        float expected;
    };
    const Case cases[] = {
        { 0.25f, 0.0f, {}, -0.25f },
        { 0.3f, 0.0f, valueGridLines (grid4), -0.5f },  // -0.3 lands on the nearest of the five lines
        { 0.25f, 0.0f, valueGridLines (grid4), -0.5f }, // -0.25 is as near to -0.5 as to 0: the earlier level wins
        { 0.2f, 0.4f, {}, 0.6f },                       // mirrored around the middle of target rows
        { -0.9f, 0.4f, {}, 1.0f },                      // and clamped
    };
    for (const auto& c : cases)
    {
        auto one = withValues ({ c.value }, { 0.35f });
        invertCells (one, { 0, 0 }, c.centre, c.levels);
        EXPECT_FLOAT_EQ (one.value[0], c.expected) << c.value << " around " << c.centre;
        EXPECT_FLOAT_EQ (one.prob[0], 0.35f);
    }
}

TEST (SequenceCells, TheRandomStreamIsXorshiftStarWithTwoWarmUpSteps)
{
    Xorshift one (1);
    EXPECT_DOUBLE_EQ (one.next(), 0.7258461452833668);
    EXPECT_DOUBLE_EQ (one.next(), 0.303529299965799);
    EXPECT_DOUBLE_EQ (one.next(), 0.056176763098259475);

    // Seed 0 would stay 0 for ever; it stands for the golden-ratio constant.
    Xorshift zero (0), golden (0x9E3779B97F4A7C15ull);
    EXPECT_DOUBLE_EQ (zero.next(), 0.6573173557412489);
    EXPECT_DOUBLE_EQ (golden.next(), 0.6573173557412489);
    EXPECT_DOUBLE_EQ (zero.next(), 0.48996040400604546);

    // One draw per cell, in ascending order: the first cell gets the first draw.
    Cells cells;
    randomizeValues (cells, { 3, 5 }, {}, 1);
    EXPECT_FLOAT_EQ (cells.value[3], (float) (2.0 * 0.7258461452833668 - 1.0));
    EXPECT_FLOAT_EQ (cells.value[4], (float) (2.0 * 0.303529299965799 - 1.0));
    EXPECT_FLOAT_EQ (cells.value[2], 0.0f);
    EXPECT_FLOAT_EQ (cells.value[6], 0.0f);
}

TEST (SequenceCells, RandomProbabilitiesAreWholeFivePercentStepsAndRandomValuesKeepToTheLevels)
{
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed < 40; ++seed)
    {
        Cells cells = withValues ({ 0.7f });
        randomizeProb (cells, { 0, 63 }, seed * 7919);
        EXPECT_FLOAT_EQ (cells.value[0], 0.7f);
        for (const float p : cells.prob)
        {
            const float twentieths = p * 20.0f;
            EXPECT_NEAR (twentieths, std::round (twentieths), 1e-4f);
            EXPECT_GE (p, 0.05f - 1e-6f);
            EXPECT_LE (p, 1.0f);
            seen.insert ((int) std::lround (twentieths));
        }
    }
    EXPECT_EQ (seen.size(), 20u); // 5 % up to 100 %, all of them reached

    const auto tenths = valueGridLines (gridTenPercent);
    ASSERT_EQ (tenths.size(), 21u);
    Cells snapped;
    randomizeValues (snapped, { 0, 63 }, tenths, 12345);
    for (const float v : snapped.value)
        EXPECT_NEAR (v * 10.0f, std::round (v * 10.0f), 1e-4f) << v;

    // A single level needs no draws: every cell of the range takes it.
    Cells single;
    randomizeValues (single, { 2, 4 }, { 0.25f }, 99);
    EXPECT_EQ (single, withValues ({ 0.0f, 0.0f, 0.25f, 0.25f, 0.25f }));
}

TEST (SequenceCells, AClipHoldsTheRangeAndAPasteStopsAtItsEnd)
{
    auto cells = withValues ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f }, { 0.5f });
    const auto clip = makeClip (cells, { 0, 7 });
    EXPECT_EQ (clip.count, 8);
    EXPECT_FLOAT_EQ (clip.value[7], 0.8f);
    EXPECT_FLOAT_EQ (clip.prob[0], 0.5f);
    EXPECT_FLOAT_EQ (clip.value[8], 0.0f);
    EXPECT_FLOAT_EQ (clip.prob[8], 1.0f);
    EXPECT_EQ (makeClip (cells, { 4, 3 }).count, 0);

    // LENGTH 8, a selection from cell 6: cells 6 and 7 only.
    auto target = Cells();
    pasteClip (target, clip, 6, std::min (8, 6 + clip.count));
    EXPECT_FLOAT_EQ (target.value[5], 0.0f);
    EXPECT_FLOAT_EQ (target.value[6], 0.1f);
    EXPECT_FLOAT_EQ (target.prob[6], 0.5f);
    EXPECT_FLOAT_EQ (target.value[7], 0.2f);
    EXPECT_FLOAT_EQ (target.value[8], 0.0f);

    clearCells (cells, { 0, 1 });
    EXPECT_FLOAT_EQ (cells.value[0], 0.0f);
    EXPECT_FLOAT_EQ (cells.prob[0], 1.0f);
    EXPECT_FLOAT_EQ (cells.value[2], 0.3f);
}

TEST (SequenceCells, ValueGridsAndPercentTexts)
{
    const std::pair<int, size_t> sizes[] = { { gridOff, 0 }, { grid4, 5 },  { grid8, 9 },          { grid12, 13 },
                                             { grid16, 17 }, { grid24, 25 }, { gridTenPercent, 21 }, { gridTarget, 0 } };
    for (const auto& [grid, size] : sizes)
    {
        const auto lines = valueGridLines (grid);
        ASSERT_EQ (lines.size(), size) << "grid " << grid;
        if (size > 0)
        {
            EXPECT_FLOAT_EQ (lines.front(), -1.0f);
            EXPECT_FLOAT_EQ (lines.back(), 1.0f);
        }
    }
    EXPECT_FLOAT_EQ (valueGridLines (grid4)[1], -0.5f);

    const std::pair<float, const char*> texts[] = { { 1.0f, "+100%" }, { -0.5f, "-50%" }, { 0.0f, "0%" },
                                                    { 0.125f, "+13%" }, { -0.125f, "-13%" }, { 0.004f, "0%" } };
    for (const auto& [value, text] : texts)
        EXPECT_EQ (percentText (value), text) << value;
}

TEST (SequenceCells, TypedNumbersArePlainDecimalsOnly)
{
    const std::pair<const char*, double> good[] = { { "50", 50.0 }, { "-30", -30.0 }, { "+7", 7.0 }, { ".5", 0.5 }, { "5.", 5.0 }, { "250", 250.0 } };
    for (const auto& [text, expected] : good)
    {
        double value = 0.0;
        EXPECT_TRUE (parseDecimal (text, value)) << text;
        EXPECT_DOUBLE_EQ (value, expected) << text;
    }
    for (const char* bad : { "", "abc", "-", ".", "nan", "inf", "-inf", "0x10", "1e2", "5..", "+-5", "5a", "1.2.3" })
    {
        double value = 42.0;
        EXPECT_FALSE (parseDecimal (bad, value)) << bad;
    }
}

TEST (SequenceTimeLines, BeatsAndBarsFollowTheSyncDivisionAndTheTimeSignature)
{
    // 1/16 cells: a quarter note every 4 cells, a 4/4 bar every 16.
    const auto beats = timeLines (1, 0.25, 4, 4, 16);
    ASSERT_EQ (beats.size(), 5u);
    EXPECT_DOUBLE_EQ (beats[1].pos, 4.0);
    EXPECT_TRUE (beats[0].bar);
    EXPECT_FALSE (beats[1].bar);
    EXPECT_TRUE (beats[4].bar);
    const auto bars = timeLines (2, 0.25, 4, 4, 32);
    ASSERT_EQ (bars.size(), 3u);
    EXPECT_DOUBLE_EQ (bars[1].pos, 16.0);

    // Steps: one line per cell, every fourth one stronger.
    const auto steps = timeLines (0, 0.25, 4, 4, 16);
    ASSERT_EQ (steps.size(), 17u);
    EXPECT_TRUE (steps[4].bar);
    EXPECT_FALSE (steps[5].bar);

    // Cells longer than 4 quarters make a beat shorter than a quarter cell: STEPS lines instead.
    EXPECT_EQ (timeLines (1, 4.5, 4, 4, 16).size(), 17u);
    EXPECT_DOUBLE_EQ (timeLines (1, 4.0, 4, 4, 16)[1].pos, 0.25); // exactly a quarter cell: still beats
    EXPECT_DOUBLE_EQ (timeLines (2, 16.0, 4, 4, 16)[1].pos, 0.25); // in 4/4 BARS falls back only above 16
    EXPECT_EQ (timeLines (2, 17.0, 4, 4, 16).size(), 17u);
    // Without a musical length only STEPS exist.
    EXPECT_EQ (timeLines (2, 0.0, 4, 4, 32).size(), 33u);

    // 6/8 with 1/16 cells: a bar of three quarters, every third beat a bar line.
    const auto sixEight = timeLines (1, 0.25, 6, 8, 48);
    std::vector<int> labels;
    for (size_t i = 0; i < 9; ++i)
        labels.push_back (timeLineLabel (sixEight[i], 1, 0.25, 6, 8));
    EXPECT_EQ (labels, (std::vector<int> { 1, 2, 3, 2, 2, 3, 3, 2, 3 }));
    EXPECT_TRUE (sixEight[3].bar);
    EXPECT_FALSE (sixEight[4].bar);
}
