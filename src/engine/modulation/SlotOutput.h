#pragma once

#include "engine/modulation/SmoothingCache.h"

#include <cstdint>

namespace tarvol
{
enum class FuncType : int
{
    none = 0, above = 1, below = 2, inside = 3, outside = 4,
    add = 5, subtract = 6, multiply = 7, min = 8, max = 9, crossfade = 10
};
enum class CondOutMode : int { gate = 0, trigger = 1, toggle = 2, scale = 3 };
enum class ProcType : int
{
    none = 0, invert = 1, rectify = 2, quantize = 3, slew = 4, curve = 5, deadZone = 6,
    clamp = 7, sampleHold = 8, scale = 9, offset = 10, scaleX10 = 11
};

/** The state of a slot's condition function (ABOVE, BELOW, INSIDE, OUTSIDE). */
struct CondState
{
    bool lastComparison = false;
    bool toggle = false;
    float output = 0.0f;
    std::int32_t edgeCount = 0;
    std::uint32_t randomState = 0;

    /** Cleared, with the xorshift word of slot k. */
    void reset (int slot) noexcept
    {
        *this = {};
        randomState = 2654435769u + (std::uint32_t) slot * 625341585u;
    }
};

/** The state of one processor stage. */
struct ProcState
{
    float slew = 0.0f;
    float held = 0.0f, holdTimer = 0.0f, holdOutput = 0.0f;
    SmoothingCache holdCache;
    float quantized = 0.0f;
    SmoothingCache quantizeCache;
    float amount = 0.0f;
    bool amountInitialised = false;
    SmoothingCache amountCache;
};

/** Advances a condition by dt seconds for second-input value b; returns 0..1.
    `slew` is half the GATE SLEW parameter, in seconds. */
float advanceCondition (int func, float b, float threshold, float width, int outMode, float slew, float probability,
                        int everyN, CondState& state, float dt) noexcept;

/** One processor stage applied to x over dt seconds. */
float applyProcessor (int type, float x, float amount, ProcState& state, float dt) noexcept;

/** The function step: combines the raw value a with the second input b (condition functions use `gate`). */
float applyFunction (int func, float a, float b, float gate) noexcept;

/** Natural polarity, flip and chosen polarity: the slot output of a processed value. */
float mapOutput (float v, bool naturallyBipolar, bool flip, bool bipolar) noexcept;
} // namespace tarvol
