/*
 * Splits a signal into low and high parts with a two-pole filter whose two memories advance once
 * per output sample. setCorner must run before filtering, since the coefficients start at zero.
 */
#pragma once

#include "engine/post/FlushDenormal.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace veskpost
{
/** One Butterworth state-variable section in trapezoidal form; two in series
    make a fourth-order Linkwitz-Riley low- or high-pass. */
struct SvfSection
{
    float ic1 = 0.0f, ic2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    void setCorner (float f, double sampleRate) noexcept
    {
        // Staying below half the sample rate keeps the tangent finite and positive: at 44100 Hz a
        // request for 30000 becomes 21609.
        const float fc = f < 10.0f ? 10.0f : juce::jmin (f, (float) (0.49 * sampleRate));
        const float g = std::tan (juce::MathConstants<float>::pi * fc / (float) sampleRate);
        a1 = 1.0f / (1.0f + g * (g + juce::MathConstants<float>::sqrt2));
        a2 = g * a1;
        a3 = g * a2;
    }

    void clear() noexcept { ic1 = ic2 = 0.0f; }

    float lowPass (float x) noexcept
    {
        float w1, w2;
        tick (x, w1, w2);
        return w2;
    }

    // Advances the same memories as lowPass, so one section serves one output of one channel.
    float highPass (float x) noexcept
    {
        float w1, w2;
        tick (x, w1, w2);
        return x - juce::MathConstants<float>::sqrt2 * w1 - w2;
    }

private:
    void tick (float x, float& w1, float& w2) noexcept
    {
        // Solves both integrators together without a delay in the loop. For a constant input of 1
        // it settles at w1 = 0 and w2 = 1, so the low pass gives 1 and the high pass 0.
        const float w3 = x - ic2;
        w1 = a1 * ic1 + a2 * w3;
        w2 = ic2 + a2 * ic1 + a3 * w3;
        ic1 = flushed (2.0f * w1 - ic1);
        ic2 = flushed (2.0f * w2 - ic2);
    }
};
} // namespace veskpost
