#pragma once

#include "play/Pattern.h"
#include "play/Rng.h"

namespace VeskPlay
{
/** How strongly the playing copies drift away from the drawn values. */
struct EvolveAmounts
{
    float lock = 1.0f;  // weight of keeping a step unchanged
    float drift = 0.25f; // size of a change
    float home = 0.0f;  // chance of returning to the drawn value
};

/** The range a step may drift within; the drawn value is clamped to it
    first when `clampDrawn` is set. */
template <typename T>
struct EvolveRange
{
    T lo;
    T hi;
    bool clampDrawn;
};

/** One evolution of a float step: return home, keep, or drift by a random
    size in a random direction. Draws one, or three, values of `rng`. */
float evolveFloat (float current, float drawn, EvolveRange<float> range, EvolveAmounts amounts, Rng& rng) noexcept;
/** The same for an integer step; a drift moves by at least 1. */
std::int32_t evolveInt (std::int32_t current, std::int32_t drawn, EvolveRange<std::int32_t> range, EvolveAmounts amounts,
                        Rng& rng) noexcept;
/** A flag returns home, or flips. Draws one value. */
bool evolveBool (bool current, bool drawn, EvolveAmounts amounts, Rng& rng) noexcept;

/** Evolves one step of a playing lane against the drawn lane, unless the
    lane does not evolve or is locked. */
void mutateFloatStep (Lane<float>& playing, const Lane<float>& drawn, int step, EvolveAmounts amounts,
                      EvolveRange<float> range, Rng& rng) noexcept;
void mutateIntStep (Lane<std::int32_t>& playing, const Lane<std::int32_t>& drawn, int step, EvolveAmounts amounts,
                    EvolveRange<std::int32_t> range, Rng& rng) noexcept;
void mutateBoolStep (Lane<bool>& playing, const Lane<bool>& drawn, int step, EvolveAmounts amounts, Rng& rng) noexcept;

/** The range of a lane whose drawn values are clamped unless the range is
    the lane's full default span. */
template <typename T>
EvolveRange<T> evolveRange (T lo, T hi, T defaultLo, T defaultHi) noexcept
{
    return { lo, hi, ! (lo == defaultLo && hi == defaultHi) };
}
} // namespace VeskPlay
