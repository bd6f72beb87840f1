/*
 * Plays steps through PlayStepHarness and compares the collected note times, pitches and
 * velocities with values worked out by hand. A test sets params and lanes and presses keys before
 * start, which passes the settings to the engine and restarts it. Blocks and steps are both 4800
 * samples, so step n begins at n x 4800 plus its offset. Offs may fall in later blocks, which is
 * why idle often runs before offTime is asked.
 */
#include "play/PlayStepHarness.h"
#include "play/ScaleDegrees.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace VeskPlay;

namespace
{
constexpr int C = 60, E = 64, G = 67;
constexpr int stepSamples = PlayStepHarness::blockSize;
} // namespace

TEST (PlayEngineStep, RatchetsSplitTheStep)
{
    PlayStepHarness h;
    h.params.gate = 1.0f;
    h.lanes.ratchet.v[0] = 4;
    h.lanes.timbreA.v[0] = 0.3f;
    h.hold ({ C });
    h.start();
    h.step (100);
    ASSERT_EQ (h.engine.noteOnLog.count, 4); // every ratchet note carries the step's lane values
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (h.engine.noteOnLog.records[(size_t) j].offset, 100 + 1200 * j);
        EXPECT_EQ (h.engine.noteOnLog.records[(size_t) j].lanes.timbreA, 0.3f);
    }
    // The last ratchet strikes at 100 + 3600 = 3700 and ends 1140 samples later, at 4840, which is
    // in the next block.
    h.idle (1);
    const auto ons = h.noteOns();
    ASSERT_EQ (ons.size(), 4u);
    const double sub = stepSamples / 4.0;
    for (size_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ (ons[j].time, 100 + std::llround (sub * (double) j));
        // A full gate is cut to 0.95 of the 1200-sample ratchet, leaving 60 samples of silence
        // before the same note strikes again.
        EXPECT_EQ (h.offTime (C, ons[j].time) - ons[j].time, std::llround (0.95 * sub));
    }

    for (int ratchet : { 0, 9 }) // out-of-range ratchets act as 1 and 8
    {
        PlayStepHarness r;
        r.lanes.ratchet.v[0] = ratchet;
        r.hold ({ C });
        r.start();
        r.step();
        EXPECT_EQ (r.noteOns().size(), ratchet == 0 ? 1u : 8u);
    }
}

TEST (PlayEngineStep, GateIsClampedBetweenOnePercentAndTwoSteps)
{
    struct Case
    {
        float gateFactor, gate;
        std::int64_t length;
    };
    // The length is lane factor times gate, held between 0.01 and 2 steps: 0.5 gives 2400 samples,
    // 0.001 rises to 48 and 4.0 falls to 9600.
    const Case cases[] {
        { 1.0f, 0.5f, stepSamples / 2 },
        { 0.001f, 1.0f, std::llround (0.01 * stepSamples) },
        { 4.0f, 1.0f, 2 * stepSamples },
    };
    for (const auto& c : cases)
    {
        PlayStepHarness h;
        h.params.gate = c.gate;
        h.lanes.gate.v[0] = c.gateFactor;
        h.lanes.gate.gen = false;
        h.hold ({ C });
        h.start();
        h.step();
        h.idle (3);
        EXPECT_EQ (h.offTime (C, 0), c.length) << c.gateFactor << " x " << c.gate;
    }
}

TEST (PlayEngineStep, TieHoldsASoundingNoteAndIsSilentAfterAnEndedOne)
{
    for (const bool stillSounding : { true, false })
    {
        PlayStepHarness h;
        h.params.gate = stillSounding ? 1.5f : 0.5f;
        h.lanes.gate.gen = false;
        h.lanes.tie.length = 2;
        h.lanes.tie.v[1] = true;
        h.hold ({ C });
        h.start();
        h.steps (2);
        h.idle (3);
        ASSERT_EQ (h.noteOns().size(), 1u) << "the tied step strikes nothing";
        const auto gate = std::llround (h.params.gate * stepSamples);
        // A gate of 1.5 is still sounding at 4800, so the tie moves its off to 4800 + 7200 =
        // 12000. A gate of 0.5 ended at 2400 and stays ended.
        EXPECT_EQ (h.offTime (C, 0), stillSounding ? stepSamples + gate : gate);
    }
}

