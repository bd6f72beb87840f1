/*
 * Turns a slot's raw value into its output in stages: a function against a second input, processor
 * stages, then flip and polarity. advanceCondition produces a 0..1 gate of the kind applyFunction
 * multiplies by for the four condition functions. It and applyProcessor move the state passed to
 * them by dt at each call, so calling them twice for one time step would run their timers, edges
 * and smoothing too fast. applyFunction and mapOutput keep no state.
 */
#include "engine/modulation/SlotOutput.h"

#include <algorithm>
#include <cmath>

namespace tarvol
{
namespace
{
float clampUnit (float v) noexcept { return std::clamp (v, -1.0f, 1.0f); }
float nearestAwayFromZero (float v) noexcept { return std::round (v); }
} // namespace

float advanceCondition (int func, float b, float threshold, float width, int outMode, float slew, float probability,
                        int everyN, CondState& s, float dt) noexcept
{
    // SCALE divides by this width, so the floor keeps a zero width from dividing by zero.
    const float w = std::max (width, 0.0001f);
    const float distance = std::abs (b - threshold);

    bool holds = false;
    switch (func)
    {
        case (int) FuncType::above: holds = b > threshold; break;
        case (int) FuncType::below: holds = b < threshold; break;
        case (int) FuncType::inside: holds = distance <= 0.5f * w; break;
        // A value exactly on the band's edge counts as inside: threshold 0.5, width 0.5 and b =
        // 0.75 give distance 0.25, which is not outside.
        default: holds = distance > 0.5f * w; break;
    }

    // The comparison is stored in every output mode, so switching to TRIGGER while it already
    // holds makes no false edge.
    const bool previous = s.lastComparison;
    s.lastComparison = holds;

    bool fired = false;
    if ((outMode == (int) CondOutMode::trigger || outMode == (int) CondOutMode::toggle) && holds && ! previous)
    {
        // With everyN = 3 the third rising edge gets a draw; 0 or less acts as 1. The count
        // restarts even when the draw fails, so the next chance is again everyN edges away.
        if (++s.edgeCount >= std::max (everyN, 1))
        {
            s.edgeCount = 0;
            // Xorshift maps zero to zero, so the word relies on the seed from CondState::reset.
            auto x = s.randomState;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            s.randomState = x;
            // The top 24 bits fit a float exactly and give 0 up to just below 1, so probability 0
            // never fires and 1 always does.
            fired = probability > (float) (x >> 8) * (1.0f / 16777216.0f);
        }
    }

    float raw = 0.0f;
    switch (outMode)
    {
        case (int) CondOutMode::trigger: raw = fired ? 1.0f : 0.0f; break;
        case (int) CondOutMode::toggle:
            if (fired)
                s.toggle = ! s.toggle;
            raw = s.toggle ? 1.0f : 0.0f;
            break;
        case (int) CondOutMode::scale:
            switch (func)
            {
                case (int) FuncType::above: raw = (b - threshold) / w; break;
                case (int) FuncType::below: raw = (threshold - b) / w; break;
                // INSIDE peaks at the threshold and reaches 0 at the band's edge, where OUTSIDE
                // starts rising: with w = 0.5, distance 0.125 gives 0.5 here.
                case (int) FuncType::inside: raw = 1.0f - 2.0f * distance / w; break;
                default: raw = (distance - 0.5f * w) / w; break;
            }
            raw = std::clamp (raw, 0.0f, 1.0f);
            break;
        default: raw = holds ? 1.0f : 0.0f; break;
    }

    // Here slew is a time constant in seconds. A trigger lasts one call, so with slew it reaches
    // only a fraction of 1 before it decays.
    s.output = slew > 0.0005f ? s.output + (raw - s.output) * (float) (1.0 - std::exp (-(double) dt / slew)) : raw;
    return std::clamp (s.output, 0.0f, 1.0f);
}

float applyProcessor (int type, float x, float a, ProcState& s, float dt) noexcept
{
    if (type == (int) ProcType::none)
        return x;

    a = std::clamp (a, 0.0f, 1.0f);
    if (! s.amountInitialised)
    {
        // The first call adopts the amount directly; otherwise a new stage would audibly ramp up
        // from 0.
        s.amount = a;
        s.amountInitialised = true;
    }
    else
    {
        s.amount += (a - s.amount) * s.amountCache.get (0.0015f, dt);
    }
    a = s.amount;

    switch (type)
    {
        case (int) ProcType::invert: return clampUnit (x * (1.0f - 2.0f * a));
        case (int) ProcType::rectify: return clampUnit (x + (std::abs (x) - x) * a);
        case (int) ProcType::quantize:
        {
            // Amount 0 gives the two levels -1 and 1, amount 1 gives 65 levels spaced 1/32 apart.
            const float levels = std::clamp (nearestAwayFromZero (63.0f * a + 2.0f), 2.0f, 65.0f);
            const float step = 2.0f / (levels - 1.0f);
            const float q = clampUnit (nearestAwayFromZero ((x + 1.0f) / step) * step - 1.0f);
            s.quantized += (q - s.quantized) * s.quantizeCache.get (0.0015f, dt);
            return s.quantized;
        }
        case (int) ProcType::slew:
        {
            const float tau = 0.5f * a;
            if (tau <= 0.0005f)
            {
                // Following the input while bypassed lets a later slew start from the current
                // value, not an old one.
                s.slew = x;
                return x;
            }
            s.slew += (x - s.slew) * (float) (1.0 - std::exp (-(double) dt / tau));
            return clampUnit (s.slew);
        }
        case (int) ProcType::curve:
        {
            // The exponent runs from 8 at amount 0 through 1 (no change) at 0.5 to 1/8 at 1. The
            // power is taken of the magnitude because a negative base with a fractional exponent
            // gives NaN.
            const float e = std::exp2 (3.0f - 6.0f * a);
            return std::copysign (std::pow (std::abs (x), e), x);
        }
        case (int) ProcType::deadZone:
        {
            const float z = std::min (a, 0.95f);
            if (std::abs (x) <= z)
                return 0.0f;
            // Rescaling makes the output leave the zone at 0 without a jump: z = 0.5 and x = 0.75
            // give 0.5.
            return std::copysign (std::clamp ((std::abs (x) - z) / (1.0f - z), 0.0f, 1.0f), x);
        }
        case (int) ProcType::clamp:
        {
            const float m = std::max (1.0f - a, 0.02f);
            return std::clamp (x, -m, m);
        }
        case (int) ProcType::sampleHold:
            s.holdTimer += dt;
            // The hold time runs from 0.02 s to 2.02 s.
            if (s.holdTimer >= 2.0f * a + 0.02f)
            {
                s.held = x;
                s.holdTimer = 0.0f;
            }
            s.holdOutput += (s.held - s.holdOutput) * s.holdCache.get (0.0015f, dt);
            return s.holdOutput;
        case (int) ProcType::scale: return clampUnit (x * 2.0f * a);
        case (int) ProcType::offset: return clampUnit (x + 2.0f * a - 1.0f);
        case (int) ProcType::scaleX10: return clampUnit (x * 20.0f * a);
        default: return x;
    }
}

float applyFunction (int func, float a, float b, float gate) noexcept
{
    switch (func)
    {
        case (int) FuncType::above:
        case (int) FuncType::below:
        case (int) FuncType::inside:
        case (int) FuncType::outside: return clampUnit (a * gate);
        case (int) FuncType::add: return clampUnit (a + b);
        case (int) FuncType::subtract: return clampUnit (a - b);
        case (int) FuncType::multiply: return clampUnit (a * b);
        case (int) FuncType::min: return std::min (a, b);
        case (int) FuncType::max: return std::max (a, b);
        // b is both the target and the mix: -1 gives a, 0 gives half of a, 1 gives b.
        case (int) FuncType::crossfade: return a + (b - a) * std::clamp (0.5f * b + 0.5f, 0.0f, 1.0f);
        default: return a;
    }
}

float mapOutput (float v, bool naturallyBipolar, bool flip, bool bipolar) noexcept
{
    // Flipping happens in the 0..1 range: a bipolar 0.5 becomes 0.75, flipped 0.25, and leaves as
    // -0.5 if bipolar is chosen.
    float u = naturallyBipolar ? (1.0f + v) * 0.5f : v;
    if (flip)
        u = 1.0f - u;
    return bipolar ? 2.0f * u - 1.0f : u;
}
} // namespace tarvol
