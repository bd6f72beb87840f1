/*
 * Checks how a routing, addressed by a slot and a second index, reshapes its value through a VALUE
 * curve, a TIME gain or both. The tests assign curve texts to a heap-built RoutingRemaps and read
 * the effect back through remap. Curves sit in pools of fixed size, so the tests also fill them,
 * free entries and watch which index is handed out next. Gains driven by the clock or by another
 * slot are refreshed by updateTimeGains, after the slot phases they read have been set.
 */
#include "engine/modulation/RoutingRemaps.h"

#include <gtest/gtest.h>

#include <memory>

using veskmod::RoutingRemaps;
using veskremaptime::Cfg;

namespace
{
// The texts list points as position,value pairs. identity returns its position, inverse returns 1
// minus it and half is 0.5 throughout, so a result tells which curve was read.
const juce::String identity = "N 0,0 1,1 | 0 | 1";
const juce::String inverse = "N 0,1 1,0 | 0 | 1";
const juce::String half = "N 0,0.5 1,0.5 | 0 | 1";

// num and den give the synced cycle length; callers that turn sync off set rate themselves.
Cfg timeCfg (const juce::String& curve, bool sync = true, int num = 1, int den = 1)
{
    Cfg c;
    c.timeOn = true;
    c.timeModel = curve;
    c.sync = sync;
    c.num = num;
    c.den = den;
    return c;
}
} // namespace

TEST (RoutingRemaps, ValueCurvesReshapeTheSlotValue)
{
    auto remaps = std::make_unique<RoutingRemaps>();
    EXPECT_EQ (remaps->remap (0, 5, 0.3f, false), 0.3f) << "no curve: unchanged";

    ASSERT_TRUE (remaps->assignValue (0, 5, identity));
    for (const float x : { 0.0f, 0.25f, 0.7f, 1.0f })
        EXPECT_NEAR (remaps->remap (0, 5, x, false), x, 1.0e-5f);
    // A bipolar value goes to curve position (x + 1) / 2 and comes back as 2y - 1, so -0.4 passes
    // through position 0.3 and must return unchanged.
    for (const float x : { -1.0f, -0.4f, 0.6f, 1.0f })
        EXPECT_NEAR (remaps->remap (0, 5, x, true), x, 1.0e-5f);

    ASSERT_TRUE (remaps->assignValue (0, 5, inverse));
    EXPECT_NEAR (remaps->remap (0, 5, 0.25f, false), 0.75f, 1.0e-5f);
    EXPECT_NEAR (remaps->remap (0, 5, 1.0f, true), -1.0f, 1.0e-5f) << "x = 1 reads the last point";
    EXPECT_NEAR (remaps->remap (0, 5, -1.0f, true), 1.0f, 1.0e-5f) << "x = -1 reads the first point";
    EXPECT_NEAR (remaps->remap (0, 5, std::nanf (""), false), 1.0f, 1.0e-5f) << "not a number reads position 0";
    EXPECT_NEAR (remaps->remap (0, 6, 0.25f, false), 0.25f, 1.0e-6f) << "other routings are untouched";

    // True although the text holds no curve: the result tells whether the pool could serve the
    // request, not whether the text was readable.
    EXPECT_TRUE (remaps->assignValue (0, 5, "not a curve"));
    EXPECT_EQ (remaps->valueIndex (0, 5), -1) << "an unreadable text removes the curve";
}