TEST (PlayEngineStep, SlideReachesPastTheNextStepStart)
{
    PlayStepHarness h;
    h.params.gate = 0.25f;
    h.lanes.slide.length = 2;
    h.lanes.slide.v[1] = true; // the step before a slide flag slides into it
    h.hold ({ C, E });
    h.start();
    h.steps (2);
    h.idle (1);
    // The quarter gate alone would end C at 1200; the slide holds it one sample into E so the two
    // overlap. E has no slide after it and ends at 6000.
    EXPECT_EQ (h.offTime (C, 0), stepSamples + 1);
    EXPECT_EQ (h.offTime (E, stepSamples), stepSamples + stepSamples / 4);
}

TEST (PlayEngineStep, ChancePreFreezesAndPostKeepsMoving)
{
    for (const int mode : { 0, chanceModePre })
    {
        PlayStepHarness h;
        h.params.chance = 0.0f;
        h.params.chancemode = mode;
        h.lanes.vel.length = 8;
        h.hold ({ C, E, G });
        h.start();
        h.steps (4);
        EXPECT_TRUE (h.events.empty());

        h.params.chance = 1.0f;
        h.step();
        const bool pre = mode == chanceModePre;
        // In pre mode the four failed steps moved nothing, so C and lane position 0 are still
        // next. Otherwise they used up C, E, G and C and lane positions 0 to 3, leaving E and 4.
        EXPECT_EQ (h.notesPlayed(), (std::vector<int> { pre ? C : E })) << "mode " << mode;
        EXPECT_EQ (h.engine.display.lanePositions[(size_t) LaneId::vel], pre ? 0 : 4);
    }
}

TEST (PlayEngineStep, RepeatsReplayPicksWithoutEvolving)
{
    PlayStepHarness h;
    h.params.repeats = 3;
    h.params.lock = 0.0f; // every new pick drifts the velocity lane
    h.params.drift = 1.0f;
    h.params.velmode = velModeFixed;
    h.params.velocity = 50;
    h.hold ({ C, E, G });
    h.start();
    h.steps (9);
    const auto ons = h.noteOns();
    ASSERT_EQ (ons.size(), 9u);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C, C, C, E, E, E, G, G, G }));
    bool drifted = false;
    for (size_t i = 0; i < 9; ++i)
    {
        // i - i % 3 is the first strike of each group of three: for i = 5 it is 3.
        EXPECT_EQ (ons[i].velocity, ons[i - i % 3].velocity) << "step " << i;
        drifted = drifted || ons[i].velocity != ons[0].velocity;
    }
    // Without this check the equal velocities above would also pass if the drift did nothing.
    EXPECT_TRUE (drifted);
}

TEST (PlayEngineStep, VelocityShaping)
{
    PlayStepHarness h;
    h.params.accentamt = 0.5f;
    h.lanes.vel.v[0] = 0.5f;
    h.lanes.vel.gen = false;
    h.lanes.accent.gen = false;
    h.lanes.accent.length = 2;
    h.lanes.accent.v[1] = true;
    h.hold ({ C }, 80);
    h.start();
    h.steps (2);
    const auto ons = h.noteOns();
    ASSERT_EQ (ons.size(), 2u);
    // The key velocity 80 times the lane's 0.5 gives 40; the accented 71.5 below rounds up to 72.
    EXPECT_EQ (ons[0].velocity, 40);
    EXPECT_EQ (ons[1].velocity, 72); // 40 + 0.5 x 63
    EXPECT_EQ (h.engine.stepOutputs.accent, 1.0f);
    // The accent raises the velocity but leaves the reported lane factor as it was.
    EXPECT_EQ (h.engine.stepOutputs.velocityFactor, 0.5f);
}

