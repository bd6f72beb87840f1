/*
 * Feeds note starts and live-voice figures into a modulation context and compares its global
 * readings with worked values. A helper builds the context in a fixed order: prepare, note starts,
 * then one long update that lets the smoothing finish. A second test drives the update in short
 * steps, to see the ramp itself.
 */
#include "processor/block/ControllerTable.h"
#include "processor/block/ModContext.h"

#include <gtest/gtest.h>

#include <vector>

using veskblock::ModContext;

namespace
{
enum Selection { poly = 7, noteCount = 8, alt = 9, chord = 10, density = 11, lastNote = 12 };

/** A context after note starts at these times, with its ramps run out. */
ModContext afterNotes (const std::vector<std::pair<int, double>>& starts, int live = 0, int highest = 0, int lowest = 0)
{
    ModContext c;
    c.prepare (48000.0);
    for (const auto& [note, time] : starts)
        c.notes.noteStarted (note, time);
    // At 48 kHz, 48000 samples are one second, far beyond POLY's 20 ms ramp, so the readings are
    // compared at their targets.
    c.update (live, highest, lowest, 48000);
    return c;
}
} // namespace

TEST (ModContext, GlobalReadingsOfTheVoicesAndNotes)
{
    const veskblock::ControllerTable controllers;
    const auto read = [&] (const ModContext& c, int selection) { return c.globalValue (selection, 1, controllers); };

    EXPECT_FLOAT_EQ (read (afterNotes ({ { 60, 0.0 }, { 62, 0.00005 } }), density), 1.0f) << "two starts at once";
    // The gaps between starts are counted, not the starts: one gap in 0.5 s is 2 per second, and
    // 15 per second reads full.
    EXPECT_NEAR (read (afterNotes ({ { 60, 0.0 }, { 62, 0.5 } }), density), 2.0f / 15.0f, 1.0e-5f);
    std::vector<std::pair<int, double>> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back ({ 60, i / 7.0 });
    EXPECT_NEAR (read (afterNotes (eight), density), 7.0f / 15.0f, 1.0e-5f) << "eight over one second";
    EXPECT_EQ (read (afterNotes ({ { 60, 0.0 } }), density), 0.0f) << "one start has no rate";

    EXPECT_FLOAT_EQ (read (afterNotes ({}, 20, 80, 40), poly), 1.0f) << "20 voices read full";
    EXPECT_FLOAT_EQ (read (afterNotes ({}, 3, 67, 60), poly), 3.0f / 16.0f);
    EXPECT_EQ (read (afterNotes ({}, 1, 60, 60), chord), 0.0f) << "one voice is no chord";
    EXPECT_FLOAT_EQ (read (afterNotes ({}, 2, 108, 36), chord), 1.0f) << "a span beyond 48 is clamped";

    EXPECT_EQ (read (afterNotes ({}), lastNote), 0.0f) << "before any note";
    EXPECT_FLOAT_EQ (read (afterNotes ({ { 96, 0.0 } }), lastNote), 1.0f);
    EXPECT_FLOAT_EQ (read (afterNotes ({ { 60, 0.0 } }), alt), 1.0f) << "the first note reads +1";
    EXPECT_FLOAT_EQ (read (afterNotes ({ { 60, 0.0 }, { 61, 0.1 } }), alt), -1.0f);
    // The count wraps at 8 and is divided by 7, so two notes read 2/7 and eight read 0.
    EXPECT_FLOAT_EQ (read (afterNotes ({ { 60, 0.0 }, { 61, 0.1 } }), noteCount), 2.0f / 7.0f);
    EXPECT_EQ (read (afterNotes (eight), noteCount), 0.0f) << "NOTE CT counts modulo 8";
}

TEST (ModContext, ReadingsRampOverTheirSmoothingTime)
{
    ModContext c;
    c.prepare (1000.0);
    // Sixteen voices make the target 1, so half of the ramp reads 0.5.
    c.update (16, 60, 60, 10); // 10 of POLY's 20 ms
    EXPECT_NEAR (c.poly.current, 0.5f, 1.0e-5f);
    c.update (16, 60, 60, 10);
    EXPECT_FLOAT_EQ (c.poly.current, 1.0f);
}
