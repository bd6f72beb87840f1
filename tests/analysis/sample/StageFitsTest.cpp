// Envelope stage shapes and the fits that read attack, decay, sustain,
// release and stage curves off measured per-frame curves.
#include "analysis/sample/StageFits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

TEST (StageFits, ShapesRunFromZeroToOneAndFallingIsTheMirror)
{
    // Power stages are tried with the bend on either side of zero, since the sign decides whether
    // the curve starts slowly or fast.
    const Cand shapes[] = { { stageLinear, 0.0f }, { stageHold, 0.0f }, { stagePower, 0.5f },
                            { stagePower, -0.5f }, { stageSCurve, 0.0f } };
    for (const auto& s : shapes)
    {
        // The ends are compared exactly, not nearly: a stage that missed 0 or 1 by a rounding
        // error would leave a step where it meets the next one.
        EXPECT_EQ (stageRise (s.type, s.bend, 0.0), 0.0);
        EXPECT_EQ (stageRise (s.type, s.bend, 1.0), 1.0);
        // Times outside the stage are held at its ends, never NaN.
        EXPECT_EQ (stageRise (s.type, s.bend, -0.3), 0.0);
        EXPECT_EQ (stageRise (s.type, s.bend, 4.0), 1.0);
        EXPECT_DOUBLE_EQ (stageFall (s.type, s.bend, 0.3), 1.0 - stageRise (s.type, s.bend, 0.3));
    }
    EXPECT_DOUBLE_EQ (stageRise (stageLinear, 0.0f, 0.25), 0.25);
    // A hold stage stays at its start level right up to its end and jumps there: still 0 at 0.99,
    // but 1 at 1.0.
    EXPECT_EQ (stageRise (stageHold, 0.0f, 0.99), 0.0);
    EXPECT_DOUBLE_EQ (stageRise (stagePower, 0.5f, 0.5), 0.125);        // x^3
    EXPECT_DOUBLE_EQ (stageRise (stagePower, -0.5f, 0.5), 0.875);       // 1 - (1 - x)^3
    EXPECT_DOUBLE_EQ (stageRise (stageSCurve, 0.0f, 0.5), 0.5);
    // This is 6x^5 - 15x^4 + 10x^3 at 0.25: 0.005859375 - 0.05859375 + 0.15625.
    EXPECT_DOUBLE_EQ (stageRise (stageSCurve, 0.0f, 0.25), 0.103515625);
}

TEST (StageFits, AdsrOfFlatAndRisingCurvesHasShortestTimes)
{
    float a, d, s, r;
    // Floor and top are the same in a flat curve, so there is no range to measure a sustain
    // against and it reads 0, not 1.
    fitAdsr (std::vector<float> (50, 0.4f), 0, 49, 0.01f, a, d, s, r);
    EXPECT_EQ (a, 0.001f);
    EXPECT_EQ (d, 0.001f);
    EXPECT_EQ (s, 0.0f);
    EXPECT_EQ (r, 0.001f);

    std::vector<float> ramp;
    for (int i = 0; i < 60; ++i)
        ramp.push_back ((float) i / 59.0f);
    // The frame bounds lie outside the 60 frames on purpose and must be clamped to the curve. The
    // threshold is 0.7 * 53/59 = 0.629, first reached at frame 38, hence 0.38 s at 10 ms a frame.
    fitAdsr (ramp, -5, 500, 0.01f, a, d, s, r);
    EXPECT_NEAR (a, 0.38f, 1e-6f); // 70 % of the 90th-percentile value 53/59
    EXPECT_EQ (d, 0.001f);
    EXPECT_EQ (r, 0.001f);

    fitAdsr ({}, 0, 10, 0.01f, a, d, s, r);
    EXPECT_EQ (a, 0.001f);
    EXPECT_EQ (s, 0.0f);
}

