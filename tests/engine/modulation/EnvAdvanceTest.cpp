/*
 * Steps an envelope one sample at a time and compares levels and stages with values worked out by
 * hand, then checks that advancing in runs gives the same. A test fills a config, calls start on a
 * state and advances it; the config is passed anew with each call, so settings can move while a
 * stage is under way. The state carries level, stage and clock from call to call. The stages seen
 * here are 0 idle, 2 hold, 3 decay and 4 sustain.
 */
#include "engine/modulation/EnvAdvance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using tarvol::EnvConfig;
using tarvol::EnvState;

namespace
{
/** Runs the envelope for `seconds` and returns its level. */
float runFor (EnvState& s, const EnvConfig& c, double seconds, double rate = 1000.0)
{
    // Starting from the state's own level makes a run of zero samples return the current level.
    float level = s.level;
    // Rounding keeps a product that lands just under a whole number from losing a sample. At the
    // default rate one sample is a millisecond.
    for (int i = 0; i < (int) std::lround (seconds * rate); ++i)
        level = tarvol::envAdvance (s, c, rate);
    return level;
}
} // namespace

TEST (EnvCurve, StageLawsAtHalfProgress)
{
    // Each row is read at progress 0.5. The power law uses the exponent 1 + 4 * |bend|, so bend
    // 0.5 gives 0.5^3 = 0.125.
    struct Case { int type; float bend, from, to, expected; };
    const Case cases[] = {
        { 1, 0.0f, 0.5f, 1.0f, 0.75f },   // linear from 0.5
        { 2, 0.0f, 0.5f, 1.0f, 0.5f },    // step holds the start
        { 3, 0.5f, 0.0f, 1.0f, 0.125f },  // power, exponent 3
        { 3, -0.5f, 0.0f, 1.0f, 0.875f }, // mirrored power
        { 4, 0.0f, 0.0f, 1.0f, 0.5f },    // smooth
        { 0, 0.0f, 0.0f, 1.0f, 0.5f },    // bend 0 is linear
        { 0, 0.5f, 0.0f, 1.0f, 0.75f },   // 0.5*0.5*1 control 1.0 -> 0.25*0 + 0.5*1 + 0.25*1
    };
    for (const auto& c : cases)
        EXPECT_NEAR (tarvol::envCurve (c.from, c.to, 0.5f, c.type, c.bend), c.expected, 1e-6f) << c.type << " " << c.bend;
}

TEST (EnvAdvance, AttackDecaySustainReleaseTimings)
{
    EnvConfig c;
    c.attack = 0.1f;
    c.decay = 0.2f;
    c.sustain = 0.4f;
    c.release = 0.3f;
    EnvState s;
    s.start (0.0f);

    // The attack takes 100 samples, so 50 of them reach 0.5; the tolerance is a little over one
    // step of 0.01.
    EXPECT_NEAR (runFor (s, c, 0.05), 0.5f, 0.011f);
    // One sample more than the other half, so that the stage has surely changed when it is read.
    // The decay and release below are passed in the same way.
    runFor (s, c, 0.051);
    EXPECT_EQ (s.stage, 3);
    EXPECT_NEAR (runFor (s, c, 0.1), 0.7f, 0.011f); // half-way from 1 to 0.4
    runFor (s, c, 0.101);
    EXPECT_EQ (s.stage, 4);
    EXPECT_NEAR (runFor (s, c, 0.1), 0.4f, 1e-4f);

    s.release();
    // The release starts from the sustain level 0.4, so half its time leaves 0.2.
    EXPECT_NEAR (runFor (s, c, 0.15), 0.2f, 0.01f);
    runFor (s, c, 0.151);
    EXPECT_EQ (s.stage, 0);
    EXPECT_EQ (s.level, 0.0f);
}

TEST (EnvAdvance, HoldOneShotAndLoop)
{
    EnvConfig c;
    c.attack = 0.01f;
    c.hold = 0.05f;
    c.decay = 0.02f;
    c.sustain = 0.3f;

    EnvState held;
    held.start (0.0f);
    // The attack ends after 10 samples and the hold lasts 50 more, so sample 40 lies inside the
    // hold at full level.
    EXPECT_EQ (runFor (held, c, 0.04), 1.0f);
    EXPECT_EQ (held.stage, 2);

    c.mode = tarvol::envmode::oneShot;
    EnvState oneShot;
    oneShot.start (0.0f);
    // Nothing calls release here; the envelope has to leave its decay and reach idle by itself.
    runFor (oneShot, c, 0.2);
    EXPECT_EQ (oneShot.stage, 0) << "ONE-SHOT ends idle with the key held";
    EXPECT_EQ (oneShot.level, 0.0f);

    c.mode = tarvol::envmode::loop;
    c.hold = 0.0f;
    EnvState loop;
    loop.start (0.0f);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        const float v = tarvol::envAdvance (loop, c, 1000.0);
        // A cycle is 10 samples of attack and 20 of decay. Skipping the first 41 leaves out the
        // rise from 0, so the lowest level seen is where later attacks start, the sustain level
        // 0.3.
        if (i > 40)
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    }
    EXPECT_NEAR (lo, 0.3f, 0.02f);
    EXPECT_EQ (hi, 1.0f);
    EXPECT_NE (loop.stage, 4) << "LOOP never rests in sustain";
}