TEST (PlayEngineStep, ScaleQuantisesTheShapedNote)
{
    PlayStepHarness h;
    h.params.scale = (int) Scale::major;
    h.params.key = 0;
    h.lanes.transp.v[0] = 1; // 60 + 1 = 61 sounds as 60
    h.hold ({ C });
    h.start();
    h.step();
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { 60 }));
    EXPECT_EQ (h.engine.noteOnLog.count, 1);
    EXPECT_EQ (h.engine.noteOnLog.records[0].note, 60);
    EXPECT_EQ (h.engine.display.lastNote, 60);

    PlayStepHarness top; // the top note stays in range and in the scale
    top.params.scale = (int) Scale::minorPentatonic;
    top.params.key = 5;
    top.hold ({ 127 });
    top.start();
    top.step();
    // 128 is nearer to 127 but lies above the MIDI range, so the note goes down to 125.
    EXPECT_EQ (top.notesPlayed(), (std::vector<int> { 125 }));
}

TEST (PlayEngineStep, SilenceEndsSoundingNotesAndRestsTheOutputs)
{
    PlayStepHarness h;
    h.params.gate = 2.0f;
    h.lanes.timbreA.v[0] = 0.7f;
    h.hold ({ C });
    h.start();
    h.step();
    EXPECT_EQ (h.engine.stepOutputs.timbreA, 0.7f);

    h.params.silent = true;
    h.step (300);
    // The two-step gate would have ended at 9600; the silent step ends it at its own start, 4800 +
    // 300 = 5100.
    EXPECT_EQ (h.offTime (C, 0), stepSamples + 300);
    EXPECT_EQ (h.engine.stepOutputs.timbreA, 0.0f);
    EXPECT_EQ (h.noteOns().size(), 1u);
}

TEST (PlayEngineStep, StepsDoNotAllocate)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::randomWalk;
    h.params.chance = 0.8f;
    h.params.lock = 0.5f;
    h.params.rangeshape = (int) TransposeShape::randomDrift;
    h.params.range = 4;
    h.lanes.ratchet.length = 3;
    h.lanes.ratchet.v[1] = 4;
    h.lanes.slide.length = 2;
    h.lanes.slide.v[1] = true;
    h.hold ({ C, E, G });
    h.start();
    h.step(); // warms the buffers

    vesktest::allocations::Scope scope;
    for (int i = 0; i < 64; ++i)
    {
        // The engine is driven directly because the harness's step stores events in a growing
        // vector, whose allocations would be counted. Clearing a MidiBuffer keeps its storage.
        h.engine.synthOut.clear();
        h.engine.processStep (i % 100, h.params, h.pattern, h.lanes, h.block());
        h.engine.finishBlock (PlayStepHarness::blockSize);
    }
    h.engine.flushAllOffs (h.engine.synthOut, 0);
    h.engine.hardResetBookkeeping();
    EXPECT_EQ (scope.count(), 0u);
}

TEST (PlayEngineStep, ATieMatchesTheNoteAsItSounds)
{
    PlayStepHarness h; // 61 is outside C major and sounds as 60; the tie still holds it
    h.params.scale = (int) Scale::major;
    h.params.gate = 1.5f;
    h.lanes.gate.gen = false;
    h.lanes.tie.length = 2;
    h.lanes.tie.v[1] = true;
    h.hold ({ 61 });
    h.start();
    h.steps (2);
    h.idle (3);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { 60 }));
    // Compared as the held 61, the tie would find nothing sounding and the off would stay at 7200
    // instead of 12000.
    EXPECT_EQ (h.offTime (60, 0), stepSamples + std::llround (1.5 * stepSamples));
}
