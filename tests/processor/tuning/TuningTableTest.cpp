/*
 * Builds 128-key frequency tables from scale and keyboard map texts, compares them with
 * frequencies worked out by formula, and then tests the publisher that hands finished tables out.
 * A blank text stands for the default, so a test can vary the scale or the map alone. A failed
 * build leaves the caller's table as it was, and the publisher takes a new slot only when the
 * contents differ.
 */
#include "processor/tuning/TuningTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesktuning;

namespace
{
// For texts that should be valid. A failure is recorded with its error, but the calling test
// carries on with the table as constructed.
Table build (const juce::String& scl, const juce::String& kbm)
{
    Table t;
    juce::String error;
    EXPECT_TRUE (buildFromText (scl, kbm, t, error)) << error;
    return t;
}

juce::String equalScale (int steps)
{
    juce::String s = "equal\n" + juce::String (steps) + "\n";
    // Six decimals put a dot in every line, so each reads as cents and not as a ratio. With 19
    // steps the first is 63.157895 and the last, the period, is 1200.
    for (int k = 1; k <= steps; ++k)
        s << juce::String (1200.0 * k / steps, 6) << "\n";
    return s;
}
} // namespace

TEST (TuningTable, BlankTextsGiveStandardTwelveTet)
{
    const auto t = build ("  \n", "\t");
    EXPECT_TRUE (t.standard);
    EXPECT_FALSE (t.hasUnmapped);
    EXPECT_DOUBLE_EQ (t.hz[69], 440.0);
    for (int n = 0; n < 128; ++n)
        EXPECT_TRUE (t.mapped[(size_t) n]);
}

TEST (TuningTable, TwelveHundredCentStepsMatchTwelveTetButAreNotStandard)
{
    const auto t = build (equalScale (12), {});
    EXPECT_FALSE (t.standard);
    for (int n = 0; n < 128; ++n)
        EXPECT_NEAR (t.hz[(size_t) n], Table::twelveTetHz (n), 1e-9 * Table::twelveTetHz (n)) << n;
}

TEST (TuningTable, NineteenStepScaleIsLaidOutFromMiddleC)
{
    const auto t = build (equalScale (19), {});
    // Without a map, key 60 is degree 0. Keys 79 and 41 lie 19 keys above and below it, one whole
    // period each way.
    EXPECT_DOUBLE_EQ (t.hz[60], 261.6255653005986);
    EXPECT_NEAR (t.hz[79], 2.0 * 261.6255653005986, 1e-6);
    EXPECT_NEAR (t.hz[61], 261.6255653005986 * std::pow (2.0, 1.0 / 19.0), 1e-6);
    EXPECT_NEAR (t.hz[41], 261.6255653005986 / 2.0, 1e-6); // negative degrees repeat the period
}

TEST (TuningTable, KeyboardMapLeavesKeysOutsideItsRangeUnmapped)
{
    // Map only notes 48..72 through standard 12-TET, reference 69 = 432 Hz.
    const auto t = build ({}, "0\n48\n72\n60\n69\n432\n0\n");
    EXPECT_TRUE (t.hasUnmapped);
    EXPECT_FALSE (t.standard);
    for (int n = 0; n < 128; ++n)
    {
        // Keys outside the range still hold a usable frequency, plain 12-TET at 440 Hz and not at
        // the map's 432.
        const bool inside = n >= 48 && n <= 72;
        EXPECT_EQ (t.mapped[(size_t) n], inside) << n;
        if (inside)
            EXPECT_NEAR (t.hz[(size_t) n], 432.0 * std::pow (2.0, (n - 69) / 12.0), 1e-9) << n;
        else
            EXPECT_DOUBLE_EQ (t.hz[(size_t) n], Table::twelveTetHz (n)) << n;
    }
}

TEST (TuningTable, MappingWithHolesRepeatsPerOctaveDegree)
{
    // Five keys per repetition over a 12-TET scale; key 3 of each is silent.
    const auto t = build ({}, "5\n0\n127\n60\n60\n261.6255653005986\n12\n0\n2\n4\nx\n7\n");
    // Key 62 is two keys above the middle note 60, so it takes entry 2, which is degree 4 and
    // sounds as note 64.
    EXPECT_NEAR (t.hz[62], Table::twelveTetHz (64), 1e-9);
    EXPECT_FALSE (t.mapped[63]);
    EXPECT_NEAR (t.hz[64], Table::twelveTetHz (67), 1e-9);
    EXPECT_NEAR (t.hz[65], Table::twelveTetHz (72), 1e-9); // next repetition, 12 degrees up
    EXPECT_NEAR (t.hz[59], Table::twelveTetHz (55), 1e-9); // previous repetition, entry 4 = 7 degrees
    EXPECT_FALSE (t.mapped[58]);
}

TEST (TuningTable, UnmappedReferenceFailsAndLeavesOutputAlone)
{
    // The first map refers to key 50, below its range of 60 to 72; the second has a single silent
    // entry that repeats over all keys, its reference included.
    for (auto* kbm : { "0\n60\n72\n60\n50\n440\n0\n", "1\n0\n127\n60\n60\n440\n0\nx\n" })
    {
        Table t;
        t.hz[5] = 123.0;
        juce::String error;
        EXPECT_FALSE (buildFromText ({}, kbm, t, error));
        EXPECT_EQ (error, "The keyboard map's reference note is itself unmapped.");
        EXPECT_DOUBLE_EQ (t.hz[5], 123.0);
    }
}

TEST (TuningTable, FrequenciesAreClampedToTheAudibleRange)
{
    // One step of 12000 cents: every degree is ten octaves.
    const auto t = build ("wide\n1\n12000.0\n", {});
    // Unclamped, key 61 would be 1024 times 261.6 Hz, about 267905 Hz, and key 59 about 0.26 Hz.
    EXPECT_DOUBLE_EQ (t.hz[61], 20000.0);
    EXPECT_DOUBLE_EQ (t.hz[59], 1.0);
}

TEST (TuningTable, PublisherSkipsIdenticalTablesAndCyclesEightSlots)
{
    TablePublisher pub;
    const Table* first = &pub.current();
    Table same;
    same.setTwelveTet();
    // A new publisher already holds 12-TET in slot 0, so this table is no change.
    EXPECT_FALSE (pub.publishIfChanged (same));
    EXPECT_EQ (pub.slotIndex(), 0);

    std::vector<const Table*> seen { first };
    for (int k = 1; k <= 8; ++k)
    {
        Table t;
        t.setTwelveTet();
        t.standard = false;
        // A different value each round, because a table equal to the current one would not be
        // published.
        t.hz[0] = k;
        ASSERT_TRUE (pub.publishIfChanged (t));
        EXPECT_DOUBLE_EQ (pub.current().hz[0], k);
        EXPECT_FALSE (pub.isStandard());
        seen.push_back (&pub.current());
    }
    // The eighth publication after a slot is the first to reuse it.
    EXPECT_EQ (seen[8], seen[0]);
    // A pointer to a table therefore stays good through seven further publications.
    for (int k = 1; k < 8; ++k)
        EXPECT_NE (seen[(size_t) k], seen[0]);

    Table nan = pub.current();
    nan.hz[3] = std::nan ("");
    EXPECT_TRUE (pub.publishIfChanged (nan));
    EXPECT_TRUE (pub.publishIfChanged (nan)); // NaN never equals itself
}