TEST (RoutingRemaps, AFullPoolRefusesAndKeepsEveryLiveCurve)
{
    auto remaps = std::make_unique<RoutingRemaps>();
    // The pool holds 96 entries, so i / 569 stays 0 and i % 569 is i: the routings taken are (0,
    // 0) to (0, 95).
    for (int i = 0; i < veskmod::remapPoolSize; ++i)
        ASSERT_TRUE (remaps->assignValue (i / 569, i % 569, inverse)) << i;

    EXPECT_FALSE (remaps->assignValue (5, 100, identity)) << "the 97th curve";
    EXPECT_EQ (remaps->valueIndex (5, 100), -1);
    // A routing that has a curve can still redraw it (a live edit every tick):
    // the new curve is written beside the old, which is released after the switch.
    EXPECT_TRUE (remaps->assignValue (0, 3, half)) << "a new curve for a routing that has one";
    EXPECT_NEAR (remaps->remap (0, 3, 0.25f, false), 0.5f, 1.0e-5f);
    EXPECT_TRUE (remaps->assignValue (0, 3, inverse)) << "and again, through the entry the last one left";
    EXPECT_NEAR (remaps->remap (0, 3, 0.25f, false), 0.75f, 1.0e-5f);
    EXPECT_FALSE (remaps->hasFreeValueCurve());
    EXPECT_FALSE (remaps->assignValue (5, 101, identity)) << "still no room for a new routing's curve";
    // Routing (0, 3) is back on inverse, so 0.75 fits the whole pool and would expose an entry
    // that a refused or repeated assignment had overwritten.
    for (int i = 0; i < veskmod::remapPoolSize; ++i)
        ASSERT_NEAR (remaps->remap (i / 569, i % 569, 0.25f, false), 0.75f, 1.0e-5f) << i;

    remaps->free (0, 7);
    EXPECT_TRUE (remaps->assignValue (5, 100, identity)) << "a freed entry is taken again";
    EXPECT_NEAR (remaps->remap (5, 100, 0.25f, false), 0.25f, 1.0e-5f);

    // TIME curves: the settings are stored even when the pool refuses the curve.
    for (int i = 0; i < veskmod::remapPoolSize; ++i)
        ASSERT_TRUE (remaps->assignTime (i / 569, i % 569, timeCfg (half)));
    auto wanted = timeCfg (half, false);
    wanted.rate = 3.0f;
    EXPECT_FALSE (remaps->assignTime (6, 1, wanted));
    EXPECT_EQ (remaps->timeIndex (6, 1), -1);
    EXPECT_TRUE (remaps->timeCfg (6, 1) == wanted.normalized());
    EXPECT_EQ (remaps->timeRemapCount(), veskmod::remapPoolSize);
}

TEST (RoutingRemaps, AnEntryReleasedDuringABlockWaitsForTheBlockToEnd)
{
    auto remaps = std::make_unique<RoutingRemaps>();
    for (int i = 0; i < veskmod::remapPoolSize; ++i)
        ASSERT_TRUE (remaps->assignValue (0, i, inverse)) << i;
    // A fresh pool hands out indices from 0 up. The rest of the test relies on this to tell the
    // two released entries apart.
    ASSERT_EQ (remaps->valueIndex (0, 1), 1);
    ASSERT_EQ (remaps->valueIndex (0, 2), 2);

    // The lower entry, 1, is the one released inside the block. If it were reusable at once, a
    // search from the low end would meet it first, so getting 2 below proves that it was held
    // back.
    remaps->free (0, 2); // between blocks: free at once
    remaps->blockBegins();
    remaps->free (0, 1); // a running block may still read it

    ASSERT_TRUE (remaps->assignValue (5, 100, identity));
    EXPECT_EQ (remaps->valueIndex (5, 100), 2) << "the search passes over the entry the block may hold";

    remaps->blockEnds();
    ASSERT_TRUE (remaps->assignValue (5, 101, half));
    EXPECT_EQ (remaps->valueIndex (5, 101), 1) << "free again once the block has ended";
    EXPECT_NEAR (remaps->remap (5, 101, 0.9f, false), 0.5f, 1.0e-5f);
}

TEST (RoutingRemaps, TimeSettingsAreNormalised)
{
    Cfg both;
    both.both = true;
    both.firstKey = true;
    const auto n = both.normalized();
    EXPECT_TRUE (n.timeOn) << "BOTH uses the TIME curve";
    EXPECT_FALSE (n.firstKey) << "FIRST KEY needs a retrigger";

    Cfg offFlat;
    // The padding has to be trimmed and the num of 3 dropped, or the comparison with a default Cfg
    // fails.
    offFlat.timeModel = juce::String ("  ") + veskremaptime::defaultTimeCurve + " ";
    offFlat.num = 3;
    EXPECT_TRUE (offFlat.normalized() == Cfg {}) << "VALUE mode with the flat curve is the default";

    Cfg offDrawn = offFlat;
    offDrawn.timeModel = half;
    EXPECT_EQ (offDrawn.normalized().timeModel, half) << "a drawn curve survives while TIME is off";
}

