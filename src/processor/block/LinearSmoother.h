#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace veskblock
{
/** A value that moves in a straight line to its target over a fixed number
    of samples. Setting a target equal (within float precision) to the
    present one changes nothing, so a repeated value never restarts a ramp. */
struct LinearSmoother
{
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, rampLength = 0;

    void reset (int rampSamples) noexcept
    {
        current = target = step = 0.0f;
        countdown = 0;
        rampLength = rampSamples;
    }

    /** Value and target both become x, no ramp. */
    void jumpTo (float x) noexcept
    {
        current = target = x;
        countdown = 0;
    }

    void setTarget (float x) noexcept
    {
        if (approximatelyEqual (x, target))
            return;
        if (rampLength <= 0)
        {
            jumpTo (x);
            return;
        }
        target = x;
        countdown = rampLength;
        step = (target - current) / (float) rampLength;
    }

    /** Moves numSamples along the ramp. */
    void skip (int numSamples) noexcept
    {
        if (numSamples <= 0 || countdown <= 0)
            return;
        if (numSamples >= countdown)
        {
            current = target;
            countdown = 0;
            return;
        }
        current += step * (float) numSamples;
        countdown -= numSamples;
    }

    static bool approximatelyEqual (float a, float b) noexcept
    {
        if (a == b)
            return true;
        const float diff = std::abs (a - b);
        return diff <= std::numeric_limits<float>::min()
            || diff <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
    }
};
} // namespace veskblock
