#include "play/PlayStepHarness.h"
#include "play/ScaleDegrees.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace VeskPlay;

namespace
{
constexpr int C = 60, E = 64, G = 67;

std::vector<int> playOrder (NoteOrder order, const std::vector<int>& presses, int steps)
{
    PlayStepHarness h;
    h.params.order = (int) order;
    h.params.gate = 0.5f;
    h.hold (presses);
    h.start();
    h.steps (steps);
    return h.notesPlayed();
}
} // namespace

TEST (PlayEnginePicks, NoteOrdersOverAHeldTriad)
{
    struct Case
    {
        NoteOrder order;
        std::vector<int> presses;
        std::vector<int> expected;
    };
    const std::vector<Case> cases {
        { NoteOrder::up, { C, E, G }, { C, E, G, C, E, G } },
        { NoteOrder::down, { C, E, G }, { G, E, C, G, E, C } },
        { NoteOrder::upDownExclusive, { C, E, G }, { C, E, G, E, C, E, G, E } },
        { NoteOrder::upDownInclusive, { C, E, G }, { C, E, G, G, E, C, C, E, G } },
        { NoteOrder::downUp, { C, E, G }, { G, E, C, E, G, E, C, E } },
        { NoteOrder::converge, { C, E, G }, { C, G, E, C, G, E } },
        { NoteOrder::diverge, { C, E, G }, { E, G, C, E, G, C } },
        { NoteOrder::thumb, { C, E, G }, { C, E, C, G, C, E, C, G } },
        { NoteOrder::pinky, { C, E, G }, { G, C, G, E, G, C, G, E } },
        { NoteOrder::asPlayed, { G, C, E }, { G, C, E, G, C, E } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (playOrder (c.order, c.presses, (int) c.expected.size()), c.expected) << "order " << (int) c.order;
}

TEST (PlayEnginePicks, RandomOrdersStayOnTheHeldNotes)
{
    const auto noRepeat = playOrder (NoteOrder::randomNoRepeat, { C, E }, 32);
    ASSERT_EQ (noRepeat.size(), 32u);
    for (size_t i = 1; i < noRepeat.size(); ++i)
        ASSERT_NE (noRepeat[i], noRepeat[i - 1]) << "step " << i;

    for (auto order : { NoteOrder::random, NoteOrder::randomWalk })
    {
        const auto notes = playOrder (order, { C, E, G }, 64);
        const std::set<int> distinct (notes.begin(), notes.end());
        EXPECT_EQ (distinct, (std::set<int> { C, E, G })) << "order " << (int) order;
        if (order == NoteOrder::randomWalk)
            for (size_t i = 1; i < notes.size(); ++i)
                ASSERT_TRUE (notes[i] != G || notes[i - 1] != C) << "a walk moves one pool step at a time";
    }
}

TEST (PlayEnginePicks, ChordPlaysEveryNoteInEveryOctave)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::chord;
    h.params.octaves = 2;
    h.hold ({ C, E, G });
    h.start();
    h.step();
    const auto ons = h.noteOns();
    ASSERT_EQ (ons.size(), 6u);
    const std::vector<int> expected { C, E, G, C + 12, E + 12, G + 12 };
    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].note, expected[i]);
        EXPECT_EQ (ons[i].time, 0);
    }
}

TEST (PlayEnginePicks, OctaveSpanWithOrderAndAsOctaveLayers)
{
    PlayStepHarness withOrder;
    withOrder.params.octaves = 2;
    withOrder.hold ({ C, E });
    withOrder.start();
    withOrder.steps (5);
    EXPECT_EQ (withOrder.notesPlayed(), (std::vector<int> { C, E, C + 12, E + 12, C }));

    PlayStepHarness layers;
    layers.params.octaves = 3;
    layers.params.octorder = (int) OctaveOrder::upDown;
    layers.hold ({ C, E });
    layers.start();
    layers.steps (10);
    EXPECT_EQ (layers.notesPlayed(),
               (std::vector<int> { C, E, C + 12, E + 12, C + 24, E + 24, C + 12, E + 12, C, E }));
}

TEST (PlayEnginePicks, TranspositionMovesOnePassAtATime)
{
    PlayStepHarness h;
    h.params.range = 3;
    h.params.rangeshape = (int) TransposeShape::up;
    h.params.shift = 12;
    h.hold ({ C, E });
    h.start();
    h.steps (8);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C, E, C + 12, E + 12, C + 24, E + 24, C, E }));

    PlayStepHarness degrees; // shifts by scale degrees with the PLAY scale
    degrees.params.range = 2;
    degrees.params.shift = 1;
    degrees.params.shiftmode = true;
    degrees.params.scale = (int) Scale::major;
    degrees.hold ({ E });
    degrees.start();
    degrees.steps (2);
    EXPECT_EQ (degrees.notesPlayed(), (std::vector<int> { E, E + 1 }));
}

