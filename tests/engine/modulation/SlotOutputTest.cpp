/*
 * Checks the stages a slot's value passes through: combining it with a second input, deriving a
 * gate, trigger, toggle or scale from a condition, shaping by a processor and mapping to the
 * output range. applyFunction and mapOutput depend on their arguments alone, while CondState and
 * ProcState carry edges, counts and smoothing from call to call. A state therefore belongs to one
 * signal, and the tests use a new one for each behaviour.
 */
#include "engine/modulation/SlotOutput.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvol;

TEST (SlotOutput, FunctionsCombineWithTheSecondInput)
{
    struct Case { FuncType f; float a, b, expected; };
    // Sums and differences are clamped to -1..1. crossfade gives b the weight (b + 1) / 2, so 0.6
    // and 0 mix to 0.5 * 0.6 + 0.5 * 0 = 0.3.
    const Case cases[] = {
        { FuncType::add, 0.8f, 0.5f, 1.0f },        { FuncType::subtract, -0.8f, 0.5f, -1.0f },
        { FuncType::multiply, 0.5f, -0.5f, -0.25f }, { FuncType::min, -0.2f, -0.9f, -0.9f },
        { FuncType::max, -0.2f, -0.9f, -0.2f },     { FuncType::crossfade, 0.6f, -1.0f, 0.6f },
        { FuncType::crossfade, 0.6f, 1.0f, 1.0f },  { FuncType::crossfade, 0.6f, 0.0f, 0.3f },
        { FuncType::none, 0.6f, 1.0f, 0.6f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (applyFunction ((int) c.f, c.a, c.b, 1.0f), c.expected) << (int) c.f;
    // A condition multiplies the first input by the last argument: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ (applyFunction ((int) FuncType::above, 0.7f, 0.0f, 0.5f), 0.35f);
}

TEST (SlotOutput, ConditionGatesTriggersAndToggles)
{
    const auto step = [] (FuncType f, CondOutMode m, float b, CondState& s, float slew = 0.0f, float p = 1.0f, int n = 1)
    { return advanceCondition ((int) f, b, 0.0f, 0.5f, (int) m, slew, p, n, s, 0.001f); };

    CondState gate;
    gate.reset (0);
    EXPECT_EQ (step (FuncType::above, CondOutMode::gate, 0.2f, gate), 1.0f);
    EXPECT_EQ (step (FuncType::above, CondOutMode::gate, -0.2f, gate), 0.0f);

    CondState slewed;
    slewed.reset (0);
    // One call advances 0.001 against a slew time of 0.1, so the gate has opened by 1 - exp
    // (-0.01), about 1 %.
    EXPECT_NEAR (step (FuncType::above, CondOutMode::gate, 0.2f, slewed, 0.1f), 1.0f - std::exp (-0.01f), 1e-5f);

    CondState trigger;
    trigger.reset (0);
    int fired = 0;
    for (int edge = 1; edge <= 9; ++edge)
    {
        // With n = 3 one rising edge in three fires. The repeated high input below shows that the
        // pulse lasts one call, and the -0.5 after it prepares the next edge.
        const float out = step (FuncType::above, CondOutMode::trigger, 0.5f, trigger, 0.0f, 1.0f, 3);
        fired += out > 0.5f ? 1 : 0;
        EXPECT_EQ (out > 0.5f, edge % 3 == 0) << edge;
        EXPECT_EQ (step (FuncType::above, CondOutMode::trigger, 0.5f, trigger, 0.0f, 1.0f, 3), 0.0f) << "held, no edge";
        step (FuncType::above, CondOutMode::trigger, -0.5f, trigger, 0.0f, 1.0f, 3);
    }
    EXPECT_EQ (fired, 3);

    CondState never;
    never.reset (1);
    for (int edge = 0; edge < 50; ++edge)
    {
        // A probability of 0 must never fire, which is why many edges are tried.
        EXPECT_EQ (step (FuncType::above, CondOutMode::trigger, 0.5f, never, 0.0f, 0.0f), 0.0f);
        step (FuncType::above, CondOutMode::trigger, -0.5f, never, 0.0f, 0.0f);
    }

    CondState toggle;
    toggle.reset (2);
    EXPECT_EQ (step (FuncType::above, CondOutMode::toggle, 0.5f, toggle), 1.0f);
    // Falling back keeps the state; it is the next rising edge that flips it.
    EXPECT_EQ (step (FuncType::above, CondOutMode::toggle, -0.5f, toggle), 1.0f);
    EXPECT_EQ (step (FuncType::above, CondOutMode::toggle, 0.5f, toggle), 0.0f);

    CondState scale;
    scale.reset (0);
    EXPECT_EQ (step (FuncType::above, CondOutMode::scale, -0.1f, scale), 0.0f);
    // The output rises in a straight line: 0.25 gives 0.5, full level is reached at 0.5, and 0.7
    // is held at 1.
    EXPECT_FLOAT_EQ (step (FuncType::above, CondOutMode::scale, 0.25f, scale), 0.5f);
    EXPECT_EQ (step (FuncType::above, CondOutMode::scale, 0.7f, scale), 1.0f);
}

TEST (SlotOutput, ProcessorStages)
{
    struct Case { ProcType type; float x, amount, expected; };
    // deadZone stretches what lies beyond the zone back to full range: (0.7 - 0.4) / 0.6 = 0.5.
    // curve keeps the sign and is a straight line at amount 0.5; at 0 it gives -(0.5^8). clamp
    // limits to 1 - amount, but not below 0.02.
    const Case cases[] = {
        { ProcType::invert, 0.8f, 1.0f, -0.8f },    { ProcType::invert, 0.8f, 0.5f, 0.0f },
        { ProcType::rectify, -0.6f, 1.0f, 0.6f },   { ProcType::curve, 0.5f, 0.5f, 0.5f },
        { ProcType::curve, -0.5f, 0.0f, -0.00390625f }, { ProcType::deadZone, 0.3f, 0.4f, 0.0f },
        { ProcType::deadZone, 0.7f, 0.4f, 0.5f },   { ProcType::clamp, 0.9f, 0.5f, 0.5f },
        { ProcType::clamp, 0.9f, 1.0f, 0.02f },     { ProcType::scale, 0.4f, 0.5f, 0.4f },
        { ProcType::offset, 0.2f, 1.0f, 1.0f },     { ProcType::scaleX10, 0.3f, 0.1f, 0.6f },
        { ProcType::none, 0.3f, 0.7f, 0.3f },
    };
    for (const auto& c : cases)
    {
        // A new state per case keeps smoothing from one processor out of the next.
        ProcState s;
        EXPECT_NEAR (applyProcessor ((int) c.type, c.x, c.amount, s, 0.001f), c.expected, 1e-6f) << (int) c.type;
    }

    // QUANTIZE at amount 0 has two levels and de-clicks into them over 1.5 ms.
    ProcState q;
    float out = 0.0f;
    // 200 calls of 0.001 s are far longer than the de-click, so the settled level is compared. The
    // levels are -1 and 1, and 0.3 is nearer to 1.
    for (int i = 0; i < 200; ++i)
        out = applyProcessor ((int) ProcType::quantize, 0.3f, 0.0f, q, 0.001f);
    EXPECT_NEAR (out, 1.0f, 1e-4f);
    ProcState fine;
    for (int i = 0; i < 200; ++i)
        out = applyProcessor ((int) ProcType::quantize, 0.3f, 1.0f, fine, 0.001f);
    // The finest step is 0.03125: 1.3 / 0.03125 = 41.6 rounds to 42, which gives 1.3125 - 1 =
    // 0.3125.
    EXPECT_NEAR (out, std::round (1.3f / 0.03125f) * 0.03125f - 1.0f, 1e-4f);
}

TEST (SlotOutput, OutputMapping)
{
    EXPECT_FLOAT_EQ (mapOutput (-1.0f, true, false, false), 0.0f);  // unipolar LFO
    EXPECT_FLOAT_EQ (mapOutput (-1.0f, true, false, true), -1.0f);
    EXPECT_FLOAT_EQ (mapOutput (0.25f, false, true, false), 0.75f); // flipped unipolar ENV
    // The flip comes before the change to bipolar: 1 - 0.25 = 0.75, then 2 * 0.75 - 1 = 0.5.
    EXPECT_FLOAT_EQ (mapOutput (0.25f, false, true, true), 0.5f);
    EXPECT_FLOAT_EQ (mapOutput (0.2f, false, false, true), -0.6f);  // bipolar MACRO
}
