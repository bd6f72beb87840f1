#pragma once

#include "engine/effects/Halfband2x.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceLanes.h"

#include <algorithm>
#include <type_traits>

/** The steps of the filters written once for one voice (T float) and for
    lanes of voices: the per-sample core and the lane forms both run them,
    so a lane computes exactly what the core computes for its voice. */
namespace veskvoice::filtercore
{
constexpr float pi = 3.14159265358979323846f;
constexpr float sqrt2 = 1.4142135f;

template <typename T>
struct SvfOutOf
{
    T lp, bp, hp, notch;
};

/** What a trapezoidal state-variable step derives from its coefficient g and damping k. */
template <typename T>
struct SvfCoefficientsOf
{
    T a1, a2, a3, k;
};

template <typename T>
VESK_LANES_INLINE SvfCoefficientsOf<T> svfCoefficientsOf (T g, T k) noexcept
{
    const T a1 = 1.0f / (1.0f + g * (g + k));
    const T a2 = g * a1;
    return { a1, a2, g * a2, k };
}

/** One trapezoidal state-variable step; m0 and m1 are the two integrator memories. */
template <typename T>
VESK_LANES_INLINE SvfOutOf<T> svfStepWith (T& m0, T& m1, T x, const SvfCoefficientsOf<T>& c) noexcept
{
    const T d = x - m1;
    const T bp = c.a1 * m0 + c.a2 * d;
    const T lp = m1 + c.a2 * m0 + c.a3 * d;
    m0 = 2.0f * bp - m0;
    m1 = 2.0f * lp - m1;
    return { lp, bp, x - c.k * bp - lp, x - c.k * bp };
}

template <typename T>
VESK_LANES_INLINE T pick (const SvfOutOf<T>& o, int type) noexcept
{
    switch (type)
    {
        case filterBp: return o.bp;
        case filterHp: return o.hp;
        case filterNotch: return o.notch;
        default: return o.lp;
    }
}

/** The coefficients of a state-variable filter's stages: at 12 dB one
    stage with the damping, at 24 dB a first one damped by sqrt 2 and a
    second with the damping. */
template <typename T>
struct StateVariableCoefficientsOf
{
    SvfCoefficientsOf<T> first, second;
};

template <typename T>
VESK_LANES_INLINE StateVariableCoefficientsOf<T> stateVariableCoefficientsOf (bool slope24, T g, T damping, T sqrtTwo) noexcept
{
    StateVariableCoefficientsOf<T> c;
    c.first = svfCoefficientsOf (g, slope24 ? sqrtTwo : damping);
    c.second = slope24 ? svfCoefficientsOf (g, damping) : c.first; // unused at 12 dB
    return c;
}

template <typename T>
VESK_LANES_INLINE T stateVariableWith (T* stage1, T* stage2, T x, int type, bool slope24,
                                       const StateVariableCoefficientsOf<T>& c) noexcept
{
    const T first = pick (svfStepWith (stage1[0], stage1[1], x, c.first), type);
    return slope24 ? pick (svfStepWith (stage2[0], stage2[1], first, c.second), type) : first;
}

template <typename T>
VESK_LANES_INLINE T stateVariableOf (T* stage1, T* stage2, T x, int type, bool slope24, T g, T damping, T sqrtTwo) noexcept
{
    return stateVariableWith (stage1, stage2, x, type, slope24, stateVariableCoefficientsOf (slope24, g, damping, sqrtTwo));
}

template <typename T>
VESK_LANES_INLINE T smoothStep (T u) noexcept
{
    return u * u * (3.0f - 2.0f * u);
}

/** Near the top of the range a lightly resonant low-pass fades to the dry
    input, so a fully open filter really is transparent. */
constexpr float openingCutoffHz = 16000.0f;

/** The dry input's share of a low-pass at a cutoff and resonance: 0 at or
    below the opening cutoff (and for a cutoff that is not a number), rising
    to 1 at 20 kHz unless the resonance holds it back. */
template <typename T>
VESK_LANES_INLINE T openShareOf (T cutoffHz, T resonance) noexcept
{
    const T t = clampLanes ((cutoffHz - openingCutoffHz) / 4000.0f, 0.0f, 1.0f);
    const T r = clampLanes ((resonance - 0.1f) * 5.0f, 0.0f, 1.0f);
    return smoothStep (t) * (1.0f - smoothStep (r));
}

/** The filtered y faded toward the dry x by its share d, y itself where the share is 0. */
template <typename T>
VESK_LANES_INLINE T openTowardsDry (T y, T x, T d) noexcept
{
    return selectAboveZero (d, y + (x - y) * d, y);
}

inline float openAtHighCutoff (float y, float x, float cutoffHz, float resonance) noexcept
{
    return openTowardsDry (y, x, openShareOf (cutoffHz, resonance));
}

/** Above zero where a dry share d is whole, in the form selectAboveZero
    takes, so a voice and its lane decide alike: the low-pass is then fully
    open and passes its input itself (its filtered share would be weighted
    0, the filter's work thrown away). */
template <typename T>
VESK_LANES_INLINE T fullyOpenTest (T d) noexcept
{
    constexpr float belowWhole = 0.99999994f; // the float just below 1
    return d - belowWhole;
}

inline bool fullyOpen (float d) noexcept { return fullyOpenTest (d) > 0.0f; }

/** A fully open state-variable low-pass rests settled on its input x: each
    stage's low-pass memory at x and its band memory at 0, where it would
    settle were the input held, so a filter closing again starts from the
    sound passing through it. Lanes settle where `open` is above zero. */
template <typename T>
VESK_LANES_INLINE void settleWhereOpen (T* stage1, T* stage2, bool slope24, T x, T open) noexcept
{
    T zero;
    if constexpr (std::is_same_v<T, float>)
        zero = 0.0f;
    else
        zero = T::splat (0.0f);
    const auto settle = [&] (T* stage) VESK_LANES_INLINE_LAMBDA {
        stage[0] = selectAboveZero (open, zero, stage[0]);
        stage[1] = selectAboveZero (open, x, stage[1]);
    };
    settle (stage1);
    if (slope24) // a 12 dB filter runs one stage
        settle (stage2);
}

/** A state-variable low-pass's step y opened toward its dry input x by the
    share d, its stages (already stepped) settled on x where fully open. */
template <typename T>
VESK_LANES_INLINE T openLowPass (T* stage1, T* stage2, bool slope24, T y, T x, T d) noexcept
{
    const T open = fullyOpenTest (d);
    settleWhereOpen (stage1, stage2, slope24, x, open);
    return selectAboveZero (open, x, openTowardsDry (y, x, d));
}

/** The input as it was the oversampling latency ago: the ladders open
    toward this, so the dry share lines up with the filtered one instead of
    combing with it. Without a line the input itself is used. */
inline void feedDry (float* line, int& w, float x) noexcept
{
    line[w] = x;
    w = (w + 1) & 31;
}

inline float delayedDry (float* line, int& w, float x) noexcept
{
    feedDry (line, w, x);
    return line[(w - 1 - veskfx::Halfband2x::centre) & 31];
}
} // namespace veskvoice::filtercore
