/*
 * Splits a gain into a share applied ahead of a limiter and a share applied behind it, and removes
 * DC from what goes in. setBlock sets the targets, applyBefore moves the gain and the split
 * position sample by sample, and applyAfter reads the shares applyBefore left in the after array,
 * so the two must run in that order over the same stretch. The DC memory holds two channels, so
 * channels must not exceed 2.
 */
#include "processor/block/OutputGain.h"

#include <cmath>

namespace veskblock
{
namespace
{
float flushed (float v) noexcept { return std::isfinite (v) && std::abs (v) > 1.0e-30f ? v : 0.0f; }
} // namespace

void OutputGain::prepare (double sampleRate, int maxBlock)
{
    after.assign ((size_t) juce::jmax (8192, maxBlock), 1.0f);
    gain.reset (sampleRate > 0.0 ? (int) std::floor (0.02 * sampleRate) : 0);
    gain.jumpTo (1.0f);
    step = (float) (1.0 / juce::jmax (1.0, sampleRate * 0.015));
    dcCoef = sampleRate > 0.0 ? (float) std::exp (-juce::MathConstants<double>::twoPi * 3.0 / sampleRate) : 0.0f;
    clearDcBlocker();
}

void OutputGain::clearDcBlocker() noexcept
{
    prevIn.fill (0.0f);
    prevOut.fill (0.0f);
}

void OutputGain::setBlock (float gainDb, bool afterLimiter, bool snap) noexcept
{
    const float db = juce::jlimit (-60.0f, 12.0f, gainDb);
    // The negated comparison also holds while lastDb is NaN, so the first call works the gain out.
    if (! (db == lastDb))
    {
        lastDb = db;
        lastGain = std::pow (10.0f, db / 20.0f);
    }
    const float g = lastGain;
    target = afterLimiter ? 1.0f : 0.0f;
    if (snap)
    {
        gain.jumpTo (g);
        position = target;
    }
    else
        gain.setTarget (g);
    afterUsed = ! (target == 0.0f && position == 0.0f);
}

void OutputGain::applyBefore (float* const* io, int channels, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        if (gain.countdown > 0)
            gain.skip (1);
        const float g = gain.current;
        float before = g;
        if (afterUsed)
        {
            position = target > position ? juce::jmin (target, position + step) : juce::jmax (target, position - step);
            if (position >= 1.0f)
            {
                after[(size_t) i] = g;
                before = 1.0f;
            }
            else if (position <= 0.0f)
                after[(size_t) i] = 1.0f;
            else
            {
                // The two shares multiply back to g: with g = 0.25 halfway through the move, each
                // is 0.5.
                after[(size_t) i] = std::pow (g, position);
                before = std::pow (g, 1.0f - position);
            }
        }
        for (int c = 0; c < channels; ++c)
        {
            const float v = before * io[c][i];
            const float y = v - prevIn[(size_t) c] + dcCoef * prevOut[(size_t) c];
            // A NaN, infinite or tiny value is stored as 0, since the feedback through prevOut
            // would otherwise carry it into later samples.
            prevIn[(size_t) c] = flushed (v);
            prevOut[(size_t) c] = flushed (y);
            io[c][i] = y;
        }
    }
}

void OutputGain::applyAfter (float* const* io, int channels, int n) noexcept
{
    if (! afterUsed)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float a = after[(size_t) i];
        if (a == 1.0f)
            continue;
        for (int c = 0; c < channels; ++c)
            io[c][i] = juce::jlimit (-outputClamp, outputClamp, io[c][i] * a);
    }
}
} // namespace veskblock
