#pragma once

#include "engine/effects/FxRack.h"
#include "processor/block/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace veskblock
{
/** The effects rack as the block reaches it: the dry/wet mix ("fxmix", an
    equal-power blend against the dry signal delayed by the rack's
    oversampling latency) and the rack-wide bypass, which crossfades along a
    raised cosine over 15 ms, resets the rack once faded out and then costs
    nothing. */
class RackStage
{
public:
    static constexpr int dryRingSize = 128;

    struct Block
    {
        bool rackOff = false;
        float mix = 1.0f;
        bool snap = false;
        double sampleRate = 44100.0;
        double bpm = 120.0;
        float noteHz = 110.0f;
    };

    /** Sizes the buffers for the longest block; the level starts at the rack's bypass state. */
    void prepare (double sampleRate, int maxBlock, bool rackOff);

    /** Clears the dry delay lines (the output guard after the limiter). */
    void clearDryRings() noexcept;

    /** Runs the rack stage in place on `channels` channels (1 or 2). */
    void process (veskfx::FxRack& rack, juce::AudioBuffer<float>& buffer, int channels,
                  const veskfx::FxRackParams& params, const Block& block) noexcept;

    float level = 1.0f; ///< rack master crossfade, 1 = fully in
    bool resetDone = false;
    LinearSmoother mixSmoother;

private:
    void processPiece (veskfx::FxRack& rack, float* const* io, int channels, int n, const veskfx::FxRackParams& params,
                       const Block& block, bool mixMoving) noexcept;
    void delayDry (int channels, int n, int d) noexcept;
    void blendDryWet (float* const* io, int channels, int n, bool mixMoving) noexcept;

    std::array<std::vector<float>, 2> dry, masterDry;
    std::array<std::array<float, dryRingSize>, 2> dryRing {};
    std::array<int, 2> dryIndex {};
    std::vector<float> mixRamp;
};
} // namespace veskblock
