#pragma once

#include <juce_core/juce_core.h>

namespace veskpost
{
/** The 15 ms linear crossfade of the post modules, the post master bypass
    and the limiter: a level moves by one step per sample toward its target
    and is clamped to 0..1. */
struct LinearFade
{
    float step;

    explicit LinearFade (double sampleRate) noexcept : step ((float) (1.0 / juce::jmax (1.0, 0.015 * sampleRate))) {}

    /** The level `samples` steps after `start` on the way to `target` (0 or 1). */
    float levelAfter (float start, float target, int samples) const noexcept
    {
        const float moved = target > start ? start + step * (float) samples : start - step * (float) samples;
        return juce::jlimit (0.0f, 1.0f, target > start ? juce::jmin (moved, target) : juce::jmax (moved, target));
    }
};
} // namespace veskpost
