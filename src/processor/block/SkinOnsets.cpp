/*
 * Follows the output with a fast and a slow envelope and counts an onset when the fast one leaps
 * ahead. An onset disarms the detector until the envelopes draw together again, and a hold-off
 * runs alongside. The state survives from block to block while reactive is set, and the first
 * block after a pause clears it.
 */
#include "processor/block/SkinOnsets.h"

#include <cmath>

namespace veskblock
{
void SkinOnsets::remake (double sampleRate) noexcept
{
    rateSeen = sampleRate;
    const double r = juce::jmax (1.0, sampleRate);
    // One-pole coefficients for 1 ms attack, 20 ms release and a 250 ms slow envelope.
    attack = 1.0f - (float) std::exp (-1.0 / (r * 0.001));
    release = 1.0f - (float) std::exp (-1.0 / (r * 0.02));
    slow = 1.0f - (float) std::exp (-1.0 / (r * 0.25));
    threshold = 0.01f;
    holdOff = (int) (sampleRate * 0.12);
}

void SkinOnsets::process (const juce::AudioBuffer<float>& buffer, bool reactive, double sampleRate) noexcept
{
    if (! reactive)
    {
        started = false;
        return;
    }
    if (! started)
    {
        fastEnv = slowEnv = 0.0f;
        holdOffLeft = 0;
        armed = true;
        onsets = onsetsSinceEvent = 0;
        started = true;
    }
    if (sampleRate != rateSeen)
        remake (sampleRate);
    if (buffer.getNumChannels() < 1)
        return;

    const float* l = buffer.getReadPointer (0);
    const float* r = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;
    bool took = false;
    float level = 0.0f;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float x = r != nullptr ? 0.5f * (std::abs (l[i]) + std::abs (r[i])) : std::abs (l[i]);
        fastEnv += (x > fastEnv ? attack : release) * (x - fastEnv);
        slowEnv += slow * (x - slowEnv);
        // The negated tests also catch NaN, which would otherwise stay in the envelopes for good.
        if (! (fastEnv > 0.0f) || ! (slowEnv > 0.0f))
            fastEnv = slowEnv = 0.0f;
        if (holdOffLeft > 0)
            --holdOffLeft;

        if (! armed)
        {
            // Rearming at a lower ratio than the trigger gives hysteresis: with the slow envelope
            // at 0.1, an onset needs more than 0.22 and rearming less than 0.14.
            armed = fastEnv < 1.4f * slowEnv;
            continue;
        }
        if (holdOffLeft == 0 && fastEnv > threshold && fastEnv > 2.2f * slowEnv)
        {
            armed = false;
            holdOffLeft = holdOff;
            ++onsets;
            // The old count is compared, so the eighth onset passes. Its level maps -40 dB to 0
            // and 0 dB to 1.
            if (onsetsSinceEvent++ >= 7)
            {
                onsetsSinceEvent = 0;
                took = true;
                level = juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (juce::jmax (1.0e-6f, fastEnv)) + 40.0f) / 40.0f);
            }
        }
    }

    if (took)
    {
        eventLevel.store (level, std::memory_order_relaxed);
        events.fetch_add (1, std::memory_order_release);
    }
}
} // namespace veskblock