TEST (StageFits, AdsrReadsAttackDecayAndSustainOfANote)
{
    // 10 frames of attack to 1, 20 frames of decay to 0.5, held for 70 frames.
    std::vector<float> env;
    for (int i = 1; i <= 10; ++i)
        env.push_back ((float) i / 10.0f);
    for (int i = 1; i <= 20; ++i)
        env.push_back (1.0f - 0.5f * (float) i / 20.0f);
    env.insert (env.end(), 70, 0.5f);

    float a, d, s, r;
    fitAdsr (env, 0, 99, 0.01f, a, d, s, r);
    // floor 0.1 and top 0.8 (90th percentile): the attack ends at the first
    // value >= 0.59, the decay at the first value within 10 % of the tail.
    EXPECT_NEAR (a, 0.05f, 1e-6f);
    // The tail stands 0.4 above the floor (0.5 - 0.1) in a range of 0.7 (0.8 - 0.1). Sustain is a
    // share of that range, not the raw level of 0.5.
    EXPECT_NEAR (s, 0.4f / 0.7f, 1e-4f);
    // The attack ends at frame 5 (0.6) and the decay at frame 28 (0.525), 23 frames later.
    EXPECT_NEAR (d, 0.23f, 1e-6f);
    // The note never falls away within the curve, so the release is borrowed from the decay, with
    // 0.3 s as its ceiling.
    EXPECT_EQ (r, std::min (d, 0.3f));
}

namespace
{
/** Five silent frames, a 20-frame linear ramp to 1, then full level. */
std::vector<float> riseEnvelope()
{
    std::vector<float> env (5, 0.0f);
    // The half-frame offset keeps the levels clear of the 10 % and 90 % marks: frame 7 is the
    // first above 10 % (0.125) and frame 23 the first above 90 % (0.925), 16 frames apart.
    for (int j = 0; j < 20; ++j)
        env.push_back (((float) j + 0.5f) / 20.0f);
    env.insert (env.end(), 40, 1.0f);
    return env;
}
} // namespace

TEST (StageFits, RiseAttackTakesTheWindowSmearOutInQuadrature)
{
    const auto env = riseEnvelope();
    AttackRiseEstimator rise { env, 0, (int) env.size() - 1, 0.01f, 0.0 };
    // The 10 % to 90 % rise spans 16 frames; a linear ramp's rise is 0.8 of it.
    const double rise16 = 16.0 * (double) rise.hopSeconds;
    EXPECT_NEAR (rise.attackTime (1.0, (int) env.size() - 1), rise16 / 0.8, 1e-6);

    // Squares are subtracted: sqrt (1 - 0.6 * 0.6) = 0.8, so the 0.2 s attack reads as 0.16 s.
    rise.smear = 0.6 * rise16;
    EXPECT_NEAR (rise.attackTime (1.0, (int) env.size() - 1), 0.8 * rise16 / 0.8, 1e-6);

    // A smear as long as the rise itself leaves nothing, and the result stops at the shortest time
    // instead of reaching zero.
    rise.smear = rise16;
    EXPECT_EQ (rise.attackTime (1.0, (int) env.size() - 1), 0.001f);

    // The walk stops at the last frame it may look at.
    rise.smear = 0.0;
    EXPECT_NEAR (rise.attackTime (1.0, 15), (15 - 7) * 0.01 / 0.8, 1e-6);
    EXPECT_EQ (rise.attackTime (1.0, -1), 0.001f);

    EXPECT_DOUBLE_EQ (AttackRiseEstimator::windowSmear (2048, 40960.0), 0.04);
}

TEST (StageFits, RiseAttackOfANoteStartingAtFullLevelIsThreeMilliseconds)
{
    std::vector<float> env (30, 0.6f);
    AttackRiseEstimator rise { env, 0, 29, 0.01f, 0.0 };
    EXPECT_EQ (rise.attackTime (1.0, 29), 0.003f);

    // Just under 0.6 of the full level, the start no longer counts as full. The single loud frame
    // gives the rise a 90 % mark to reach.
    std::vector<float> quieter (30, 0.59f);
    quieter[20] = 1.0f;
    rise.rms = quieter;
    EXPECT_NE (rise.attackTime (1.0, 29), 0.003f);
}

namespace
{
struct Points
{
    std::vector<float> t, y;
};

template <typename Level>
Points sampled (float hop, float from, float to, Level level)
{
    Points p;
    // The slack keeps an end point that float addition has put slightly past `to`.
    for (float t = from; t <= to + 1e-6f; t += hop)
    {
        p.t.push_back (t);
        p.y.push_back ((float) level ((double) t));
    }
    return p;
}
} // namespace