TEST (PlayEnginePicks, RndOnceRepeatsOneLevelUntilARestart)
{
    PlayStepHarness h;
    h.params.range = 8;
    h.params.rangeshape = (int) TransposeShape::randomOnce;
    h.params.shift = 1;
    h.hold ({ C }); // one note: every step ends a pass
    h.start();

    std::set<int> levelsAcrossRestarts;
    for (int restart = 0; restart < 6; ++restart)
    {
        h.events.clear();
        h.steps (12);
        const auto notes = h.notesPlayed();
        for (size_t i = 2; i < notes.size(); ++i)
            ASSERT_EQ (notes[i], notes[1]) << "restart " << restart << " step " << i;
        levelsAcrossRestarts.insert (notes[1]);
        h.engine.restart (h.params, h.lanes);
    }
    EXPECT_GT (levelsAcrossRestarts.size(), 1u) << "each restart draws the level anew";
}

TEST (PlayEnginePicks, PatternStepsClimbBeyondThePool)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::pattern;
    h.pattern.length = 6;
    h.pattern.evolve = false;
    const int indices[] { 0, 1, 2, 3, 4, -3 };
    for (int i = 0; i < 6; ++i)
        h.pattern.steps[(size_t) i].index = indices[i];
    h.hold ({ C, E, G });
    h.start();
    h.steps (6);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C, E, G, C + 12, E + 12, C }));

    h.pattern.wrap = false; // without wrap an index past the pool sticks to the top key
    h.start();
    h.events.clear();
    h.steps (5);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C, E, G, G, G }));
}

TEST (PlayEnginePicks, SeqStepsAreOffsetsFromTheLowestNoteAndNeverOverflow)
{
    PlayStepHarness h;
    h.params.mode = playModeSeq;
    h.params.transpose = 24;
    h.pattern.length = 5;
    h.pattern.evolve = false;
    const int offsets[] { 0, 7, -12, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };
    for (int i = 0; i < 5; ++i)
        h.pattern.steps[(size_t) i].index = offsets[i];
    h.hold ({ G, C });
    h.start();
    h.steps (5);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C + 24, G + 24, C + 12, 127, 0 }));

    PlayStepHarness chord;
    chord.params.mode = playModeSeq;
    chord.pattern.stepMode = (int) StepMode::chord;
    chord.pattern.evolve = false;
    chord.pattern.steps[0].index = 2;
    chord.hold ({ C, E });
    chord.start();
    chord.step();
    EXPECT_EQ (chord.notesPlayed(), (std::vector<int> { C + 2, E + 2 }));
}

TEST (PlayEnginePicks, PatternPlayheadModes)
{
    const auto positionsOf = [] (PatternMode mode, int steps) {
        PlayStepHarness h;
        h.params.order = (int) NoteOrder::pattern;
        h.pattern.length = 4;
        h.pattern.mode = (int) mode;
        h.pattern.evolve = false;
        for (int i = 0; i < 4; ++i)
            h.pattern.steps[(size_t) i].index = i;
        h.hold ({ 40, 41, 42, 43 });
        h.start();
        h.steps (steps);
        std::vector<int> positions;
        for (int n : h.notesPlayed())
            positions.push_back (n - 40);
        return positions;
    };
    EXPECT_EQ (positionsOf (PatternMode::reverse, 6), (std::vector<int> { 0, 3, 2, 1, 0, 3 }));
    EXPECT_EQ (positionsOf (PatternMode::pendulum, 8), (std::vector<int> { 0, 1, 2, 3, 2, 1, 0, 1 }));
    EXPECT_EQ (positionsOf (PatternMode::oneShot, 7), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (positionsOf (PatternMode::staticStep, 3), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ (positionsOf (PatternMode::randomStart, 6), (std::vector<int> { 0, 0, 1, 2, 3, 0 }));
}

TEST (PlayEnginePicks, APatternPassPlaysAtOneTranspositionLevel)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::pattern;
    h.params.range = 2;
    h.params.shift = 7;
    h.pattern.length = 3;
    h.pattern.evolve = false;
    h.hold ({ C });
    h.start();
    h.steps (7);
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C, C, C, C + 7, C + 7, C + 7, C }));
}

TEST (PlayEnginePicks, NewOnlyStepsWaitForAKeyPress)
{
    PlayStepHarness h;
    h.params.order = (int) NoteOrder::pattern;
    h.pattern.stepMode = (int) StepMode::newOnly;
    h.pattern.evolve = false;
    h.hold ({ C });
    h.start();
    h.steps (2);
    EXPECT_TRUE (h.notesPlayed().empty());
    h.keyPressed = true;
    h.step();
    EXPECT_EQ (h.notesPlayed(), (std::vector<int> { C }));
}
