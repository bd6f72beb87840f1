/*
 * Moves an envelope through its stages, one sample at a time in envAdvance or a block at a time in
 * envAdvanceRun. Stages 1 to 5 are attack, hold, decay, sustain and release, and 0 is silence;
 * what carries over between calls lives in EnvState. step holds the stage logic, and the run
 * functions repeat it for the float clock with the state in local variables, so a change to one
 * must be made in the other. Nothing here enters stage 5: it has to be set from outside.
 */
#include "engine/modulation/EnvAdvance.h"

#include <algorithm>
#include <cmath>

namespace tarvol
{
namespace
{
/** The stage logic, written once for both clock precisions. */
template <typename Time>
float step (EnvState& s, const EnvConfig& c, Time& progress, Time& stageTime, Time& holdLeft, Time dt, float k) noexcept
{
    const Time scale = (Time) c.timeScale;
    stageTime += dt;

    const auto advance = [&] (float seconds)
    {
        const Time span = scale * (Time) seconds;
        // A time of 0 completes the stage at its first sample. Otherwise an attack of 0.01 s at
        // 48000 Hz adds 1/480 a sample and lasts about 480 samples; a time scale of 2 doubles
        // that.
        progress += span > 0 ? dt / span : (Time) 1;
        return (float) std::clamp (progress, (Time) 0, (Time) 1);
    };
    const auto nextStage = [&] (int stage)
    {
        s.stage = stage;
        stageTime = 0;
        progress = 0;
    };

    switch (s.stage)
    {
        case 1:
        {
            // Following the setting directly here and in the hold lets the decay start with no
            // leftover glide.
            s.heldSustain = c.sustain;
            const float t = advance (c.attack);
            s.level = envCurve (s.startLevel, 1.0f, t, c.attackCurve, c.attackBend);
            if (t >= 1.0f)
            {
                s.level = s.startLevel = 1.0f;
                const Time held = scale * (Time) c.hold;
                if (held > 0)
                    holdLeft = held;
                nextStage (held > 0 ? 2 : 3);
                return 1.0f;
            }
            break;
        }
        case 2:
            s.heldSustain = c.sustain;
            s.level = 1.0f;
            holdLeft -= dt;
            if (holdLeft <= 0)
            {
                nextStage (3);
                s.startLevel = 1.0f;
            }
            return 1.0f;
        case 3:
        {
            s.heldSustain += (c.sustain - s.heldSustain) * k;
            // A one-shot falls to 0 and ends in stage 0; loop mode falls to the sustain and
            // attacks again from there, as startLevel keeps the level reached.
            const float target = c.mode == envmode::oneShot ? 0.0f : s.heldSustain;
            const float t = advance (c.decay);
            s.level = envCurve (s.startLevel, target, t, c.decayCurve, c.decayBend);
            if (t >= 1.0f)
            {
                s.level = s.startLevel = target;
                nextStage (c.mode == envmode::oneShot ? 0 : (c.mode == envmode::loop ? 1 : 4));
            }
            break;
        }
        case 4:
            s.heldSustain += (c.sustain - s.heldSustain) * k;
            // The release falls from startLevel, so it is kept at the level last put out.
            s.level = s.startLevel = s.heldSustain;
            break;
        case 5:
        {
            const float t = advance (c.release);
            s.level = envCurve (s.startLevel, 0.0f, t, c.releaseCurve, c.releaseBend);
            if (t >= 1.0f)
            {
                s.level = 0.0f;
                nextStage (0);
            }
            break;
        }
        default:
            s.level = 0.0f;
            return 0.0f;
    }

    return s.level;
}
} // namespace

float envAdvance (EnvState& s, const EnvConfig& c, double sampleRate) noexcept
{
    const double dt = 1.0 / std::max (sampleRate, 1.0);
    // The share of the gap to the sustain setting closed per sample: 1/240 at 48000 Hz, a time
    // constant of about 5 ms. The cap stops an overshoot at very low rates.
    const float k = (float) std::min (200.0 * dt, 1.0);

    // Long stages add very small steps to progress, and in float the rounding of each sum would
    // build up, so a scale above 1 counts in double.
    if (c.timeScale > 1.0f)
    {
        if (! s.precise)
        {
            // The clocks are carried over once at the switch, so a stage half done stays half done
            // when the scale crosses 1.
            s.progressPrecise = s.progress;
            s.stageTimePrecise = s.stageTime;
            s.holdLeftPrecise = s.holdLeft;
            s.precise = true;
        }
        return step<double> (s, c, s.progressPrecise, s.stageTimePrecise, s.holdLeftPrecise, dt, k);
    }

    if (s.precise)
    {
        s.progress = (float) s.progressPrecise;
        s.stageTime = (float) s.stageTimePrecise;
        s.holdLeft = (float) s.holdLeftPrecise;
        s.precise = false;
    }
    return step<float> (s, c, s.progress, s.stageTime, s.holdLeft, (float) dt, k);
}

namespace
{
/** The attack or the decay as step<float> takes it through a run, from
    sample j on; returns the sample after the last one it took. The clock,
    progress, levels and sustain stay in registers (the levels written may
    lie beside the state in memory, so the state is written only at the
    end), and a sustain that has reached its setting is not stepped: its
    smoothing would add zero at every sample. */
template <int Curve>
int attackOrDecayRun (EnvState& s, const EnvConfig& c, const HeldSustainStep& held, float* levels, int j, int count,
                      int stride) noexcept
{
    const int stage = s.stage;
    const bool attack = stage == 1, oneShot = c.mode == envmode::oneShot;
    const float span = c.timeScale * (attack ? c.attack : c.decay);
    const float increment = span > 0 ? held.dt / span : 1.0f;
    const float bend = attack ? c.attackBend : c.decayBend;
    const float goal = c.sustain;
    float stageTime = s.stageTime, progress = s.progress, sustain = s.heldSustain;
    float level = s.level, startLevel = s.startLevel;
    const bool settled = attack || held.sustainStill (sustain, goal);
    if (attack)
        sustain = goal;
    for (; j < count; ++j)
    {
        stageTime += held.dt;
        float target = 1.0f;
        if (! attack)
        {
            if (! settled)
                sustain = held.sustainAfter (sustain, goal);
            target = oneShot ? 0.0f : sustain;
        }
        progress += increment;
        const float t = std::clamp (progress, 0.0f, 1.0f);
        // The last sample takes the target itself, as step does, so no rounding from envCurve
        // remains in the level.
        level = t >= 1.0f ? target : envCurve (startLevel, target, t, Curve, bend);
        levels[j * stride] = level;
        if (t >= 1.0f)
        {
            startLevel = target;
            if (attack)
            {
                const float holdTime = c.timeScale * c.hold;
                if (holdTime > 0)
                    s.holdLeft = holdTime;
                s.stage = holdTime > 0 ? 2 : 3;
            }
            else
                s.stage = oneShot ? 0 : (c.mode == envmode::loop ? 1 : 4);
            stageTime = progress = 0.0f;
            // The finishing sample has been written, so it is counted before leaving; the next
            // stage starts on the sample after it.
            ++j;
            break;
        }
    }
    s.stageTime = stageTime;
    s.progress = progress;
    s.heldSustain = sustain;
    s.level = level;
    s.startLevel = startLevel;
    return j;
}

/** The release as step<float> takes it through a run, from sample j on;
    returns the sample after the last one it took (the one where it ended,
    when it ends). Its clock, progress and level stay in registers. */
template <int Curve>
int releaseRun (EnvState& s, const EnvConfig& c, const HeldSustainStep& held, float* levels, int j, int count,
                int stride) noexcept
{
    const float span = c.timeScale * c.release;
    // As in step, a release time of 0 ends on the first sample.
    const float increment = span > 0 ? held.dt / span : 1.0f;
    const float startLevel = s.startLevel, bend = c.releaseBend;
    float stageTime = s.stageTime, progress = s.progress, level = s.level;
    for (; j < count; ++j)
    {
        stageTime += held.dt;
        progress += increment;
        const float t = std::clamp (progress, 0.0f, 1.0f);
        level = t >= 1.0f ? 0.0f : envCurve (startLevel, 0.0f, t, Curve, bend);
        levels[j * stride] = level;
        if (t >= 1.0f)
        {
            s.stage = 0;
            stageTime = progress = 0.0f;
            ++j;
            break;
        }
    }
    s.stageTime = stageTime;
    s.progress = progress;
    s.level = level;
    return j;
}

/** The held sustain stage through a run in registers, from sample j on, while it applies. */
int sustainRun (EnvState& s, const EnvConfig& c, const HeldSustainStep& held, float* levels, int j, int count,
                int stride) noexcept
{
    float stageTime = s.stageTime, sustain = s.heldSustain;
    const float goal = c.sustain;
    for (; j < count; ++j)
    {
        stageTime += held.dt;
        sustain = held.sustainAfter (sustain, goal);
        levels[j * stride] = sustain;
    }
    s.stageTime = stageTime;
    // Sustain does not end by itself, so the run fills the block; all three levels end equal, as
    // stage 4 of step leaves them.
    s.heldSustain = s.level = s.startLevel = sustain;
    return j;
}
} // namespace

void envAdvanceRun (EnvState& s, const EnvConfig& c, double sampleRate, float* levels, int count, int stride) noexcept
{
    const HeldSustainStep held (sampleRate);
    // Negated rather than written as <= 1, so a NaN scale takes the float clock here as it does in
    // envAdvance.
    const bool floatClock = ! (c.timeScale > 1.0f);
    for (int j = 0; j < count;)
    {
        // Each pass takes at least one sample and reads the stage afresh: with a count of 64, an
        // attack that ends at index 20 returns 21, and the hold or decay carries on from there.
        const int stage = s.stage;
        // While precise is set the float clocks are out of date, so these runs wait until
        // envAdvance has copied the doubles back and cleared the flag.
        if (floatClock && ! s.precise && (stage == 1 || stage == 3))
        {
            // The curve is chosen once per run and is a compile-time constant inside the sample
            // loop.
            switch (stage == 1 ? c.attackCurve : c.decayCurve)
            {
                case 0: j = attackOrDecayRun<0> (s, c, held, levels, j, count, stride); break;
                case 1: j = attackOrDecayRun<1> (s, c, held, levels, j, count, stride); break;
                case 2: j = attackOrDecayRun<2> (s, c, held, levels, j, count, stride); break;
                case 3: j = attackOrDecayRun<3> (s, c, held, levels, j, count, stride); break;
                default: j = attackOrDecayRun<4> (s, c, held, levels, j, count, stride); break;
            }
            continue;
        }
        if (floatClock && ! s.precise && stage == 5)
        {
            switch (c.releaseCurve)
            {
                case 0: j = releaseRun<0> (s, c, held, levels, j, count, stride); break;
                case 1: j = releaseRun<1> (s, c, held, levels, j, count, stride); break;
                case 2: j = releaseRun<2> (s, c, held, levels, j, count, stride); break;
                case 3: j = releaseRun<3> (s, c, held, levels, j, count, stride); break;
                default: j = releaseRun<4> (s, c, held, levels, j, count, stride); break;
            }
            continue;
        }
        if (HeldSustainStep::applies (s, c))
        {
            j = sustainRun (s, c, held, levels, j, count, stride);
            continue;
        }
        // What no run covers, such as the hold or an attack on the double clock, goes one sample
        // at a time.
        levels[j * stride] = envAdvance (s, c, sampleRate);
        ++j;
    }
}
} // namespace tarvol