TEST (StageFits, StageCurveKeepsDefaultsForSmallStepsShortStagesAndFewPoints)
{
    // The drop is far from a straight line, so the defaults below can only come from the limits: a
    // step of just 0.3, a stage of just 0.1 s, or just 7 points.
    const auto p = sampled (0.01f, 0.0f, 1.0f, [] (double t) { return t < 0.2 ? 1.0 : 0.0; });
    struct Case { float y1, T; size_t points; };
    for (const auto& c : { Case { 0.7f, 0.5f, p.t.size() }, Case { 0.0f, 0.1f, p.t.size() },
                          Case { 0.0f, 0.5f, 7 } })
    {
        // Only the times are cut short. The levels keep their full length, so the number of points
        // has to follow the times.
        const std::vector<float> t (p.t.begin(), p.t.begin() + (long) c.points);
        const auto fit = fitStageCurve (t, p.y, 1.0f, c.y1, c.T, 0.02f, 0.0f);
        EXPECT_EQ (fit.type, 1);
        EXPECT_EQ (fit.bend, 0.0f);
        EXPECT_EQ (fit.time, c.T);
        EXPECT_FALSE (fit.ok);
        // Errors of exactly zero show that no fit was tried, unlike a ramp that was measured and
        // left linear.
        EXPECT_EQ (fit.linearError, 0.0);
        EXPECT_EQ (fit.curveError, 0.0);
    }
}

TEST (StageFits, CleanRampStaysLinear)
{
    const auto p = sampled (0.01f, 0.0f, 0.8f, [] (double t) { return std::max (0.0, 1.0 - t / 0.4); });
    const auto fit = fitStageCurve (p.t, p.y, 1.0f, 0.0f, 0.4f, 0.015f, 0.0f);
    EXPECT_FALSE (fit.ok);
    EXPECT_LT (fit.linearError, 1e-4);
    EXPECT_EQ (fit.type, 1);
    EXPECT_EQ (fit.time, 0.4f);
}

TEST (StageFits, ExponentialDecayTakesAFastStartingPowerCurve)
{
    // At 0.1 s this has fallen to 0.49, where a straight 0.5 s stage would still be at 0.84.
    const auto p = sampled (0.01f, 0.0f, 1.0f, [] (double t) { return 0.2 + 0.8 * std::exp (-t / 0.1); });
    const auto fit = fitStageCurve (p.t, p.y, 1.0f, 0.2f, 0.5f, 0.015f, 0.0f);
    ASSERT_TRUE (fit.ok);
    EXPECT_EQ (fit.type, stagePower);
    EXPECT_LT (fit.bend, 0.0f);
    EXPECT_GT (fit.linearError, 0.001225);
    EXPECT_LT (fit.curveError, 0.45 * fit.linearError);
    // The fit may change the stage's length as well as its shape; these bounds are half and twice
    // the 0.5 s passed in.
    EXPECT_GE (fit.time, 0.25f);
    EXPECT_LE (fit.time, 1.0f);
}

TEST (StageFits, HeldLevelThatDropsLateIsAHoldStage)
{
    // Level stays at 1 for 0.3 s, then drops to 0 within one frame.
    const auto p = sampled (0.01f, 0.0f, 0.8f, [] (double t) { return t < 0.3 ? 1.0 : 0.0; });
    const auto fit = fitStageCurve (p.t, p.y, 1.0f, 0.0f, 0.3f, 0.015f, 0.0f);
    ASSERT_TRUE (fit.ok);
    EXPECT_EQ (fit.type, stageHold);
    EXPECT_EQ (fit.bend, 0.0f);
    EXPECT_NEAR (fit.time, 0.3f, 0.04f);
}

TEST (StageFits, PlateauAtTheStartWeighsMoreAndAllowsOnlySlowStarts)
{
    // A 0.15 s plateau, then a slow-starting fall to 0 by 0.6 s.
    const auto p = sampled (0.01f, 0.0f, 0.9f, [] (double t) {
        // Past 0.6 s the stage position exceeds 1, and stageRise holding its end value keeps the
        // level at 0.
        return t < 0.15 ? 1.0 : 1.0 - stageRise (stagePower, 0.5f, (t - 0.15) / 0.45);
    });
    // The 0.6 s passed in counts from the start of the plateau, whose own length is the last
    // argument. A fast-starting curve would leave the full level at once, so the bend must come
    // out positive.
    const auto fit = fitStageCurve (p.t, p.y, 1.0f, 0.0f, 0.6f, 0.015f, 0.15f);
    ASSERT_TRUE (fit.ok);
    EXPECT_EQ (fit.type, stagePower);
    EXPECT_GT (fit.bend, 0.0f);
}
