#pragma once

#include "engine/post/EqModule.h"
#include "engine/post/SvfSection.h"

#include <array>
#include <atomic>

namespace veskpost
{
/** COMP: three bands split at two crossovers, each with its own envelope and
    a fixed curve (down above -12 dB, up below -30 dB) scaled by depth, a
    static band gain, then output gain and dry/wet mix. */
class CompModule
{
public:
    void prepare (double sampleRate) noexcept;
    /** Clears filter states, envelopes and meters (smoothers stay). */
    void reset() noexcept;
    void process (float* left, float* right, int numSamples, const PostRackParams& params) noexcept;

    /** Gain change in dB of the fixed curve at a band level, depth 1. */
    static float curveDb (float levelDb) noexcept;

    double sampleRate = 44100.0;
    std::array<SvfSection, 4> lowSplitL, lowSplitR, highSplitL, highSplitR;
    Smoother xloS, xhiS, inS, outS, lowS, midS, highS, depthS, mixS;
    bool ready = false;
    std::array<float, 3> env {};
    /** Mean gain change of each band over the last block, dB; read by the editor. */
    std::array<std::atomic<float>, 3> meters {};
};
} // namespace veskpost
