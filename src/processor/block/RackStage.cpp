/*
 * The rack works in place, so each piece of a block is copied before it runs, and the copy is
 * blended back twice: first for the mix, delayed to line up with the rack, then for the bypass,
 * undelayed. `process` sets the mix ramp and cuts the block into pieces that fit the buffers, and
 * `processPiece` does the rest. The bypass level, the mix ramp and the dry rings carry on from
 * block to block, so `prepare` must run first to size and set them.
 */
#include "processor/block/RackStage.h"

#include <cmath>

namespace veskblock
{
namespace
{
/** The rack-wide bypass has faded the rack out. The shapers' latency lines
    are fed while the rack rests, so they come back warmed up from the sound
    that went by meanwhile. */
void restRack (veskfx::FxRack& rack) noexcept
{
    rack.reset();
    rack.primeRequest.fill (true);
}
} // namespace

void RackStage::prepare (double sampleRate, int maxBlock, bool rackOff)
{
    const auto capacity = (size_t) juce::jmax (8192, maxBlock);
    for (auto* v : { &dry[0], &dry[1], &masterDry[0], &masterDry[1], &mixRamp })
        v->assign (capacity, 0.0f);
    // The mix ramp lasts 20 ms, 960 samples at 48 kHz; an unset rate gives a ramp of no length.
    mixSmoother.reset (sampleRate > 0.0 ? (int) std::floor (0.02 * sampleRate) : 0);
    mixSmoother.jumpTo (1.0f);
    level = rackOff ? 0.0f : 1.0f;
    // Left false even when starting in bypass, so the first resting piece still resets the rack
    // once.
    resetDone = false;
    clearDryRings();
}

void RackStage::clearDryRings() noexcept
{
    for (auto& r : dryRing)
        r.fill (0.0f);
    dryIndex.fill (0);
}

void RackStage::process (veskfx::FxRack& rack, juce::AudioBuffer<float>& buffer, int channels,
                         const veskfx::FxRackParams& params, const Block& block) noexcept
{
    const int n = buffer.getNumSamples();
    channels = juce::jlimit (1, 2, juce::jmin (channels, buffer.getNumChannels()));
    if (n < 1 || buffer.getNumChannels() < 1)
        return;

    // The mix ramp of the whole block.
    if (block.snap)
        mixSmoother.jumpTo (block.mix);
    else
        mixSmoother.setTarget (block.mix);
    // Read once for the whole block: if the ramp ends midway, the rest of `mixRamp` holds the
    // final value.
    const bool mixMoving = mixSmoother.countdown >= 1;

    float* io[2] = { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
    const int capacity = (int) mixRamp.size();
    if (capacity < 1)
        return;
    // A block of 10000 samples with a capacity of 8192 runs as 8192 and 1808.
    for (int start = 0; start < n; start += capacity)
    {
        const int len = juce::jmin (capacity, n - start);
        // The ramp advances before the piece is handled, so the mix also keeps moving while the
        // rack rests.
        if (mixMoving)
            for (int i = 0; i < len; ++i)
            {
                mixSmoother.skip (1);
                mixRamp[(size_t) i] = mixSmoother.current;
            }
        float* piece[2] = { io[0] + start, io[1] != nullptr ? io[1] + start : nullptr };
        processPiece (rack, piece, channels, len, params, block, mixMoving);
    }
}

void RackStage::processPiece (veskfx::FxRack& rack, float* const* io, int channels, int n,
                              const veskfx::FxRackParams& params, const Block& block, bool mixMoving) noexcept
{
    const float target = block.rackOff ? 0.0f : 1.0f;

    // At rest the input passes through untouched and undelayed, which matches the signal the fade
    // ended on.
    if (block.rackOff && level <= 0.0f)
    {
        if (! resetDone)
        {
            restRack (rack);
            resetDone = true;
        }
        rack.feedLatencyLines (io[0], io[1], n);
        return;
    }

    const bool mixNeeded = mixMoving || mixSmoother.current < 0.9999f;
    // Per-voice modules delayed the rack's input already; the dry signal
    // waits only for what the rack adds.
    const int d = rack.inRackLatency (params);
    const bool fading = ! (level >= 1.0f && target >= 1.0f);
    // A latency alone is reason enough to keep the dry copy: the ring must be fed at full mix too,
    // or lowering the mix later would bring up old sound.
    const bool needDry = fading || mixNeeded || d != 0;

    if (needDry)
        for (int c = 0; c < channels; ++c)
            std::copy (io[c], io[c] + n, dry[(size_t) c].begin());

    rack.process (io[0], io[1], n, params, block.sampleRate, block.bpm, block.noteHz);

    // Taken before `delayDry` overwrites `dry` with the delayed signal.
    if (fading)
    {
        resetDone = false;
        for (int c = 0; c < channels; ++c)
            std::copy (dry[(size_t) c].begin(), dry[(size_t) c].begin() + n, masterDry[(size_t) c].begin());
    }
    if (d > 0 && needDry)
        delayDry (channels, n, d);
    if (mixNeeded)
        blendDryWet (io, channels, n, mixMoving);

    if (! fading)
        return;

    // The rack-wide bypass: a raised cosine against the undelayed dry signal.
    const float step = (float) (1.0 / juce::jmax (1.0, block.sampleRate * 0.015));
    for (int i = 0; i < n; ++i)
    {
        // Stops at the target: a level left a step short would keep the stage fading.
        level = level < target ? juce::jmin (target, level + step) : juce::jmax (target, level - step);
        // Level 0.25 gives a gain of about 0.15, and 0.5 gives 0.5. At 48 kHz the level takes 720
        // steps from end to end.
        const float g = level <= 0.0f ? 0.0f : (level >= 1.0f ? 1.0f : 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * level));
        for (int c = 0; c < channels; ++c)
        {
            const float m = masterDry[(size_t) c][(size_t) i];
            io[c][i] = m + (io[c][i] - m) * g;
        }
    }
    if (level <= 0.0f && block.rackOff)
    {
        restRack (rack);
        resetDone = true;
    }
}

// Writing comes before reading, so `d` may be 0..127; 128 would wrap to no delay. The mask wraps
// negative positions: w = 3 and d = 10 read index 121.
void RackStage::delayDry (int channels, int n, int d) noexcept
{
    constexpr int mask = dryRingSize - 1;
    for (int c = 0; c < channels; ++c)
    {
        auto& ring = dryRing[(size_t) c];
        int w = dryIndex[(size_t) c];
        auto& v = dry[(size_t) c];
        for (int i = 0; i < n; ++i)
        {
            ring[(size_t) w] = v[(size_t) i];
            v[(size_t) i] = ring[(size_t) ((w - d) & mask)];
            w = (w + 1) & mask;
        }
        dryIndex[(size_t) c] = w;
    }
}

// The squares of the two gains add up to 1: a mix of 0.5 gives about 0.707 for each, and 1 leaves
// the rack's signal alone.
void RackStage::blendDryWet (float* const* io, int channels, int n, bool mixMoving) noexcept
{
    const float halfPi = juce::MathConstants<float>::halfPi;
    const float m = mixSmoother.current;
    const float dryGain = std::cos (m * halfPi), wetGain = std::sin (m * halfPi);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            const float x = dry[(size_t) c][(size_t) i];
            if (mixMoving)
            {
                const float r = mixRamp[(size_t) i];
                io[c][i] = x * std::cos (r * halfPi) + io[c][i] * std::sin (r * halfPi);
            }
            else
                io[c][i] = x * dryGain + io[c][i] * wetGain;
        }
}
} // namespace veskblock
