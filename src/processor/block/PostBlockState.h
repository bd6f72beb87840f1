#pragma once

#include "engine/post/PostRackParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace veskcurve
{
class Param;
}

namespace veskblock
{
/** What the block driver keeps for the post chain, the output gain and the
    limiter: the parameters it reads (resolved when preparing), the block's
    settings, and the post master bypass crossfade. */
struct PostBlockState
{
    static constexpr int numKnobs = 18;   ///< the modulated continuous settings
    static constexpr int numSwitches = 3; ///< style, auto release, true peak
    static constexpr int numBandTargets = 24;

    std::array<const std::atomic<float>*, numKnobs + numSwitches> values {};
    std::array<int, numKnobs> targets {};
    std::array<veskcurve::Param*, numKnobs> params {};
    std::array<int, numBandTargets> bandTargets {};
    int gainTarget = -1;

    veskpost::PostRackParams settings;

    bool masterBypassed = false;
    float masterLevel = 1.0f;
    float masterStartLevel = 1.0f; ///< the level before this block's fade step
    bool masterResetDone = false;
    juce::AudioBuffer<float> dry;
};
} // namespace veskblock