TEST (RoutingRemaps, TimeCurvesMultiplyByTheirGain)
{
    auto remaps = std::make_unique<RoutingRemaps>();
    ASSERT_TRUE (remaps->assignValue (1, 10, inverse));

    ASSERT_TRUE (remaps->assignTime (1, 10, timeCfg (veskremaptime::defaultTimeCurve)));
    EXPECT_NEAR (remaps->remap (1, 10, 0.25f, false), 0.25f, 1.0e-5f)
        << "TIME mode: flat gain 1, the VALUE curve it still holds is ignored";

    auto withBoth = timeCfg (half);
    withBoth.both = true;
    ASSERT_TRUE (remaps->assignTime (1, 10, withBoth));
    // Refreshes the stored gain that remap multiplies in: inverse turns 0.25 into 0.75, and the
    // gain of 0.5 halves that to 0.375.
    remaps->updateTimeGains ({}, 0);
    EXPECT_NEAR (remaps->remap (1, 10, 0.25f, false), 0.5f * 0.75f, 1.0e-5f) << "BOTH: curve, then gain";

    auto own = timeCfg (identity);
    // The source is the routing's own slot, so remap takes the phase from its argument and needs
    // no updateTimeGains call. both is unset, which keeps the inverse VALUE curve out of the
    // result.
    own.sourceSlot = 1;
    ASSERT_TRUE (remaps->assignTime (1, 10, own));
    EXPECT_NEAR (remaps->remap (1, 10, 0.5f, true), 0.5f * 0.75f, 1.0e-5f)
        << "own slot: the gain is the curve at the value itself (bipolar 0.5 reads 0.75)";

    ASSERT_TRUE (remaps->assignTime (1, 10, Cfg {}));
    EXPECT_EQ (remaps->timeIndex (1, 10), -1);
    EXPECT_EQ (remaps->timeRemapCount(), 0);
}

TEST (RoutingRemaps, TimeGainFollowsTheClock)
{
    auto remaps = std::make_unique<RoutingRemaps>();
    // A ramp 0..1 reads its own phase.
    ASSERT_TRUE (remaps->assignTime (0, 20, timeCfg (identity, true, 1, 4)));   // one quarter note
    ASSERT_TRUE (remaps->assignTime (0, 21, timeCfg (identity, true, 0, 0)));   // 0/0 counts as 1/1: a bar
    auto seconds = timeCfg (identity, false);
    seconds.rate = 0.01f;                                                        // stored as 0.05 s
    ASSERT_TRUE (remaps->assignTime (0, 22, seconds));
    auto fromSlot = timeCfg (identity);
    fromSlot.sourceSlot = 3;
    ASSERT_TRUE (remaps->assignTime (0, 23, fromSlot));

    veskmod::TimeRemapClock clock;
    clock.sampleRate = 48000.0;
    clock.tempo = 120.0;
    clock.playing = true;
    clock.songPosition = 5.25;
    clock.freeSeconds = 0.01;
    // Must come before updateTimeGains, which reads it. The bipolar 0.5 becomes phase (0.5 + 1) /
    // 2 = 0.75.
    remaps->setSlotPhase (3, true, 0.5f, true);
    remaps->updateTimeGains (clock, 0);
    EXPECT_NEAR (remaps->timeGain (0, 20), 0.25f, 1.0e-3f) << "quarter notes restart with every beat";
    EXPECT_NEAR (remaps->timeGain (0, 21), 0.3125f, 1.0e-3f) << "1.25 quarter notes into a 4-quarter cycle";
    EXPECT_NEAR (remaps->timeGain (0, 22), 0.2f, 1.0e-3f) << "0.01 s of a 0.05 s cycle";
    EXPECT_NEAR (remaps->timeGain (0, 23), 0.75f, 1.0e-3f) << "the source slot's previous output is the phase";
    // For this slot-driven routing the reported phase is the curve position plus 1, while the gain
    // still reads the curve at 0.75.
    EXPECT_NEAR (remaps->timePhase (0, 23), 1.75f, 1.0e-3f);

    clock.playing = false;
    clock.freeBeats = 1.5;
    remaps->setSlotPhase (3, false, 0.5f, true);
    // 12000 samples at 48 kHz last 0.25 s, or 0.5 beats at 120 BPM. With freeBeats that makes 2
    // beats, 2 / 4 = 0.5 of a bar. Routing (0, 23) kept the 1/1 length from timeCfg, so its
    // fallback gives the same 0.5.
    remaps->updateTimeGains (clock, 12000); // a quarter of a second on: half a beat
    EXPECT_NEAR (remaps->timeGain (0, 21), 0.5f, 1.0e-3f) << "stopped: 2 of the free counter's beats into a bar";
    EXPECT_NEAR (remaps->timeGain (0, 23), 0.5f, 1.0e-3f) << "an inactive source slot falls back to the clock";
}
