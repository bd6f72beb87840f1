#pragma once

#include <span>
#include <array>
#include <vector>

namespace VeskSampleImport
{
/** Curve kinds of a rising or falling envelope stage. Every analysis stage
    that models a moving stage, and every envelope curve the import writes,
    uses this one family. */
enum StageCurveKind
{
    stageLinear = 1,
    stageHold = 2,     // stays at the start value, then jumps to the end
    stagePower = 3,    // exponent 1 + 4|bend|: slow start for bend >= 0, fast start below
    stageSCurve = 4,   // smootherstep
};

/** A stage shape: kind and bend (-1..1, used by the power kind). */
struct Cand
{
    int type = stageLinear;
    float bend = 0.0f;
};

/** Progress 0..1 of a rising stage at x = elapsed / stage time. x is
    clamped to 0..1 first, so times before the stage give 0 and after it 1. */
double stageRise (int type, float bend, double x);

/** A falling stage from 1 to 0: one minus the rising progress. */
double stageFall (int type, float bend, double x);

/** The shapes a fall to silence is fitted from, in the order a tie is
    settled: linear, S-curve, then the power kind at bends 0.1, -0.1 .. 1, -1. */
std::array<Cand, 22> fallShapes();

/** Where `fitAdsr` places a curve's stages over the frames `a`..`b` (within
    the curve, `a` <= `b`): its floor (the lowest value), its top (the 90th
    percentile) and the first frame of the last stretch, a seventh of the
    span, over which the sustain is read. */
struct StageLevels
{
    double floor = 0.0, top = 0.0;
    int tailStart = 0;
};
StageLevels stageLevels (const std::vector<float>& curve, int a, int b);

/** Reads attack, decay, sustain (0..1 of the curve's range) and release from
    a per-frame curve over the frames first..last. Always writes all four. */
void fitAdsr (const std::vector<float>& curve, int first, int last, float hopSeconds, float& attack, float& decay,
              float& sustain, float& release);

/** The attack time of a note from the 10 % to 90 % rise of its level
    envelope, with the analysis window's own smear taken out in quadrature. */
struct AttackRiseEstimator
{
    std::span<const float> rms;   // level envelope, one value per frame
    int first = 0;                // onset frame, first frame of the active note
    int last = 0;                 // last active frame
    float hopSeconds = 0.0f;
    double smear = 0.0;           // seconds, see windowSmear

    /** 0.8 x window length / sample rate. */
    static double windowSmear (int windowLength, double sampleRate);

    /** Mean of the five frames around i, clipped to first..last. */
    double mean5 (int i) const;

    /** Attack seconds (0.001..30) of a rise to `peak` no later than `lastFrame`;
        0.003 when the note starts at full level. */
    float attackTime (double peak, int lastFrame) const;
};

/** Result of fitting a stage shape to measured points. */
struct StageFit
{
    int type = stageLinear;
    float bend = 0.0f;
    float time = 0.0f;            // stage time, the one passed in unless a curve was accepted
    bool ok = false;              // a curve beat the straight line clearly
    double linearError = 0.0;     // best mean squared error of the straight line
    double curveError = 0.0;      // best mean squared error of the curved candidates
};

/** Decides whether a stage from y0 to y1 over about T seconds is better
    described by a bent, S-shaped or held curve than by a straight line.
    `times` count from the stage's nominal start, whose position may move by
    up to `shiftRange` seconds; `holdTime` is the length of a plateau at the
    start of the stage (0 when none), which then weighs more. */
StageFit fitStageCurve (const std::vector<float>& times, const std::vector<float>& values, float y0, float y1, float T,
                        float shiftRange, float holdTime);
} // namespace VeskSampleImport
