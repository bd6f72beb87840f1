/*
 * Moves one step of a playing lane away from or back towards its drawn value. The mutate functions
 * check that the lane may evolve, then pass the playing and drawn values of one step to the
 * matching evolve function and store the result in the playing lane. The drawn lane is read but
 * not written, so it remains the value a step can return to. Results depend on the generator's
 * state, so the order and number of draws matter: changing either alters what a given seed plays.
 */
#include "play/Evolution.h"

#include <algorithm>
#include <cmath>

namespace VeskPlay
{
namespace
{
template <typename T>
T clampTo (T value, T lo, T hi) noexcept
{
    return value < lo ? lo : (value > hi ? hi : value);
}

// The threshold a draw must fall below for a step to change, despite the name: lock 1 gives 0,
// lock 0.5 gives 0.25 and lock 0 gives 1.
float keepChance (float lock) noexcept
{
    const float open = 1.0f - lock;
    return open * open;
}

int stepIndex (int step) noexcept { return std::clamp (step, 0, maxSteps - 1); }

float driftWidth (float drift) noexcept { return std::clamp (drift, 0.0f, 1.0f); }

/** Draws u; returns whether the step stays as it is, or goes home. */
template <typename T>
bool settles (T& current, T target, EvolveAmounts amounts, Rng& rng) noexcept
{
    const float u = rng.uniform();
    // One draw decides both questions, home first. With home 0.1 and lock 0.5, a step away from
    // its target returns below 0.1, drifts from 0.1 up to 0.25 and stays from 0.25 on.
    if (current != target && amounts.home > u)
    {
        current = target;
        return true;
    }
    return u >= keepChance (amounts.lock);
}
} // namespace

float evolveFloat (float current, float drawn, EvolveRange<float> range, EvolveAmounts amounts, Rng& rng) noexcept
{
    const float target = range.clampDrawn ? clampTo (drawn, range.lo, range.hi) : drawn;
    // A kept or returned value skips the clamp at the end, so it can lie outside the range when
    // the drawn value is not clamped.
    if (settles (current, target, amounts, rng))
        return current;

    const float u2 = rng.uniform();
    const bool up = (rng.next() & 1u) != 0;
    // The change is at least 0.1 and at most the span. For 0 to 2 with drift 0.25 and u2 0.5 it is
    // 0.1 + 0.125 * 1.9 = 0.3375.
    const float size = 0.1f + u2 * driftWidth (amounts.drift) * (std::max (range.hi - range.lo, 0.1f) - 0.1f);
    return clampTo (up ? current + size : current - size, range.lo, range.hi);
}

std::int32_t evolveInt (std::int32_t current, std::int32_t drawn, EvolveRange<std::int32_t> range, EvolveAmounts amounts,
                        Rng& rng) noexcept
{
    const auto target = range.clampDrawn ? clampTo (drawn, range.lo, range.hi) : drawn;
    if (settles (current, target, amounts, rng))
        return current;

    const float u2 = rng.uniform();
    const bool up = (rng.next() & 1u) != 0;
    // The span is taken in 64 bits: any two int32 bounds fit.
    const auto span = std::max (static_cast<std::int64_t> (range.hi) - range.lo, std::int64_t { 1 });
    // For -24 to 24 with drift 0.25 and u2 0.5 this rounds 0.125 * 47 + 1 = 6.875 to 7.
    const auto size = std::max (std::llroundf (u2 * driftWidth (amounts.drift) * static_cast<float> (span - 1) + 1.0f),
                                1LL);
    // Adding in 64 bits keeps a value near the int32 limits from overflowing before the clamp.
    const auto moved = static_cast<std::int64_t> (current) + (up ? size : -size);
    return static_cast<std::int32_t> (clampTo<std::int64_t> (moved, range.lo, range.hi));
}

bool evolveBool (bool current, bool drawn, EvolveAmounts amounts, Rng& rng) noexcept
{
    const float u = rng.uniform();
    if (current != drawn && u < amounts.home)
        return drawn;
    // The draw that missed home is reused here, so a flag away from its drawn value can still flip
    // back to it.
    return u < keepChance (amounts.lock) ? ! current : current;
}

void mutateFloatStep (Lane<float>& playing, const Lane<float>& drawn, int step, EvolveAmounts amounts,
                      EvolveRange<float> range, Rng& rng) noexcept
{
    // Returning before any draw leaves the random sequence where it was for the next caller.
    if (! playing.gen || playing.locked)
        return;
    const auto i = (size_t) stepIndex (step);
    playing.v[i] = evolveFloat (playing.v[i], drawn.v[i], range, amounts, rng);
}

void mutateIntStep (Lane<std::int32_t>& playing, const Lane<std::int32_t>& drawn, int step, EvolveAmounts amounts,
                    EvolveRange<std::int32_t> range, Rng& rng) noexcept
{
    if (! playing.gen || playing.locked)
        return;
    const auto i = (size_t) stepIndex (step);
    playing.v[i] = evolveInt (playing.v[i], drawn.v[i], range, amounts, rng);
}

void mutateBoolStep (Lane<bool>& playing, const Lane<bool>& drawn, int step, EvolveAmounts amounts, Rng& rng) noexcept
{
    if (! playing.gen || playing.locked)
        return;
    const auto i = (size_t) stepIndex (step);
    playing.v[i] = evolveBool (playing.v[i], drawn.v[i], amounts, rng);
}
} // namespace VeskPlay
