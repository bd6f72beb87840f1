#pragma once

#include <algorithm>
#include <cmath>

namespace tarvol
{
/** The settings of one envelope; every stage time is multiplied by timeScale. */
struct EnvConfig
{
    float attack = 0.003f, hold = 0.0f, decay = 0.08f, sustain = 0.8f, release = 0.12f;
    int mode = 0; // SUSTAIN 0, ONE-SHOT 1, LOOP 2
    int attackCurve = 1, decayCurve = 1, releaseCurve = 1;
    float attackBend = 0.0f, decayBend = 0.0f, releaseBend = 0.0f;
    float timeScale = 1.0f;
};

/** The running state of one envelope. Long envelopes (time scale above 1)
    count their stage clock in double precision so a 300 s stage still
    advances by single samples. */
struct EnvState
{
    int stage = 0; // 0 idle, 1 attack, 2 hold, 3 decay, 4 sustain, 5 release
    float level = 0.0f;
    float holdLeft = 0.0f;
    float stageTime = 0.0f;
    float startLevel = 0.0f;
    float progress = 0.0f;
    float heldSustain = 0.0f;
    bool precise = false;
    double progressPrecise = 0.0;
    double stageTimePrecise = 0.0;
    double holdLeftPrecise = 0.0;

    /** Starts the attack from the current level (0 for a fresh voice). */
    void start (float fromLevel) noexcept
    {
        stage = 1;
        startLevel = fromLevel;
        stageTime = progress = 0.0f;
        stageTimePrecise = progressPrecise = 0.0;
    }

    /** Enters the release from wherever the envelope stands. */
    void release() noexcept
    {
        stage = 5;
        startLevel = level;
        stageTime = progress = 0.0f;
        stageTimePrecise = progressPrecise = 0.0;
    }
};

namespace envmode
{
constexpr int sustain = 0, oneShot = 1, loop = 2;
}

/** One stage's level from B to E at progress t (0..1) for a curve type and bend. */
inline float envCurve (float from, float to, float t, int type, float bend) noexcept
{
    switch (type)
    {
        case 1: return from + (to - from) * t;
        case 2: return from;
        case 3:
        {
            const float p = 1.0f + 4.0f * std::abs (bend);
            const float w = bend >= 0.0f ? std::pow (t, p) : 1.0f - std::pow (1.0f - t, p);
            return from + (to - from) * w;
        }
        case 4: return from + (to - from) * t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
        default:
        {
            const float control = (from + to) * 0.5f + bend;
            const float u = 1.0f - t;
            return u * u * from + 2.0f * u * t * control + t * t * to;
        }
    }
}

/** Advances the envelope by one sample of 1 / max(sample rate, 1) seconds and returns its level. */
float envAdvance (EnvState& state, const EnvConfig& config, double sampleRate) noexcept;

/** The step of the held sustain stage, where a held note spends most of its
    life, with its constants worked out once for a run of samples. */
struct HeldSustainStep
{
    float dt, k;

    explicit HeldSustainStep (double sampleRate) noexcept
    {
        const double d = 1.0 / std::max (sampleRate, 1.0);
        dt = (float) d;
        k = (float) std::min (200.0 * d, 1.0);
    }

    /** Whether the envelope stands where this step applies; envAdvance takes every other case. */
    static bool applies (const EnvState& s, const EnvConfig& c) noexcept
    {
        return s.stage == 4 && ! (c.timeScale > 1.0f) && ! s.precise;
    }

    /** The held sustain one sample on: smoothed toward the setting `goal`. */
    float sustainAfter (float held, float goal) const noexcept { return held + (goal - held) * k; }

    /** Whether a sample's step leaves the held sustain exactly as it is, to
        the bit: then no later step moves it while the setting stays. */
    bool sustainStill (float held, float goal) const noexcept
    {
        const float next = sustainAfter (held, goal);
        return next == held && std::signbit (next) == std::signbit (held);
    }

    /** Whether the envelope stands held (see applies) where a step leaves it. */
    bool leavesStill (const EnvState& s, const EnvConfig& c) const noexcept
    {
        return applies (s, c) && sustainStill (s.heldSustain, c.sustain);
    }

    /** Advances a held envelope (see applies) by one sample and returns its level. */
    float operator() (EnvState& s, const EnvConfig& c) const noexcept
    {
        s.stageTime += dt;
        s.heldSustain = sustainAfter (s.heldSustain, c.sustain);
        s.level = s.startLevel = s.heldSustain;
        return s.level;
    }
};

/** Whether an envelope in its release stays short of its end through the
    next `samples` samples: its progress then, with ample room for the
    rounding of each sample's step, still lies below 1. */
inline bool releaseGoesOn (const EnvState& s, const EnvConfig& c, double sampleRate, int samples) noexcept
{
    const double span = (double) c.timeScale * (double) c.release;
    if (s.stage != 5 || ! (span > 0.0))
        return false;
    const double progress = s.precise ? s.progressPrecise : (double) s.progress;
    const double dt = 1.0 / std::max (sampleRate, 1.0);
    return progress + (double) (samples + 1) * dt / span < 0.999;
}

/** envAdvance through `count` samples, levels[j * stride] taking sample
    j's level: the decay and the held sustain step in registers. */
void envAdvanceRun (EnvState& state, const EnvConfig& config, double sampleRate, float* levels, int count,
                    int stride) noexcept;

/** envAdvance with the held sustain stage stepped in place without a call. */
inline float envAdvanceInline (EnvState& s, const EnvConfig& c, double sampleRate) noexcept
{
    if (! HeldSustainStep::applies (s, c))
        return envAdvance (s, c, sampleRate);
    return HeldSustainStep (sampleRate) (s, c);
}
} // namespace tarvol