TEST (EnvAdvance, SustainChangeGlidesOverFiveMilliseconds)
{
    EnvConfig c;
    c.attack = c.decay = 0.001f;
    c.sustain = 0.8f;
    EnvState s;
    s.start (0.0f);
    runFor (s, c, 0.1, 48000.0);
    ASSERT_EQ (s.stage, 4);

    c.sustain = 0.2f;
    const float after = runFor (s, c, 0.005, 48000.0);
    // The level approaches the new sustain exponentially with a time constant of 5 ms: after one
    // of them 1/e of the 0.6 step is left, which gives 0.2 + 0.221 = 0.421.
    EXPECT_NEAR (after, 0.2f + 0.6f * std::exp (-1.0f), 0.01f);
}

TEST (EnvAdvance, TimeScaleTenCountsLongStagesInDoublePrecision)
{
    EnvConfig c;
    // 30 s times the scale of 10 makes a 300 s attack, 14.4 million samples at 48 kHz. A float
    // holding 150 s has steps of about 0.000015 s, nearly as coarse as one sample of 0.000021 s,
    // so its sum would drift; hence the double clock.
    c.attack = 30.0f;
    c.timeScale = 10.0f;
    EnvState s;
    s.start (0.0f);
    const float mid = runFor (s, c, 150.0, 48000.0);
    EXPECT_TRUE (s.precise);
    EXPECT_NEAR (mid, 0.5f, 1e-4f);
    runFor (s, c, 150.01, 48000.0);
    EXPECT_EQ (s.stage, 3);
}

TEST (EnvAdvance, RunsGiveWhatSampleBySampleGives)
{
    // Through attack, hold, decay, sustain, a loop back into the attack and
    // the release to its end, for every curve, with zero-length stages, a one-shot, and
    // a long time scale (which counts its clock in double), in runs of
    // several lengths that end inside stages and across their ends; the
    // sustain setting moves in the decay and again in the sustain.
    struct Case
    {
        const char* name;
        tarvol::EnvConfig config;
    };
    std::vector<Case> cases;
    for (int curve = 0; curve <= 4; ++curve)
    {
        tarvol::EnvConfig c;
        c.attack = 0.004f;
        // 96 samples of hold for one curve; the others pass through a hold of no length.
        c.hold = curve == 2 ? 0.002f : 0.0f;
        c.decay = 0.01f;
        c.sustain = 0.4f;
        c.release = 0.008f; // ends within the render, inside a run
        c.attackCurve = c.decayCurve = c.releaseCurve = curve;
        c.attackBend = 0.3f;
        c.decayBend = -0.2f;
        cases.push_back ({ "curve", c });
    }
    tarvol::EnvConfig zero;
    zero.attack = zero.decay = 0.0f;
    cases.push_back ({ "zero-length stages", zero });
    tarvol::EnvConfig oneShot;
    oneShot.mode = tarvol::envmode::oneShot;
    oneShot.decay = 0.006f;
    cases.push_back ({ "one-shot", oneShot });
    tarvol::EnvConfig loop;
    loop.mode = tarvol::envmode::loop;
    loop.attack = 0.002f;
    loop.decay = 0.003f;
    cases.push_back ({ "loop", loop });
    tarvol::EnvConfig slow;
    slow.timeScale = 3.0f;
    slow.decay = 0.005f;
    cases.push_back ({ "long time scale", slow });

    constexpr double rate = 48000.0;
    for (const auto& [name, setting] : cases)
        for (const int run : { 1, 7, 32 })
        {
            tarvol::EnvState one, runs;
            one.start (0.0f);
            runs.start (0.0f);
            // Levels are written to every third element from index 1, which tests the offset and
            // stride of an interleaved buffer. The last write, 1 + (run - 1) * 3, stays within run
            // * 3.
            std::vector<float> levels ((size_t) run * 3);
            for (int n = 0; n < 3000; n += run)
            {
                auto config = setting;
                // Settings change only between runs, since a run takes a single config. Sample 300
                // lies in the decay of the curve cases and sample 1200 in their sustain.
                if (n >= 300)
                    config.sustain = n >= 1200 ? 0.15f : 0.65f;
                // True for exactly one run at each length: with runs of 7 it is the one starting
                // at 2401.
                if (n >= 2400 && n < 2400 + run)
                {
                    one.release();
                    runs.release();
                }
                tarvol::envAdvanceRun (runs, config, rate, levels.data() + 1, run, 3);
                for (int j = 0; j < run; ++j)
                {
                    const float expected = tarvol::envAdvance (one, config, rate);
                    // Exact equality, not a tolerance: both paths have to round alike at every
                    // sample.
                    ASSERT_EQ (levels[(size_t) (1 + j * 3)], expected) << name << ", runs of " << run << ", sample " << n + j;
                }
                // The rest of the state is compared as well, because a difference in the clock or
                // the held sustain might reach the level only in a later run.
                ASSERT_EQ (runs.stage, one.stage) << name;
                ASSERT_EQ (runs.stageTime, one.stageTime) << name;
                ASSERT_EQ (runs.progress, one.progress) << name;
                ASSERT_EQ (runs.heldSustain, one.heldSustain) << name;
                ASSERT_EQ (runs.holdLeft, one.holdLeft) << name;
                ASSERT_EQ (runs.level, one.level) << name;
                ASSERT_EQ (runs.startLevel, one.startLevel) << name;
            }
        }
}
