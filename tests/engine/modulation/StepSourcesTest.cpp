/*
 * Checks the step and pachinko modulation sources by playing them through whole cycles and
 * comparing the value held in each cell. stepIndexAt is tested alone for the order of steps;
 * stepSample and pachinkoSample run through cellValues, which feeds them rising phases as a
 * running LFO would. Each source keeps its memory in a run object, and the random generator has a
 * fixed seed, so calls must come in phase order and a repeated test gives the same draws.
 */
#include "engine/modulation/ModEngine.h"

#include <gtest/gtest.h>

#include <vector>

using tarvol::StepPattern;

namespace
{
constexpr double rate = 1000.0;

StepPattern pattern (int count, int direction, int offset)
{
    StepPattern p;
    p.count = count;
    p.direction = direction;
    p.offset = offset;
    // Step i holds 0.1 * (i + 1), so four steps hold 0.1, 0.2, 0.3 and 0.4 and a held value tells
    // which step it came from.
    for (int i = 0; i < count; ++i)
        p.values[(size_t) i] = 0.1f * (float) (i + 1);
    return p;
}

/** The steps played over one cycle, each listed once when it starts. */
std::vector<int> stepsOfOneCycle (const StepPattern& p)
{
    std::vector<int> steps;
    for (int i = 0; i < 1000; ++i)
    {
        const int s = tarvol::stepIndexAt (p, i / 1000.0);
        // Neighbouring phases on the same step merge into one entry; a step that returns later is
        // listed again.
        if (steps.empty() || steps.back() != s)
            steps.push_back (s);
    }
    return steps;
}

/** The values a source holds at the middle of each of `cells` cells over `cycles` cycles. */
template <typename Sample>
std::vector<float> cellValues (int cells, int cycles, Sample&& sample)
{
    std::vector<float> held;
    const int perCell = 100;
    for (int c = 0; c < cycles * cells; ++c)
        for (int i = 0; i < perCell; ++i)
        {
            // The phase restarts with each cycle while the source's state runs on. With 4 cells, c
            // = 5 and i = 50 give (1 * 100 + 50) / 400 = 0.375, the middle of the second cell.
            const float v = sample ((double) ((c % cells) * perCell + i) / (cells * perCell));
            if (i == perCell / 2)
                held.push_back (v);
        }
    return held;
}
} // namespace

TEST (StepSources, DirectionsAndOffsetsPickTheSteps)
{
    EXPECT_EQ (stepsOfOneCycle (pattern (4, 0, 1)), (std::vector<int> { 1, 2, 3, 0 }));
    // A negative offset wraps round the count: -1 on four steps starts at step 3.
    EXPECT_EQ (stepsOfOneCycle (pattern (4, 0, -1)), (std::vector<int> { 3, 0, 1, 2 }));
    EXPECT_EQ (stepsOfOneCycle (pattern (4, 1, 0)), (std::vector<int> { 3, 2, 1, 0 }));
    EXPECT_EQ (stepsOfOneCycle (pattern (4, 2, 0)), (std::vector<int> { 0, 1, 2, 3, 2, 1 }))
        << "PENDULUM does not repeat its end steps";
    // Four pendulum steps make 2 * 4 - 2 = 6 cells. The same sum gives 0 for a single step, which
    // must still play step 0.
    EXPECT_EQ (stepsOfOneCycle (pattern (1, 2, 0)), (std::vector<int> { 0 }));
}

TEST (StepSources, StepsTakeTheirValuesByProbability)
{
    auto p = pattern (4, 0, 0);
    p.probabilities[2] = 0.0f;
    tarvol::StepRun run;
    juce::Random random (7);
    const auto held = cellValues (4, 2, [&] (double phase) { return tarvol::stepSample (run, p, random, phase, 0.0f, rate); });
    const std::vector<float> expected { 0.1f, 0.2f, 0.2f, 0.4f, 0.1f, 0.2f, 0.2f, 0.4f };
    ASSERT_EQ (held.size(), expected.size());
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_NEAR (held[i], expected[i], 1.0e-3f) << "step " << i << ": probability 0 holds the previous value";
}

TEST (StepSources, FrozenRandomStepsReplayTheLastPass)
{
    auto p = pattern (8, 3, 0);
    p.randomKind = 1; // CURVY
    tarvol::StepRun run;
    juce::Random random (3);
    const auto sample = [&] (double phase) { return tarvol::stepSample (run, p, random, phase, 0.0f, rate); };
    const auto live = cellValues (8, 1, sample);
    // The lambda holds p by reference, so this switch reaches the next calls while run keeps the
    // pass just played.
    p.freeze = true;
    const auto frozen = cellValues (8, 2, sample);
    for (size_t i = 0; i < frozen.size(); ++i)
        EXPECT_NEAR (frozen[i], live[i % 8], 1.0e-3f) << i;
}

TEST (StepSources, PachinkoLocksItsLoop)
{
    const auto run = [] (float lock, float grid)
    {
        // State and generator are new for each run, so the knobs are the one difference between
        // runs.
        tarvol::PachinkoRun state;
        juce::Random random (11);
        const tarvol::PachinkoKnobs knobs { lock, 1.0f, 0.0f, grid };
        return cellValues (8, 3, [&] (double phase)
                           { return tarvol::pachinkoSample (state, 8, knobs, random, phase, 0.0f, rate); });
    };

    const auto locked = run (1.0f, 0.0f);
    for (size_t i = 8; i < locked.size(); ++i)
        EXPECT_NEAR (locked[i], locked[i % 8], 1.0e-4f) << "LOCK 1 repeats the first pass: " << i;

    const auto free = run (0.0f, 0.0f);
    int repeats = 0;
    for (size_t i = 8; i < free.size(); ++i)
        repeats += std::abs (free[i] - free[i % 8]) < 1.0e-4f ? 1 : 0;
    EXPECT_EQ (repeats, 0) << "LOCK 0 draws every cell afresh";

    // remainder gives the signed distance to the nearest level, so a value just below a level
    // counts as close too.
    for (const float v : run (0.0f, 0.5f))
        EXPECT_NEAR (std::remainder (v + 1.0f, 0.125f), 0.0f, 2.0e-3f) << "GRID 0.5: 17 levels, 0.125 apart";
}
