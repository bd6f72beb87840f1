// What the module graph computes before it draws: the envelope stage curves
// it shares with the envelope itself, and the readings of the LEVEL view.
#include "ui/modulation/ModGraphMath.h"

#include <gtest/gtest.h>

TEST (ModGraphMath, StageCurvesRunFromTheirStartToTheirEndAsTheirTypeSays)
{
    enum { curve = 0, line = 1, hold = 2, exponential = 3, sCurve = 4 };
    struct Case
    {
        int type;
        float bend, from, to, x, expected;
    };
    const Case cases[] = {
        { curve, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f },          // no bend: the straight line
        { curve, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f },          // control point raised by the bend
        { curve, -0.5f, 1.0f, 0.0f, 0.5f, 0.25f },
        { curve, 0.7f, 0.2f, 0.9f, 1.0f, 0.9f },          // every curve ends where it should
        { line, 0.9f, 1.0f, 0.5f, 0.5f, 0.75f },          // LINE ignores the bend
        { hold, 0.0f, 0.3f, 1.0f, 0.9f, 0.3f },           // HOLD keeps its start value to the end
        { exponential, 0.5f, 0.0f, 1.0f, 0.5f, 0.125f },  // x^3
        { exponential, -0.5f, 0.0f, 1.0f, 0.5f, 0.875f }, // 1 - (1 - x)^3
        { exponential, 0.0f, 0.0f, 1.0f, 0.3f, 0.3f },
        { sCurve, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f },
        { sCurve, 0.0f, 0.0f, 1.0f, 0.25f, 0.103515625f },
        { sCurve, 0.0f, 1.0f, 0.0f, 0.25f, 0.896484375f },
        { 9, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f },              // an unknown type draws as CURVE
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " bend " << c.bend << " x " << c.x);
        EXPECT_NEAR (veskEnvSegmentValue (c.type, c.bend, c.from, c.to, c.x), c.expected, 1.0e-5f);
    }
}

TEST (ModGraphMath, ContextReadingsFollowTheSelection)
{
    struct Case
    {
        int selection;
        float value;
        int cc;
        const char* text;
    };
    const Case cases[] = {
        { 0, 0.5f, 1, "64" },           // VELOCITY rounds half away from zero
        { 0, -0.2f, 1, "0" },
        { 1, 0.0f, 1, "C4" },           // KEYTRACK
        { 12, 1.0f, 1, "C7" },          // LAST NT
        { 5, 0.5f, 1, "+0.50" },        // PITCH BEND
        { 5, -0.25f, 1, "-0.25" },
        { 7, 0.5f, 1, "8" },            // POLY
        { 8, 0.07f, 1, "1/8" },         // NOTE CT: below 1/14 is the first of eight
        { 8, 0.08f, 1, "2/8" },
        { 8, 0.92f, 1, "7/8" },
        { 8, 0.93f, 1, "8/8" },         // from 13/14 the last
        { 8, -0.5f, 1, "1/8" },
        { 9, 0.0f, 1, "+1" },           // ALT
        { 9, -0.1f, 1, "-1" },
        { 10, 0.25f, 1, "12 st" },      // CHORD
        { 11, 0.2f, 1, "3.0/s" },       // DENSITY
        { 15, 0.5f, 1, "+12 st" },      // INTERVAL
        { 15, -0.25f, 1, "-6 st" },
        { 18, 0.5f, 1, "ON" },          // GATE
        { 18, 0.49f, 1, "OFF" },
        { 19, 0.5f, 1, "2.0 s" },       // DURATION
        { 20, 1.0f, 74, "CC74 127" },   // CC
        { 20, 1.0f, -1, "127" },
        { 21, -0.3f, 1, "0.00" },       // CHORD RANK
        { 22, -2.0f, 1, "-1.00" },      // NOTE BEND
        { 22, 0.5f, 1, "+0.50" },
        { 24, 0.5f, 1, "" },            // no such selection
    };
    for (const auto& c : cases)
        EXPECT_EQ (veskmodgraph::contextValueText (c.selection, c.value, c.cc), juce::String (c.text))
            << "selection " << c.selection << " value " << c.value;
}
